/*
 * Checks how single images and indexed sets of images are drawn, hit-tested and shared. The tests
 * build small bitmaps from a function of the coordinates, hand them to a drawer or catalog, let it
 * paint on a transparent bitmap and compare the result with an image computed by a plain loop.
 * Hits, transparency and opaque areas are asked from the same objects, and share counts show which
 * catalog entries hold a bitmap.
 */
#include "ImageTestFiles.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CBitmap.h"
#include "graphics/draw/IDrawSurface.h"
#include "graphics/images/CImageCatalog.h"
#include "graphics/images/CImageGraphics.h"
#include "graphics/images/CMultiImageDrawer.h"
#include "graphics/images/ImageMasks.h"
#include "graphics/images/MaskLevel.h"

#include "core/events/TCommand.h"

#include <functional>
#include <memory>

using namespace Morvo::Graphics;
using namespace GraphicsTest;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

// The values are stored as they are, so a translucent colour must be passed premultiplied. Rows of
// 32-bit pixels have no padding, which is why y * w + x finds a pixel.
std::unique_ptr<CDIBBitmap> Filled32(int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    auto bitmap = std::make_unique<CDIBBitmap>(C2DSize(w, h), 32);
    auto* pixels = static_cast<uint32_t*>(bitmap->GetPixels());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * size_t(w) + size_t(x)] = pixel(x, y);
    return bitmap;
}

// Counts invalidations of a graphics object.
struct Invalidations
{
    explicit Invalidations(I2DGraphics& graphics) : m_graphics(graphics)
    {
        graphics.GetInvalidateEvent()->AddListener(command);
    }
    // The command points back at this object, so a listener left registered would be called on a
    // dead object.
    ~Invalidations() { m_graphics.GetInvalidateEvent()->RemoveListener(&command); }
    void Count(const C2DRectangle&) { ++count; }

    int count = 0;
    Morvo::Core::TArgCommand<Invalidations, const C2DRectangle&> command{this, &Invalidations::Count};

private:
    I2DGraphics& m_graphics;
};

struct ImageCatalogTest : GraphicsFixture
{
    // What the drawer paints onto a transparent bitmap of the given size.
    ws::test::Image Drawn(I2DDrawer& drawer, int w, int h)
    {
        CDIBBitmap target({w, h}, 32);
        {
            // The inner block destroys the surface before the pixels are read, so that its drawing
            // has reached the bitmap.
            std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
            drawer.Draw(surface.get());
        }
        return ImageOf(target);
    }

    // A 30 x 20 image whose pixels tell where they are.
    static uint32_t Marked(int x, int y)
    {
        // x goes to red and y to green: (29, 19) gives 0xFF1D1355. Coordinates up to 255 fit, and
        // full alpha makes the premultiplied value the same.
        return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x55u;
    }
};

} // namespace

TEST_F(ImageCatalogTest, RepeatTilesFromTheTopLeftAndCutsTheLastRowAndColumn)
{
    auto image = Filled32(30, 20, Marked);
    CImageGraphics graphics(true);
    graphics.SetNormalImage(*image, nullptr);
    graphics.SetFillMode(CImageGraphics::kRepeat);
    // Three whole tiles and 10 pixels fit across, two whole tiles and 10 rows down, so both the
    // right and the bottom tiles are cut.
    graphics.SetSize({100, 50});
    EXPECT_TRUE(Matches(Drawn(graphics, 100, 50),
                        Expected(100, 50, [](int x, int y) { return Marked(x % 30, y % 20); }),
                        "catalog_repeat"));
    EXPECT_TRUE(graphics.HitTest({95, 45}));
    EXPECT_FALSE(graphics.HasTransparency());
}

TEST_F(ImageCatalogTest, NormalModeDrawsTheTopLeftPartUnscaled)
{
    auto image = Filled32(30, 20, Marked);
    CImageGraphics graphics(true);
    graphics.SetNormalImage(*image, nullptr);
    // Wider and lower than the 30 x 20 image: the last 10 columns stay clear and the lower 10 rows
    // of the image are cut off.
    graphics.SetSize({40, 10});
    EXPECT_TRUE(Matches(Drawn(graphics, 40, 10),
                        Expected(40, 10, [](int x, int y) { return x < 30 ? Marked(x, y) : 0u; }),
                        "catalog_normal"));
}

