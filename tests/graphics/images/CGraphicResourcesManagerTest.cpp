/*
 * Exercises a cache of decoded images keyed by path. Two observations carry the tests: the share
 * count of a bitmap tells who holds it (the cache's entry counts as one), and a file deleted or
 * created between two calls tells whether the answer came from the cache or from disk. Later tests
 * give the cache a small byte budget and follow how loads, refusals, released bitmaps and the two
 * forms of Purge change the bytes it counts.
 */
#include "ImageTestFiles.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/images/CGraphicResourcesManager.h"

#include "ws/text.h"

#include <filesystem>
#include <memory>

using namespace Morvo::Graphics;
using namespace GraphicsTest;

namespace
{

using Bitmap = std::unique_ptr<ISharedBitmap>;

struct ResourcesTest : ImageFileFixture
{
    std::string Bmp(const std::string& name, uint32_t pixel = 0x00336699u, int bits = 24)
    {
        return WriteBmpFile(name, 2, 2, bits, [pixel](int, int) { return pixel; });
    }
    void Remove(const std::string& path) { std::filesystem::remove(path); }

    CGraphicResourcesManager cache;
};

} // namespace

TEST_F(ResourcesTest, OnePathIsReadOnceAndShared)
{
    const std::string path = Bmp("a.bmp");
    bool hasAlpha = true;
    Bitmap first(cache.GetBitmap(path.c_str(), &hasAlpha));
    // With the file gone, the second call can succeed only from the cache.
    Remove(path);
    Bitmap second(cache.GetBitmap(path.c_str(), &hasAlpha));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetHandle(), second->GetHandle());
    // The holders are first, second and the cache's own entry.
    EXPECT_EQ(second->GetShareCount(), 3);
    EXPECT_FALSE(hasAlpha);
}

TEST_F(ResourcesTest, PurgeKeepsOnlyWhatOthersStillShare)
{
    const std::string kept = Bmp("kept.bmp");
    const std::string dropped = Bmp("dropped.bmp");
    Bitmap user(cache.GetBitmap(kept.c_str(), nullptr));
    // Deleting the returned bitmap gives up only the caller's share; the cache's entry is now the
    // last holder, which makes it a candidate for Purge(false).
    delete cache.GetBitmap(dropped.c_str(), nullptr);
    Remove(kept);
    Remove(dropped);

    cache.Purge(false);
    EXPECT_EQ(user->GetShareCount(), 2);
    // Its file is deleted too, so a bitmap here means the entry survived, while the null for the
    // dropped path means its entry went.
    Bitmap again(cache.GetBitmap(kept.c_str(), nullptr));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetHandle(), user->GetHandle());
    EXPECT_FALSE(Bitmap(cache.GetBitmap(dropped.c_str(), nullptr)));

    // Purge(true) drops entries that are in use as well; the bitmaps held outside stay valid.
    cache.Purge(true);
    EXPECT_EQ(user->GetShareCount(), 2); // the two outside the cache
}

TEST_F(ResourcesTest, AFailedLoadIsRememberedUntilEverythingIsPurged)
{
    const std::string path = PathOf("late.bmp");
    EXPECT_FALSE(Bitmap(cache.GetBitmap(path.c_str(), nullptr)));
    Bmp("late.bmp");
    // The file exists by now, yet the remembered failure answers. Purge(false) leaves that failure
    // in place and Purge(true) removes it.
    EXPECT_FALSE(Bitmap(cache.GetBitmap(path.c_str(), nullptr)));
    cache.Purge(false);
    EXPECT_FALSE(Bitmap(cache.GetBitmap(path.c_str(), nullptr)));
    cache.Purge(true);
    EXPECT_TRUE(Bitmap(cache.GetBitmap(path.c_str(), nullptr)));
}

TEST_F(ResourcesTest, KeysAreExactText)
{
    const std::string lower = Bmp("img.bmp", 0x00000011u);
    const std::string upper = Bmp("IMG.bmp", 0x00000022u);
    Bitmap a(cache.GetBitmap(lower.c_str(), nullptr));
    Bitmap b(cache.GetBitmap(upper.c_str(), nullptr));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->GetHandle(), b->GetHandle());
    EXPECT_EQ(PixelAt(*b, 0, 0), 0xFF000022u);
}

