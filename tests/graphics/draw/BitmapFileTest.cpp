/*
 * Writes small BMP files from a description, loads them with LoadBitmapFile and checks depth,
 * pixels and the alpha flag. The writer lays out the file header, info header, masks, palette and
 * padded rows in that order, and can be told to declare wrong values or cut the file short. Valid
 * files are read back either as raw 32-bit pixels or through pixel access for lower depths, and
 * malformed ones must give a null bitmap.
 */
#include "TestImages.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/PixelAccess.h"

#include "ws/gdi.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Morvo::Graphics;
using Morvo::Core::C2DPoint;

namespace
{

// What a BMP file holds; rows given top-down, written in the file's order.
struct BmpSpec
{
    int width = 2;
    int height = 2; // negative: a top-down file
    int bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    uint16_t planes = 1;
    // With 0 the field says nothing about the palette length, and the one-bit test below relies on
    // that with two entries.
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> masks; // after a 40-byte header, else inside the header
    std::vector<std::vector<uint8_t>> rows;
    // Added to the declared offset only; the pixels themselves are still written straight after
    // the palette.
    int32_t pixelOffsetDelta = 0;
    // 0 keeps the whole file.
    size_t truncateTo = 0;
};

// Stores the lowest byte first, as BMP requires whatever the host's byte order. The vector must
// already hold four bytes from the given position.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::string WriteBmp(const std::string& name, const BmpSpec& s)
{
    // A short header size is only declared: the fields are written anyway.
    std::vector<uint8_t> file(14 + std::max<size_t>(s.headerSize, 40), 0);
    file[0] = 'B', file[1] = 'M';
    Put32(file, 14, s.headerSize);
    Put32(file, 18, uint32_t(s.width));
    Put32(file, 22, uint32_t(s.height));
    file[26] = uint8_t(s.planes), file[27] = uint8_t(s.planes >> 8);
    file[28] = uint8_t(s.bits);
    Put32(file, 30, s.compression);
    Put32(file, 46, s.colorsUsed);
    for (size_t i = 0; i < s.masks.size(); ++i)
    {
        // Masks start at byte 54, which is 14 + 40. After a 40-byte header that is the end of the
        // file, so room is added for each; a 108-byte header already covers those positions.
        if (s.headerSize == 40)
            file.resize(file.size() + 4);
        Put32(file, 54 + 4 * i, s.masks[i]);
    }
    for (uint32_t colour : s.palette)
    {
        file.resize(file.size() + 4);
        Put32(file, file.size() - 4, colour);
    }
    // Must come after the masks and palette and before the rows, because at this point the file
    // size is exactly where the pixels begin.
    Put32(file, 10, uint32_t(int32_t(file.size()) + s.pixelOffsetDelta));
    // Rows are padded to whole 4-byte units: two 24-bit pixels give (48 + 31) / 32 * 4 = 8 bytes,
    // of which 6 are used.
    const size_t stride = ((size_t(s.width) * size_t(s.bits) + 31) / 32) * 4;
    const int rows = int(s.rows.size());
    for (int r = 0; r < rows; ++r)
    {
        // A positive height means the bottom row comes first in the file, so the rows are taken in
        // reverse.
        std::vector<uint8_t> row = s.rows[size_t(s.height > 0 ? rows - 1 - r : r)];
        row.resize(stride, 0);
        file.insert(file.end(), row.begin(), row.end());
    }
    if (s.truncateTo)
        file.resize(s.truncateTo);
    const std::string path = ws::test::artifact_dir() + "/graphics_" + name + ".bmp";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

struct Loaded
{
    ws::GdiId bitmap = nullptr;
    // Starts as true, so a false seen later must have been written by the loader.
    bool hasAlpha = true;
    ws::BitmapInfo info;

    explicit Loaded(const std::string& path)
    {
        bitmap = LoadBitmapFile(path.c_str(), &hasAlpha);
        if (bitmap)
            ws::bitmap_info(bitmap, info);
    }
    ~Loaded() { ws::delete_object(bitmap); }
    uint32_t Pixel32(int x, int y) const
    {
        // The stride counts bytes, so the row is found with a byte pointer before pixels are
        // indexed as 32-bit values. Valid only for 32-bit bitmaps.
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(info.bits) + y * info.stride)[x];
    }
};

using BitmapFile = GraphicsTest::GraphicsFixture;

TEST_F(BitmapFile, ThirtyTwoBitsArePremultiplied)
{
    BmpSpec s;
    s.width = 1, s.height = 1, s.bits = 32;
    s.rows = {{255, 255, 255, 128}};
    Loaded l(WriteBmp("alpha32", s));
    ASSERT_NE(l.bitmap, nullptr);
    EXPECT_TRUE(l.hasAlpha);
    // Each colour becomes 255 * 128 / 255 = 128, the same as the alpha, so all four bytes are
    // 0x80.
    EXPECT_EQ(l.Pixel32(0, 0), 0x80808080u);
}

TEST_F(BitmapFile, TwentyFourBitsBecomeOpaqueThirtyTwoBits)
{
    BmpSpec bottomUp;
    bottomUp.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    BmpSpec topDown = bottomUp;
    topDown.height = -2;
    // The writer orders the rows to suit the sign of the height, so both files describe the same
    // picture and must load identically.
    for (const auto& [name, bmpSpec] : {std::pair{"rgb24_bottom_up", bottomUp}, std::pair{"rgb24_top_down", topDown}})
    {
        SCOPED_TRACE(name);
        Loaded l(WriteBmp(name, bmpSpec));
        ASSERT_NE(l.bitmap, nullptr);
        EXPECT_FALSE(l.hasAlpha);
        EXPECT_EQ(l.info.bpp, 32);
        // The file's first bytes 1, 2, 3 are blue, green and red, which with full alpha read as
        // 0xFF030201.
        EXPECT_EQ(l.Pixel32(0, 0), 0xFF030201u);
        EXPECT_EQ(l.Pixel32(1, 0), 0xFF060504u);
        EXPECT_EQ(l.Pixel32(0, 1), 0xFF090807u);
    }
}

TEST_F(BitmapFile, EightFourAndOneBitsKeepTheirDepth)
{
    BmpSpec grey;
    grey.bits = 8;
    grey.width = 3, grey.height = 1;
    grey.colorsUsed = 2;
    grey.palette = {0x000000, 0xFFFFFF};
    grey.rows = {{0, 1, 0}};
    Loaded g(WriteBmp("grey8", grey));
    ASSERT_NE(g.bitmap, nullptr);
    EXPECT_FALSE(g.hasAlpha);
    EXPECT_EQ(g.info.bpp, 8);
    EXPECT_EQ(static_cast<const uint8_t*>(g.info.bits)[1], 1);

    BmpSpec mono;
    mono.bits = 1;
    // Nine pixels reach into a second byte, so the step from one byte to the next is tested too.
    mono.width = 9, mono.height = 1;
    mono.palette = {0x000000, 0xFFFFFF};
    mono.rows = {{0x01, 0x00}}; // x = 7 set, leftmost pixel in the high bit
    Loaded m(WriteBmp("mono1", mono));
    ASSERT_NE(m.bitmap, nullptr);
    EXPECT_EQ(m.info.bpp, 1);
    std::unique_ptr<IRGBPixelAccess> access(NewPixelAccess(m.bitmap));
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(access->GetPixelColor(C2DPoint(x, 0)).r, x == 7 ? 255 : 0) << x;

    BmpSpec nibbles;
    nibbles.bits = 4;
    nibbles.width = 3, nibbles.height = 1;
    nibbles.colorsUsed = 4;
    nibbles.palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000}; // file order B, G, R
    nibbles.rows = {{0x31, 0x20}};                              // red, blue, green
    Loaded n(WriteBmp("nibbles4", nibbles));
    ASSERT_NE(n.bitmap, nullptr);
    EXPECT_EQ(n.info.bpp, 4);
    std::unique_ptr<IRGBPixelAccess> nibbleAccess(NewPixelAccess(n.bitmap));
    // The high half of each byte is the left pixel: 0x31 gives entries 3 and 1, and 0x20 gives
    // entry 2.
    EXPECT_EQ(nibbleAccess->GetPixelColor(C2DPoint(0, 0)), (CRGBColor{255, 0, 0}));
    EXPECT_EQ(nibbleAccess->GetPixelColor(C2DPoint(1, 0)), (CRGBColor{0, 0, 255}));
    EXPECT_EQ(nibbleAccess->GetPixelColor(C2DPoint(2, 0)), (CRGBColor{0, 255, 0}));
}