// The rectangle a host may leave unpainted below the image: only opaque
// rows that land as they are, cut to the object.
TEST_F(ImageCatalogTest, OpaqueAreaIsTheDrawnPartsOpaqueRows)
{
    // Rows 0-1 and 8-9 are clear, rows 2-7 opaque.
    auto image = Filled32(30, 10, [](int, int y) { return y >= 2 && y < 8 ? 0xFF102030u : 0x00000000u; });
    struct Case
    {
        const char* name;
        int alpha; // -1: a normal image
        int mode;
        C2DSize size;
        C2DRectangle expected;
    };
    // In the 12 x 5 object rows 2 to 4 remain of the opaque rows, hence height 3. An object 2 high
    // ends above row 2 and has none. A translucent, tiled or stretched image reports an empty area
    // even though it has opaque rows.
    const Case cases[] = {
        {"normal", -1, CImageGraphics::kNormal, {30, 10}, {0, 2, 30, 6}},
        {"full alpha", 255, CImageGraphics::kNormal, {30, 10}, {0, 2, 30, 6}},
        {"cut by the object", 255, CImageGraphics::kNormal, {12, 5}, {0, 2, 12, 3}},
        {"larger object", -1, CImageGraphics::kNormal, {50, 40}, {0, 2, 30, 6}},
        {"object above the rows", -1, CImageGraphics::kNormal, {30, 2}, {}},
        {"translucent", 200, CImageGraphics::kNormal, {30, 10}, {}},
        {"tiled", -1, CImageGraphics::kRepeat, {30, 10}, {}},
        {"stretched", -1, CImageGraphics::kStretch, {30, 10}, {}},
    };
    for (const Case& c : cases)
    {
        CImageGraphics graphics(true);
        if (c.alpha < 0)
            graphics.SetNormalImage(*image, nullptr);
        else
            graphics.SetAlphaImage(*image, nullptr, c.alpha);
        graphics.SetFillMode(c.mode);
        graphics.SetSize(c.size);
        const C2DRectangle area = graphics.GetOpaqueArea();
        // An empty area may have coordinates; it is replaced by the default rectangle so that the
        // comparison does not depend on them.
        EXPECT_EQ(area.IsEmpty() ? C2DRectangle() : area, c.expected) << c.name;
    }
}

TEST_F(ImageCatalogTest, UnmaskedImagesHitOnTheirPixelsOnly)
{
    auto image = Filled32(4, 3, [](int, int) { return 0u; }); // alpha is not consulted
    CImageGraphics graphics(true);
    graphics.SetNormalImage(*image, nullptr);
    graphics.FitSizeToImage();
    EXPECT_EQ(graphics.GetSize(), C2DSize(4, 3));
    EXPECT_TRUE(graphics.HitTest({0, 2}));
    EXPECT_FALSE(graphics.HitTest({0, 3}));
    EXPECT_FALSE(graphics.HitTest({-1, 0}));

    CImageGraphics inert(false);
    inert.SetNormalImage(*image, nullptr);
    EXPECT_FALSE(inert.HitTest({0, 0}));
}

TEST_F(ImageCatalogTest, MasksDecideTheHits)
{
    // The alpha mask of an image with a transparent left half.
    auto halves = Filled32(4, 2, [](int x, int) { return x < 2 ? 0u : 0xFFFFFFFFu; });
    std::unique_ptr<ISharedBitmap> alphaMask(ExtractAlphaMask(*halves));
    // A 9-pixel-wide mask, white only at x = 7, where a mirrored bit order
    // would read x = 0.
    auto dots = Filled32(9, 1, [](int x, int) { return x == 7 ? 0xFFFFFFFFu : 0xFF000000u; });
    // Nine pixels need a second byte in a 1-bit row, so the mask also covers the step between
    // bytes.
    std::unique_ptr<ISharedBitmap> dotMask(MakeMouseMask(*dots));
    auto wide = Filled32(12, 4, [](int, int) { return 0xFFFFFFFFu; });

    CImageCatalog catalog(2);
    catalog.SetNormalImage(0, *halves, alphaMask.get());
    catalog.SetNormalImage(1, *wide, dotMask.get());
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(catalog.HitTest(0, {x, 1}, kMaskThreshold, {0, 0}), x >= 2) << x;
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(catalog.HitTest(1, {x, 0}, kMaskThreshold, {0, 0}), x == 7) << x;
    // The last argument is the image's position: (17, 5) minus (10, 5) is the white mask pixel (7,
    // 0).
    EXPECT_TRUE(catalog.HitTest(1, {17, 5}, kMaskThreshold, {10, 5}));
    // Outside the mask misses, even inside the larger image.
    EXPECT_FALSE(catalog.HitTest(1, {7, 1}, kMaskThreshold, {0, 0}));
}

