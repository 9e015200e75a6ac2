/*
 * Checks reading, sizing and writing of image files. Tests write PNG and BMP files, load them
 * through LoadImageFile or the cairo-based LoadPNGAsBitmap, and compare the resulting
 * premultiplied pixels. Most damaged files are made by patching or cutting the bytes of sound
 * ones, and the count of open descriptors before and after a load shows whether a failed load
 * closed its file. Sizes are also asked from the header alone, and a pixel limit is tried at its
 * exact edge.
 */
#include "ImageTestFiles.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CBitmap.h"
#include "graphics/images/ImageFile.h"

#include "ws/gdi.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include <sys/stat.h>

using namespace Morvo::Graphics;
using namespace GraphicsTest;

namespace
{

struct ImageFileTest : ImageFileFixture
{
    // Loads through LoadImageFile into an owning bitmap object.
    std::unique_ptr<CSharedBitmap> Load(const std::string& path, bool* hasAlpha = nullptr)
    {
        // The loader returns a bare handle; the bitmap object takes it over, and a null handle
        // becomes a null pointer that the tests can check.
        ws::GdiId handle = LoadImageFile(path.c_str(), hasAlpha);
        return handle ? std::make_unique<CSharedBitmap>(handle) : nullptr;
    }
};

// Counts the entries of /proc/self/fd. The iterator's own descriptor is among them, so the number
// is only good for comparing with another call.
size_t OpenDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace

TEST_F(ImageFileTest, PngPixelsArrivePremultipliedAsNativeWords)
{
    bool hasAlpha = false;
    // Filled takes alpha first, then red, green and blue. Red 255 becomes 128, and blue 1 becomes
    // (1 * 128 + 127) / 255 = 1. The word 0x80800001 lies in memory lowest byte first: blue,
    // green, red, alpha.
    auto bitmap = Load(WritePngFile("pixel.png", Filled(1, 1, 128, 255, 0, 1)), &hasAlpha);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetBitsPerPixel(), 32);
    const auto* bytes = static_cast<const uint8_t*>(bitmap->GetPixels());
    EXPECT_EQ((std::vector<uint8_t>(bytes, bytes + 4)), (std::vector<uint8_t>{1, 0, 128, 128}));
    EXPECT_TRUE(hasAlpha);
}

TEST_F(ImageFileTest, HasAlphaIsTrueOnlyWhenAPixelIsNotOpaque)
{
    bool hasAlpha = true;
    ASSERT_TRUE(Load(WritePngFile("opaque.png", Filled(3, 2, 255, 10, 20, 30)), &hasAlpha));
    EXPECT_FALSE(hasAlpha);

    PngSpec almost = Filled(3, 2, 255, 10, 20, 30);
    // Four bytes per pixel with alpha last: this is the alpha of the third pixel in the second
    // row, the last one the loader comes to.
    almost.rows[1][4 * 2 + 3] = 254;
    ASSERT_TRUE(Load(WritePngFile("almost.png", almost), &hasAlpha));
    EXPECT_TRUE(hasAlpha);
}

