/*
 * Checks the functions that combine a colour image with a mask and that derive 1-bit masks from an
 * image. Source images are written straight into bitmap memory by a callback over x and y. Results
 * are then read back either as a whole image compared with an expected one, or as a string of set
 * and unset pixels. Returned bitmaps go straight into a unique_ptr, because the caller owns them.
 */
#include "ImageTestFiles.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/images/ImageMasks.h"

#include <functional>
#include <memory>

using namespace Morvo::Graphics;
using namespace GraphicsTest;
using Morvo::Core::C2DPoint;

namespace
{

// Treats the pixels as one run of 32-bit words without row padding: in a 3 by 2 image, pixel (1,
// 1) is word 1 * 3 + 1 = 4.
std::unique_ptr<CDIBBitmap> Filled32(int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    auto bitmap = std::make_unique<CDIBBitmap>(Morvo::Core::C2DSize(w, h), 32);
    auto* pixels = static_cast<uint32_t*>(bitmap->GetPixels());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * size_t(w) + size_t(x)] = pixel(x, y);
    return bitmap;
}

// Which pixels of a 1-bit mask are set, read through its pixel access.
std::string SetPixels(IBitmap& mask)
{
    std::unique_ptr<IRGBPixelAccess> access(mask.CreatePixelAccess());
    std::string out;
    const auto size = mask.GetSize();
    for (int y = 0; y < size.height; ++y)
    {
        // Only pure white counts as set, and a bar closes each row, so the string also pins down
        // width and height.
        for (int x = 0; x < size.width; ++x)
            out += access->GetPixelColor({x, y}) == CRGBColor{255, 255, 255} ? '#' : '.';
        out += '|';
    }
    return out;
}

} // namespace

using ImageMasksTest = GraphicsFixture;

TEST_F(ImageMasksTest, MaskedBitmapTakesTheMaskGreyAsAlpha)
{
    auto colour = Filled32(3, 2, [](int, int) { return 0xFF204060u; });
    auto white = Filled32(3, 2, [](int, int) { return 0xFFFFFFFFu; });
    auto black = Filled32(3, 2, [](int, int) { return 0xFF000000u; });
    // Smaller masks, of the same and of another depth: one white pixel at
    // the top left.
    auto small32 = Filled32(1, 1, [](int, int) { return 0xFFFFFFFFu; });
    // The pixel access made for this mask is a temporary, destroyed before the mask is used.
    CDIBBitmap small({1, 1}, 8);
    std::unique_ptr<IRGBPixelAccess>(small.CreatePixelAccess())->SetPixelColor({0, 0}, {255, 255, 255});

    struct Case
    {
        const char* name;
        const IBitmap& mask;
        std::function<uint32_t(int, int)> expected;
    };
    const auto same = [](int, int)
    {
        return 0xFF204060u;
    };
    const auto none = [](int, int)
    {
        return 0u;
    };
    // Pixels beyond the edge of a smaller mask count as masked out: (0, 0) keeps its colour and
    // the other five become 0, colour bytes included.
    const auto corner = [](int x, int y)
    {
        return x == 0 && y == 0 ? 0xFF204060u : 0u;
    };
    const Case cases[] = {
        {"white", *white, same},
        {"black", *black, none},
        {"smaller", small, corner},
        {"smaller32", *small32, corner},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ISharedBitmap> masked(MakeMaskedBitmap(*colour, c.mask));
        ASSERT_TRUE(masked) << c.name;
        EXPECT_EQ(masked->GetBitsPerPixel(), 32);
        EXPECT_TRUE(Matches(ImageOf(*masked), Expected(3, 2, c.expected), std::string("masked_") + c.name))
            << c.name;
    }
}

TEST_F(ImageMasksTest, MaskedBitmapOfAnEmptyColourImageIsNull)
{
    auto mask = Filled32(2, 2, [](int, int) { return 0xFFFFFFFFu; });
    EXPECT_FALSE(std::unique_ptr<ISharedBitmap>(MakeMaskedBitmap(CSharedBitmap(), *mask)));
}

TEST_F(ImageMasksTest, AlphaMaskIsSetWhereTheImageIsNotTransparent)
{
    // The visible half is mid grey, not white, so a mask built from brightness instead of alpha
    // could be told apart.
    auto image = Filled32(4, 2, [](int x, int) { return x < 2 ? 0u : 0xFF808080u; });
    std::unique_ptr<ISharedBitmap> mask(ExtractAlphaMask(*image));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetBitsPerPixel(), 1);
    EXPECT_EQ(SetPixels(*mask), "..##|..##|");
}

TEST_F(ImageMasksTest, MouseMaskFollowsTheGreyOfEachPixelInCairoBitOrder)
{
    // The white pixel is the last of the first eight. Bit order shows there: counted from the low
    // bit it gives 0x80, from the high bit 0x01.
    auto image = Filled32(9, 1, [](int x, int) { return x == 7 ? 0xFFFFFFFFu : 0xFF202020u; });
    std::unique_ptr<ISharedBitmap> mask(MakeMouseMask(*image));
    ASSERT_TRUE(mask);
    EXPECT_EQ(SetPixels(*mask), ".......#.|");
    uint32_t word = 0;
    std::memcpy(&word, mask->GetPixels(), 4);
    EXPECT_EQ(word, 1u << 7); // cairo's A1 order on a little-endian machine
}

TEST_F(ImageMasksTest, MasksOfImagesWithoutAlphaCoverEveryPixel)
{
    // Eight bits per pixel leave no room for alpha, so the alpha mask is full while the mouse mask
    // still follows the one white pixel.
    CDIBBitmap grey({3, 1}, 8);
    std::unique_ptr<IRGBPixelAccess> access(grey.CreatePixelAccess());
    access->SetPixelColor({1, 0}, {255, 255, 255});
    std::unique_ptr<ISharedBitmap> alpha(ExtractAlphaMask(grey));
    std::unique_ptr<ISharedBitmap> mouse(MakeMouseMask(grey));
    ASSERT_TRUE(alpha && mouse);
    EXPECT_EQ(SetPixels(*alpha), "###|");
    EXPECT_EQ(SetPixels(*mouse), ".#.|");
}