TEST_F(ImageCatalogTest, IndexesOutOfRangeAndEmptyEntriesAreNeutral)
{
    auto image = Filled32(2, 2, [](int, int) { return 0xFFFFFFFFu; });
    CImageCatalog catalog(2);
    // With two entries the index 2 is one too far. The call is ignored, and the share count of 1
    // shows that no entry took the bitmap.
    catalog.SetNormalImage(2, *image, nullptr);
    EXPECT_EQ(image->GetShareCount(), 1);
    EXPECT_TRUE(catalog.IsTransparent(2));
    EXPECT_TRUE(catalog.IsTransparent(0));
    EXPECT_EQ(catalog.GetImageSize(0), C2DSize());
    EXPECT_FALSE(catalog.HitTest(0, {0, 0}, kMaskThreshold, {0, 0}));
    EXPECT_FALSE(catalog.IsSameImage(0, 1));
    catalog.SetNormalImage(0, *image, nullptr);
    // The same bitmap set in the two ways still counts as one image, but an alpha entry reports
    // transparency even at opacity 255.
    catalog.SetAlphaImage(1, *image, nullptr, 255);
    EXPECT_TRUE(catalog.IsSameImage(0, 1));
    EXPECT_FALSE(catalog.IsTransparent(0));
    EXPECT_TRUE(catalog.IsTransparent(1));
    EXPECT_EQ(catalog.GetImage(1).GetHandle(), image->GetHandle());
}

TEST_F(ImageCatalogTest, ShrinkingAndGrowingLeavesEmptyEntries)
{
    auto image = Filled32(3, 3, [](int, int) { return 0xFFFFFFFFu; });
    CMultiImageDrawer drawer;
    drawer.GetCatalog().SetCount(5);
    for (int i = 0; i < 5; ++i)
        drawer.GetCatalog().SetNormalImage(i, *image, nullptr);
    // The caller's bitmap and five entries; after shrinking to two entries it is 1 + 2 = 3.
    EXPECT_EQ(image->GetShareCount(), 6);
    drawer.GetCatalog().SetCount(2);
    EXPECT_EQ(image->GetShareCount(), 3);
    // Growing again must not bring the old images back: entries 2 to 4 draw nothing and miss.
    drawer.GetCatalog().SetCount(5);
    drawer.SetSize({3, 3});
    for (int i = 2; i < 5; ++i)
    {
        drawer.SetIndex(i);
        EXPECT_TRUE(drawer.HasTransparency()) << i;
        EXPECT_FALSE(drawer.HitTest({1, 1})) << i;
        EXPECT_TRUE(
            Matches(Drawn(drawer, 3, 3), Expected(3, 3, [](int, int) { return 0u; }), "catalog_empty"));
    }
}

TEST_F(ImageCatalogTest, MultiImageDrawerShowsTheChosenEntry)
{
    auto red = Filled32(4, 2, [](int, int) { return 0xFFFF0000u; });
    auto blue = Filled32(2, 5, [](int, int) { return 0xFF0000FFu; });
    CMultiImageDrawer drawer;
    drawer.GetCatalog().SetCount(2);
    drawer.GetCatalog().SetNormalImage(0, *red, nullptr);
    drawer.GetCatalog().SetAlphaImage(1, *blue, nullptr, 255);
    // Takes the largest extent on each axis separately: width 4 from red, height 5 from blue.
    drawer.FitSizeToImages();
    EXPECT_EQ(drawer.GetSize(), C2DSize(4, 5));

    // Created after the setup, so only the index changes are counted; setting the index it already
    // has counts nothing.
    Invalidations invalidations(drawer);
    drawer.SetIndex(1);
    drawer.SetIndex(1);
    EXPECT_EQ(invalidations.count, 1);
    EXPECT_TRUE(drawer.HasTransparency());
    EXPECT_TRUE(drawer.HitTest({1, 4}));
    // Inside the drawer's 4 x 5 but beyond the blue image, which is 2 wide.
    EXPECT_FALSE(drawer.HitTest({3, 0}));
    EXPECT_TRUE(Matches(Drawn(drawer, 4, 5),
                        Expected(4, 5, [](int x, int) { return x < 2 ? 0xFF0000FFu : 0u; }),
                        "catalog_multi"));
}