TEST_F(ImageFileTest, EveryPngKindLoadsAsPremultiplied32Bits)
{
    PngSpec palette;
    palette.width = 2;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 0, 255}};
    // Only palette entry 0 gets an alpha, 0; entry 1 has none given and is opaque.
    palette.transparency = {0};
    palette.rows = {{0, 1}};

    PngSpec bits1;
    bits1.width = 3;
    bits1.depth = 1;
    bits1.colourType = PNG_COLOR_TYPE_GRAY;
    bits1.rows = {{0xA0}}; // white, black, white

    PngSpec greyAlpha;
    greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {{200, 128}};

    PngSpec deep;
    deep.depth = 16;
    // Each 16-bit sample is stored high byte first: blue is 0x8000 and becomes 0x80.
    deep.rows = {{0xFF, 0xFF, 0, 0, 0x80, 0, 0xFF, 0xFF}};

    PngSpec interlaced;
    interlaced.width = 5;
    interlaced.height = 5;
    interlaced.colourType = PNG_COLOR_TYPE_RGB;
    interlaced.interlaced = true;
    // Each pixel has its own colour, so a misplaced interlace pass would show. Pixel (4, 3) is
    // 200, 150, 7, or 0xFFC89607.
    for (int y = 0; y < 5; ++y)
    {
        std::vector<uint8_t> row;
        for (int x = 0; x < 5; ++x)
            row.insert(row.end(), {uint8_t(x * 50), uint8_t(y * 50), 7});
        interlaced.rows.push_back(row);
    }

    struct Case
    {
        const char* name;
        PngSpec layout;
        int x, y;
        uint32_t expected;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"palette", palette, 0, 0, 0x00000000u, true},
        {"palette", palette, 1, 0, 0xFF0000FFu, true},
        {"grey1", bits1, 0, 0, 0xFFFFFFFFu, false},
        {"grey1", bits1, 1, 0, 0xFF000000u, false},
        {"greyalpha", greyAlpha, 0, 0, 0x80646464u, true}, // (200 * 128 + 127) / 255 = 100
        {"rgba16", deep, 0, 0, 0xFFFF0080u, false},
        {"interlaced", interlaced, 4, 3, 0xFFC89607u, false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected value, so a loader that leaves it unset fails.
        bool hasAlpha = !c.hasAlpha;
        auto bitmap = Load(WritePngFile(std::string(c.name) + ".png", c.layout), &hasAlpha);
        ASSERT_TRUE(bitmap) << c.name;
        EXPECT_EQ(bitmap->GetBitsPerPixel(), 32) << c.name;
        EXPECT_EQ(bitmap->GetSize(), Morvo::Core::C2DSize(c.layout.width, c.layout.height)) << c.name;
        EXPECT_EQ(PixelAt(*bitmap, c.x, c.y), c.expected) << c.name << " at " << c.x << ", " << c.y;
        EXPECT_EQ(hasAlpha, c.hasAlpha) << c.name;
    }
}

TEST_F(ImageFileTest, TheWidestAcceptedPngLoads)
{
    auto bitmap = Load(WritePngFile("wide.png", Filled(kMaxBitmapSide, 1, 255, 1, 2, 3)));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetSize(), Morvo::Core::C2DSize(kMaxBitmapSide, 1));
    EXPECT_EQ(PixelAt(*bitmap, kMaxBitmapSide - 1, 0), 0xFF010203u);
}

TEST_F(ImageFileTest, OnlyALastPngExtensionInAnyCaseGoesToThePngReader)
{
    const PngSpec png = Filled(2, 2, 255, 9, 8, 7);
    const auto bmp = BmpBytes(2, 2, 24, [](int, int) { return 0x00102030u; });
    WriteBytes(PathOf("upper.PNG"), ReadBytes(WritePngFile("source.png", png)));
    WriteBytes(PathOf("a.png.bmp"), bmp);
    WriteBytes(PathOf("dotless"), bmp);
    WriteBytes(PathOf("png-bytes.bmp"), ReadBytes(PathOf("source.png")));

    auto upper = Load(PathOf("upper.PNG"));
    ASSERT_TRUE(upper);
    EXPECT_EQ(PixelAt(*upper, 1, 1), 0xFF090807u);
    for (const char* name : {"a.png.bmp", "dotless"})
    {
        auto bitmap = Load(PathOf(name));
        ASSERT_TRUE(bitmap) << name;
        EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0xFF102030u) << name;
    }
    bool hasAlpha = true;
    EXPECT_FALSE(Load(PathOf("png-bytes.bmp"), &hasAlpha));
    EXPECT_FALSE(hasAlpha);
}