TEST_F(ResourcesTest, MaskedBitmapIsCachedUnderTheJoinedPaths)
{
    const std::string colour = Bmp("colour.bmp", 0x00204060u);
    const std::string mask = Bmp("mask.bmp", 0x00FFFFFFu);
    bool hasAlpha = false;
    Bitmap first(cache.GetMaskedBitmap(colour.c_str(), mask.c_str(), &hasAlpha));
    ASSERT_TRUE(first);
    EXPECT_TRUE(hasAlpha);
    // A white mask makes the 24-bit colour fully opaque: 0x204060 gains the alpha 0xFF and keeps
    // its channels.
    EXPECT_EQ(PixelAt(*first, 1, 1), 0xFF204060u);
    Bitmap second(cache.GetMaskedBitmap(colour.c_str(), mask.c_str(), nullptr));
    EXPECT_EQ(second->GetHandle(), first->GetHandle());

    Bitmap plain(cache.GetMaskedBitmap(colour.c_str(), "", nullptr));
    EXPECT_NE(plain->GetHandle(), first->GetHandle());
}

TEST_F(ResourcesTest, AMissingMaskGivesTheColourImageAndCachesNoPair)
{
    const std::string colour = Bmp("colour.bmp");
    bool hasAlpha = true;
    Bitmap result(cache.GetMaskedBitmap(colour.c_str(), PathOf("missing.bmp").c_str(), &hasAlpha));
    ASSERT_TRUE(result);
    EXPECT_FALSE(hasAlpha);
    Bitmap plain(cache.GetBitmap(colour.c_str(), nullptr));
    EXPECT_EQ(result->GetHandle(), plain->GetHandle());
    EXPECT_EQ(plain->GetShareCount(), 3); // two here and the colour's entry: no pair holds it
}

TEST_F(ResourcesTest, MouseMasksAreCachedAndAlphaMasksNeedAlpha)
{
    const std::string mask = Bmp("mouse.bmp", 0x00FFFFFFu);
    Bitmap first(cache.GetMouseMask(mask.c_str()));
    Bitmap second(cache.GetMouseMask(mask.c_str()));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetBitsPerPixel(), 1);
    EXPECT_EQ(first->GetHandle(), second->GetHandle());

    // This 24-bit image yields no mask; the 32-bit one with alpha 0x80 does.
    EXPECT_FALSE(Bitmap(cache.GetAlphaMouseMask(Bmp("opaque.bmp").c_str())));
    const std::string translucent = Bmp("alpha.bmp", 0x80FFFFFFu, 32);
    Bitmap alpha(cache.GetAlphaMouseMask(translucent.c_str()));
    ASSERT_TRUE(alpha);
    // The temporary bitmap ends with this statement, so the count below covers only alpha and the
    // cache's entry.
    EXPECT_EQ(Bitmap(cache.GetAlphaMouseMask(translucent.c_str()))->GetHandle(), alpha->GetHandle());
    EXPECT_EQ(alpha->GetShareCount(), 2);
}

TEST_F(ResourcesTest, UncachedLoadersShareNothing)
{
    const std::string colour = Bmp("colour.bmp", 0x00204060u);
    const std::string mask = Bmp("mask.bmp", 0x00000000u);
    bool masked = false;
    Bitmap combined(LoadMaskedSharedBitmap(colour.c_str(), mask.c_str(), &masked));
    ASSERT_TRUE(combined);
    EXPECT_TRUE(masked);
    // The black mask gives alpha 0, and premultiplying turns the colour to 0 too.
    EXPECT_EQ(PixelAt(*combined, 0, 0), 0u);
    EXPECT_EQ(combined->GetShareCount(), 1);
    Bitmap plain(LoadMaskedSharedBitmap(colour.c_str(), PathOf("missing.bmp").c_str(), &masked));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(masked);
    EXPECT_EQ(GetDefaultGUIFontHandle(), ws::stock_gui_font());
}