TEST_F(BitmapFile, BitFields)
{
    BmpSpec rgb565;
    rgb565.bits = 16, rgb565.width = 1, rgb565.height = 1, rgb565.compression = 3;
    rgb565.masks = {0xF800, 0x07E0, 0x001F};
    rgb565.rows = {{0x00, 0xF8}}; // full red
    Loaded a(WriteBmp("bitfields16", rgb565));
    ASSERT_NE(a.bitmap, nullptr);
    EXPECT_EQ(a.info.bpp, 16);
    std::unique_ptr<IRGBPixelAccess> access(NewPixelAccess(a.bitmap));
    // Red comes back as the raw five-bit maximum 31, not scaled up to 255.
    EXPECT_EQ(access->GetPixelColor(C2DPoint(0, 0)), (CRGBColor{31, 0, 0}));

    BmpSpec v4;
    v4.bits = 32, v4.width = 1, v4.height = 1, v4.compression = 3, v4.headerSize = 108;
    v4.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}; // R, G, B, A
    v4.rows = {{200, 100, 50, 255}};
    Loaded b(WriteBmp("bitfields32", v4));
    ASSERT_NE(b.bitmap, nullptr);
    EXPECT_TRUE(b.hasAlpha);
    // The masks put red in the lowest byte, the reverse of the loaded layout, so 200, 100, 50 turn
    // into C8, 64, 32 below an alpha of FF.
    EXPECT_EQ(b.Pixel32(0, 0), 0xFFC86432u);
}