TEST_F(ImageFileTest, BrokenFilesGiveNullAndLeaveNoFileOpen)
{
    // The varied bytes compress badly, so half of the file still ends inside the image data. Each
    // row has 64 * 4 = 256 bytes.
    PngSpec noisy = Filled(64, 64, 255, 0, 0, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            noisy.rows[size_t(y)][size_t(x)] = uint8_t((x * 7919 + y * 104729) >> 3);
    const std::vector<uint8_t> png = ReadBytes(WritePngFile("valid.png", noisy));
    const std::vector<uint8_t> bmp = BmpBytes(2, 2, 24, [](int, int) { return 0x00FFFFFFu; });
    std::filesystem::create_directory(PathOf("folder.png"));

    auto patchedPng = [&](uint32_t w, uint32_t h)
    {
        auto bytes = png;
        PatchHeader(bytes, 16, w);
        PatchHeader(bytes, 20, h);
        return bytes;
    };
    // Writes 32-bit words into a copy, lowest byte first as BMP stores them: 100000 = 0x000186A0
    // becomes A0 86 01 00. The offsets used are 10 for the start of the pixels, 18 and 22 for
    // width and height, and 30 for the compression.
    auto patchedBmp = [&](std::initializer_list<std::pair<size_t, uint32_t>> words)
    {
        auto bytes = bmp;
        for (const auto& [at, value] : words)
            for (int i = 0; i < 4; ++i)
                bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    auto badSignature = png;
    // Turns the P of the signature into a lower-case p.
    badSignature[1] ^= 0x20;
    auto badCrc = png;
    // The signature takes 8 bytes, the chunk's length and type 8 and its data 13, so byte 29 is
    // the first of the header's checksum.
    badCrc[29] ^= 0xFF;
    auto rle = patchedBmp({{30, 1}});
    // Compression 1 is run-length coding for 8 bits per pixel, so the depth at byte 28 is changed
    // to match.
    rle[28] = 8;
    auto sevenBits = bmp;
    sevenBits[28] = 7;
    // Found by fuzzing: after the header, an "sPLT" chunk whose stated
    // length ("sCAL" read as a number) is 1.9 GB, which libpng and cairo
    // allocated before reading.
    auto claiming = std::vector<uint8_t>(png.begin(), png.begin() + 33);
    for (const char* text : {"sCAL", "sPLT", "tNRS"})
        claiming.insert(claiming.end(), text, text + 4);
    // A few bytes of filler follow, far fewer than the length claims.
    claiming.resize(claiming.size() + 16, 0x91);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The height 0x80000000 is the smallest signed 32-bit number, whose positive counterpart does
    // not fit in an int. The file cut.bmp lacks 4 of the 8 bytes of its last row: two pixels take
    // 6 bytes, padded to a multiple of 4.
    const Case cases[] = {
        {"empty.png", {}},
        {"signature.png", badSignature},
        {"header-only.png", std::vector<uint8_t>(png.begin(), png.begin() + 33)},
        {"cut-data.png", std::vector<uint8_t>(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2))},
        {"header-crc.png", badCrc},
        {"width0.png", patchedPng(0, 64)},
        {"huge.png", patchedPng(100000, 100000)},
        {"side.png", patchedPng(16385, 1)},
        {"pixels.png", patchedPng(8192, 8193)},
        {"huge.bmp", patchedBmp({{18, 100000}, {22, 100000}})},
        {"min-height.bmp", patchedBmp({{22, 0x80000000u}})},
        {"offset.bmp", patchedBmp({{10, uint32_t(bmp.size() + 100)}})},
        {"cut.bmp", std::vector<uint8_t>(bmp.begin(), bmp.end() - 4)},
        {"rle.bmp", rle},
        {"seven-bits.bmp", sevenBits},
        {"claiming.png", claiming},
    };
    for (const Case& c : cases)
        WriteBytes(PathOf(c.name), c.bytes);

    // The patched header itself is sound: only the sizes make those fail.
    WriteBytes(PathOf("patched.png"), patchedPng(64, 64));
    ASSERT_TRUE(Load(PathOf("patched.png")));

    std::vector<std::string> names{"folder.png"};
    for (const Case& c : cases)
        names.push_back(c.name);
    // Taken after all files are written, so the loop compares against a steady count.
    const size_t descriptors = OpenDescriptors();
    for (const std::string& name : names)
    {
        bool hasAlpha = true;
        EXPECT_EQ(LoadImageFile(PathOf(name).c_str(), &hasAlpha), nullptr) << name;
        EXPECT_FALSE(hasAlpha) << name;
        EXPECT_EQ(OpenDescriptors(), descriptors) << name;
        if (name.ends_with(".png"))
        {
            // The cairo reader must refuse the same files; the unique_ptr frees a bitmap that
            // comes back against expectation.
            EXPECT_EQ(std::unique_ptr<IBitmap>(LoadPNGAsBitmap(PathOf(name).c_str())), nullptr) << name;
            EXPECT_EQ(OpenDescriptors(), descriptors) << name;
        }
    }
}

TEST_F(ImageFileTest, CairoReadsPngFilesToo)
{
    std::unique_ptr<IBitmap> bitmap(
        LoadPNGAsBitmap(WritePngFile("pixel.png", Filled(2, 1, 128, 255, 0, 1)).c_str()));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetSize(), Morvo::Core::C2DSize(2, 1));
    EXPECT_EQ(PixelAt(*bitmap, 1, 0), 0x80800001u);
    EXPECT_EQ(std::unique_ptr<IBitmap>(LoadPNGAsBitmap(PathOf("missing.png").c_str())), nullptr);
    // Cairo itself would take this one: the limits are ours.
    const std::string tooWide = WritePngFile("too-wide.png", Filled(kMaxBitmapSide + 1, 1, 255, 1, 2, 3));
    EXPECT_EQ(std::unique_ptr<IBitmap>(LoadPNGAsBitmap(tooWide.c_str())), nullptr);
    EXPECT_EQ(LoadPNGAsBitmap(""), nullptr);
}