TEST_F(ImageCatalogTest, StretchBlitsOpaqueOrWithTheOpacity)
{
    auto white = Filled32(2, 2, [](int, int) { return 0xFFFFFFFFu; });
    CImageGraphics graphics(true);
    graphics.SetNormalImage(*white, nullptr);
    graphics.SetFillMode(CImageGraphics::kStretch);
    graphics.SetSize({5, 3});
    EXPECT_TRUE(Matches(Drawn(graphics, 5, 3), Expected(5, 3, [](int, int) { return 0xFFFFFFFFu; }),
                        "catalog_stretch_opaque"));
    // Half of 255 is 127.5, rounded to 0x80; white is premultiplied, so all four channels get that
    // value.
    EXPECT_TRUE(graphics.SetOpacity(0.5));
    EXPECT_TRUE(Matches(Drawn(graphics, 5, 3), Expected(5, 3, [](int, int) { return 0x80808080u; }),
                        "catalog_stretch_half"));
    EXPECT_TRUE(graphics.HitTest({4, 2}));
}

TEST_F(ImageCatalogTest, StretchScalesWithTheNearestPixel)
{
    auto image = Filled32(2, 1, [](int x, int) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
    CImageGraphics graphics(true);
    graphics.SetNormalImage(*image, nullptr);
    graphics.SetFillMode(CImageGraphics::kStretch);
    // Each source pixel covers two columns and two rows. A smoothing filter would mix red and blue
    // at the middle, and the comparison allows no difference.
    graphics.SetSize({4, 2});
    EXPECT_TRUE(Matches(Drawn(graphics, 4, 2),
                        Expected(4, 2, [](int x, int) { return x < 2 ? 0xFFFF0000u : 0xFF0000FFu; }),
                        "catalog_stretch_nearest"));
}

TEST_F(ImageCatalogTest, AReplacedImageShowsInStretchMode)
{
    auto red = Filled32(2, 2, [](int, int) { return 0xFFFF0000u; });
    auto green = Filled32(2, 2, [](int, int) { return 0xFF00FF00u; });
    auto clear = Filled32(2, 2, [](int, int) { return 0u; });
    CImageGraphics graphics(true);
    graphics.SetNormalImage(*red, nullptr);
    graphics.SetFillMode(CImageGraphics::kStretch);
    graphics.SetSize({4, 4});
    // This result is thrown away. The draw gives the object the chance to keep a stretched red
    // picture, which would show below if it were not renewed.
    Drawn(graphics, 4, 4);
    graphics.SetNormalImage(*green, nullptr);
    EXPECT_TRUE(Matches(Drawn(graphics, 4, 4), Expected(4, 4, [](int, int) { return 0xFF00FF00u; }),
                        "catalog_stretch_replaced"));
    // A transparent replacement leaves nothing of the old picture behind.
    graphics.SetAlphaImage(*clear, nullptr, 255);
    EXPECT_TRUE(Matches(Drawn(graphics, 4, 4), Expected(4, 4, [](int, int) { return 0u; }),
                        "catalog_stretch_cleared"));
}

TEST_F(ImageCatalogTest, StretchWithoutACacheDrawsNothing)
{
    auto white = Filled32(2, 2, [](int, int) { return 0xFFFFFFFFu; });
    CImageGraphics graphics(true);
    graphics.SetNormalImage(*white, nullptr);
    graphics.SetFillMode(CImageGraphics::kStretch);
    // Two sizes without area and one a pixel wider than a bitmap may be. The target itself is 3 x
    // 2, so anything painted in spite of that would show.
    for (const C2DSize size : {C2DSize(0, 0), C2DSize(0, 3), C2DSize(kMaxBitmapSide + 1, 2)})
    {
        graphics.SetSize(size);
        EXPECT_TRUE(
            Matches(Drawn(graphics, 3, 2), Expected(3, 2, [](int, int) { return 0u; }), "catalog_no_cache"));
    }
}

TEST_F(ImageCatalogTest, ADrawerWithoutImageDrawsNothingAndIsTransparent)
{
    CImageGraphics graphics(true);
    graphics.SetSize({3, 3});
    EXPECT_TRUE(graphics.HasTransparency());
    EXPECT_FALSE(graphics.HitTest({1, 1}));
    // The value 7 is tried besides the three named modes: without an image the mode makes no
    // difference.
    for (int mode :
         {int(CImageGraphics::kNormal), int(CImageGraphics::kRepeat), int(CImageGraphics::kStretch), 7})
    {
        graphics.SetFillMode(mode);
        EXPECT_TRUE(
            Matches(Drawn(graphics, 3, 3), Expected(3, 3, [](int, int) { return 0u; }), "catalog_none"))
            << mode;
    }
}