TEST_F(BitmapFile, MalformedFilesGiveNullWithoutAlpha)
{
    BmpSpec good;
    good.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    // Each change spoils one aspect of a valid 70-byte file. Cutting at 60 leaves 6 of the 16
    // pixel bytes, and cutting at 30 ends inside the 54-byte headers. An offset delta of -100
    // gives 54 - 100, which wraps to a huge unsigned value. The huge case drops its rows so that
    // the writer need not produce them.
    struct Case
    {
        const char* name;
        std::function<void(BmpSpec&)> spoil;
    } cases[] = {
        {"truncated_pixels", [](BmpSpec& s) { s.truncateTo = 60; }},
        {"truncated_header", [](BmpSpec& s) { s.truncateTo = 30; }},
        {"core_header", [](BmpSpec& s) { s.headerSize = 12; }},
        {"two_planes", [](BmpSpec& s) { s.planes = 2; }},
        {"seven_bits", [](BmpSpec& s) { s.bits = 7; }},
        {"rle8", [](BmpSpec& s) { s.bits = 8, s.compression = 1; }},
        {"png_inside", [](BmpSpec& s) { s.compression = 5; }},
        {"bitfields24", [](BmpSpec& s) { s.compression = 3, s.masks = {0xFF, 0xFF00, 0xFF0000}; }},
        {"gapped_mask",
         [](BmpSpec& s) { s.bits = 32, s.compression = 3, s.masks = {0xF0F0, 0xFF0000, 0xFF000000}; }},
        {"too_many_colours", [](BmpSpec& s) { s.bits = 8, s.colorsUsed = 300; }},
        {"offset_past_end", [](BmpSpec& s) { s.pixelOffsetDelta = 1000; }},
        {"negative_offset", [](BmpSpec& s) { s.pixelOffsetDelta = -100; }},
        {"zero_width", [](BmpSpec& s) { s.width = 0; }},
        {"zero_height", [](BmpSpec& s) { s.height = 0; }},
        {"huge", [](BmpSpec& s) { s.width = 100000, s.height = 100000, s.rows.clear(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Working on a copy keeps one case's damage out of the next.
        BmpSpec bmpSpec = good;
        c.spoil(bmpSpec);
        Loaded l(WriteBmp(c.name, bmpSpec));
        EXPECT_EQ(l.bitmap, nullptr);
        EXPECT_FALSE(l.hasAlpha);
    }
    Loaded missing(ws::test::artifact_dir() + "/graphics_no_such_file.bmp");
    EXPECT_EQ(missing.bitmap, nullptr);
    EXPECT_FALSE(missing.hasAlpha);
}

// A null or empty path leaves the flag untouched, unlike the missing file above, which sets it to
// false.
TEST_F(BitmapFile, NullOrEmptyPathLeavesHasAlpha)
{
    bool hasAlpha = true;
    EXPECT_EQ(LoadBitmapFile(nullptr, &hasAlpha), nullptr);
    EXPECT_EQ(LoadBitmapFile("", &hasAlpha), nullptr);
    EXPECT_TRUE(hasAlpha);
}

} // namespace