TEST_F(ImageFileTest, WrittenPngReadsBackTheSamePixels)
{
    CDIBBitmap bitmap({2, 1}, 32);
    auto* pixels = static_cast<uint32_t*>(bitmap.GetPixels());
    // Both words are premultiplied. PNG stores straight alpha, so writing turns 0x80808080 into
    // white with alpha 128, and loading multiplies it back to 128.
    pixels[0] = 0x80808080u;
    pixels[1] = 0xFF102030u;
    ASSERT_TRUE(WritePNGFile(bitmap, PathOf("written.png").c_str()));
    auto loaded = Load(PathOf("written.png"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(PixelAt(*loaded, 0, 0), 0x80808080u);
    EXPECT_EQ(PixelAt(*loaded, 1, 0), 0xFF102030u);

    EXPECT_FALSE(WritePNGFile(bitmap, PathOf("missing/written.png").c_str()));
}

TEST_F(ImageFileTest, OnlyRegularFilesAreOpenedAndAFifoIsRefusedAtOnce)
{
    // A FIFO without a writer blocked fopen for ever.
    for (const char* name : {"pipe.png", "pipe.bmp"})
        ASSERT_EQ(mkfifo(PathOf(name).c_str(), 0600), 0) << name;
    const size_t descriptors = OpenDescriptors();
    for (const char* name : {"pipe.png", "pipe.bmp"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadImageFile(PathOf(name).c_str(), nullptr), nullptr);
        EXPECT_EQ(ReadImageFileSize(PathOf(name).c_str()), Morvo::Core::C2DSize());
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
    EXPECT_EQ(std::unique_ptr<IBitmap>(LoadPNGAsBitmap(PathOf("pipe.png").c_str())), nullptr);
    EXPECT_EQ(LoadBitmapFile(PathOf("pipe.bmp").c_str(), nullptr), nullptr);
}

TEST_F(ImageFileTest, TheHeaderTellsTheSizeAndMaxPixelsRefusesBeforeDecoding)
{
    const std::string png = WritePngFile("a.png", Filled(8, 4, 255, 1, 2, 3));
    const std::string bmp = WriteBmpFile("a.bmp", 3, 5, 24, [](int, int) { return 0u; });
    // Eight of these (2.1 MB on disk) once took 2.19 GB: the size is known
    // from the header alone.
    std::vector<uint8_t> huge = ReadBytes(png);
    // Only the header changes; the data still holds 8 x 4 pixels, so a size of 8192 x 8192 can
    // come from nowhere else.
    PatchHeader(huge, 16, 8192);
    PatchHeader(huge, 20, 8192);
    WriteBytes(PathOf("huge.png"), huge);
    EXPECT_EQ(ReadImageFileSize(png.c_str()), Morvo::Core::C2DSize(8, 4));
    EXPECT_EQ(ReadImageFileSize(bmp.c_str()), Morvo::Core::C2DSize(3, 5));
    EXPECT_EQ(ReadImageFileSize(PathOf("huge.png").c_str()), Morvo::Core::C2DSize(8192, 8192));
    EXPECT_EQ(ReadImageFileSize(PathOf("missing.png").c_str()), Morvo::Core::C2DSize());

    // The number is the image's exact area, 8 * 4 and 3 * 5. The limit is inclusive: 31 refuses
    // the PNG and 32 lets it load.
    const struct
    {
        const std::string& path;
        size_t pixels;
    } cases[] = {{png, 32}, {bmp, 15}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LoadImageFile(c.path.c_str(), nullptr, c.pixels - 1), nullptr);
        ws::GdiId loaded = LoadImageFile(c.path.c_str(), nullptr, c.pixels);
        EXPECT_NE(loaded, nullptr);
        // This handle has no owning object, so the test deletes it.
        if (loaded)
            ws::delete_object(loaded);
    }
}