TEST_F(ResourcesTest, CachedImagesStayWithinTheDecodedBudget)
{
    // Three 2 x 2 images (16 bytes each) against a budget of two.
    CGraphicResourcesManager small(40);
    const std::string a = Bmp("a.bmp"), b = Bmp("b.bmp"), c = Bmp("c.bmp");
    Bitmap first(small.GetBitmap(a.c_str(), nullptr));
    Bitmap second(small.GetBitmap(b.c_str(), nullptr));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(small.GetDecodedBytes(), 32u);
    // 32 bytes are in use and 16 more would make 48, over the 40 allowed. Both images are still
    // held outside, so nothing can be evicted.
    EXPECT_EQ(Bitmap(small.GetBitmap(c.c_str(), nullptr)), nullptr);
    EXPECT_TRUE(small.IsRefusedForBudget(c.c_str()));
    EXPECT_FALSE(small.IsRefusedForBudget(a.c_str()));
    // A missing file also gives null but is not reported as a budget refusal, so the two can be
    // told apart.
    EXPECT_FALSE(small.IsRefusedForBudget(PathOf("missing.bmp").c_str()));
    // A pair would make one more image of the colour image's size.
    EXPECT_EQ(Bitmap(small.GetMaskedBitmap(a.c_str(), b.c_str(), nullptr)), nullptr);
    EXPECT_TRUE(small.IsRefusedForBudget(a.c_str(), b.c_str()));
    EXPECT_EQ(small.GetDecodedBytes(), 32u);

    // Released images give their room back.
    second.reset();
    small.Purge(false);
    EXPECT_EQ(small.GetDecodedBytes(), 16u);
    // The bitmap in first is still held, but its entry is gone: the count covers the cache's
    // entries, not the bitmaps alive.
    small.Purge(true);
    EXPECT_EQ(small.GetDecodedBytes(), 0u);
    EXPECT_NE(Bitmap(small.GetBitmap(c.c_str(), nullptr)), nullptr);
}

// Images nobody holds any more (a skin that was replaced) make room for new
// ones, and a refusal is asked again once room was made.
TEST_F(ResourcesTest, ReleasedImagesMakeRoomAndRefusalsAreNotForGood)
{
    CGraphicResourcesManager small(40);
    const std::string a = Bmp("a.bmp"), b = Bmp("b.bmp"), c = Bmp("c.bmp");
    {
        Bitmap first(small.GetBitmap(a.c_str(), nullptr));
        Bitmap second(small.GetBitmap(b.c_str(), nullptr));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(Bitmap(small.GetBitmap(c.c_str(), nullptr)), nullptr);
    }
    // The block above released both bitmaps, so the cache holds them alone and 32 bytes become
    // free. Making room also forgets the refusal of c.
    small.Purge(false);
    EXPECT_EQ(small.GetDecodedBytes(), 0u);
    EXPECT_FALSE(small.IsRefusedForBudget(c.c_str()));
    Bitmap third(small.GetBitmap(c.c_str(), nullptr));
    EXPECT_NE(third, nullptr);
    // Without a purge between: released images are evicted to fit.
    Bitmap fourth(small.GetBitmap(a.c_str(), nullptr));
    // The images c and a fill 32 bytes. Once c has no outside holder, loading b evicts it: 32 - 16
    // + 16 = 32.
    third.reset();
    Bitmap fifth(small.GetBitmap(b.c_str(), nullptr));
    ASSERT_NE(fourth, nullptr);
    EXPECT_NE(fifth, nullptr);
    EXPECT_EQ(small.GetDecodedBytes(), 32u);
}

TEST_F(ResourcesTest, AnImageBeyondTheBudgetIsRefusedFromItsHeader)
{
    // The header claims 8192 x 8192 pixels (256 MiB) over 8 x 8 of data:
    // refused before anything is decoded, whatever the data.
    std::vector<uint8_t> bytes = ReadBytes(WritePngFile("small.png", Filled(8, 8, 255, 0, 0, 0)));
    // In a PNG the width stands at byte 16 and the height at byte 20, after the 8-byte signature
    // and the length and type of the first chunk.
    PatchHeader(bytes, 16, 8192);
    PatchHeader(bytes, 20, 8192);
    WriteBytes(PathOf("huge.png"), bytes);
    EXPECT_EQ(Bitmap(cache.GetBitmap(PathOf("huge.png").c_str(), nullptr)), nullptr);
    EXPECT_TRUE(cache.IsRefusedForBudget(PathOf("huge.png").c_str()));
    EXPECT_EQ(cache.GetDecodedBytes(), 0u);
    EXPECT_EQ(cache.GetMaxDecodedBytes(), CGraphicResourcesManager::kMaxDecodedBytes);
}
