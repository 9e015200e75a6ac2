/*
 * Builds small PNG and BMP files with exactly known contents, so that image loading can be tested
 * without stored samples. A PNG is described by a spec and encoded by libpng, while a BMP is
 * assembled byte by byte in memory. The fixture gives each test its own temporary folder and
 * writes such files into it. Bytes can also be read back, altered in the PNG header and written
 * again to produce unusual sizes.
 */
#pragma once

#include "../draw/TestImages.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace GraphicsTest
{

// What a PNG file holds: rows of raw samples in the file's own layout.
struct PngSpec
{
    int width = 1;
    int height = 1;
    int depth = 8;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> transparency; // tRNS of a palette
    // Needs at least height rows, each long enough for width and depth, as libpng gets bare
    // pointers without lengths.
    std::vector<std::vector<uint8_t>> rows;
};

// Writes a PNG through libpng; false when libpng refused it.
inline bool WritePng(const std::string& path, const PngSpec& s)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // These pointers borrow from the spec; the cast is there only because libpng takes non-const
    // rows.
    for (const auto& row : s.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    bool ok = false;
    // On an error libpng jumps back here with a nonzero value, which skips the block and lands at
    // the cleanup with ok still false.
    if (!setjmp(png_jmpbuf(png)))
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.depth, s.colourType,
                     s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // Palette and transparency must be set before png_write_info, which writes their chunks.
        if (!s.palette.empty())
            png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
        if (!s.transparency.empty())
            png_set_tRNS(png, info, s.transparency.data(), int(s.transparency.size()), nullptr);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

// An 8-bit RGBA file of one colour given as A, R, G, B.
inline PngSpec Filled(int w, int h, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    PngSpec s;
    s.width = w;
    s.height = h;
    for (int y = 0; y < h; ++y)
    {
        std::vector<uint8_t> row;
        // The arguments come alpha first, but the file stores red, green, blue, alpha.
        for (int x = 0; x < w; ++x)
            row.insert(row.end(), {r, g, b, a});
        s.rows.push_back(row);
    }
    return s;
}

// A BMP file of 24 or 32 bits, written top-down; pixels are 0xAARRGGBB.
inline std::vector<uint8_t> BmpBytes(int w, int h, int bits, const std::function<uint32_t(int, int)>& pixel)
{
    // Rows are padded to four bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12 bytes, 9 of
    // them used.
    const size_t stride = ((size_t(w) * size_t(bits) + 31) / 32) * 4;
    // The 14-byte file header and 40-byte info header make 54. Zero filling covers the padding and
    // each header field not set below.
    std::vector<uint8_t> file(54 + stride * size_t(h), 0);
    auto put32 = [&](size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    // A negative height marks the rows as stored top-down.
    put32(22, uint32_t(-h));
    file[26] = 1;
    file[28] = uint8_t(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = pixel(x, y);
            uint8_t* at = file.data() + 54 + size_t(y) * stride + size_t(x) * size_t(bits / 8);
            at[0] = uint8_t(p), at[1] = uint8_t(p >> 8), at[2] = uint8_t(p >> 16);
            if (bits == 32)
                at[3] = uint8_t(p >> 24);
        }
    return file;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that can't be opened yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes can be read back at
    // once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Puts a big-endian word into a PNG and fixes the CRC of the header chunk.
inline void PatchHeader(std::vector<uint8_t>& png, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        png[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
    // The checksum covers bytes 12 to 28 and is stored at 29, so the patched word must lie in that
    // range; width is at 16, height at 20.
    const uLong crc = crc32(0, png.data() + 12, 17); // type and data of IHDR
    for (int i = 0; i < 4; ++i)
        png[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
}

// A window-system session and a fresh folder removed afterwards.
struct ImageFileFixture : GraphicsFixture
{
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvo-images-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code error;
        // The error_code overload reports a failed removal without throwing out of the teardown.
        std::filesystem::remove_all(root, error);
    }
    std::string PathOf(const std::string& name) const { return root + "/" + name; }
    std::string WritePngFile(const std::string& name, const PngSpec& layout) const
    {
        const std::string path = PathOf(name);
        EXPECT_TRUE(WritePng(path, layout)) << name;
        return path;
    }
    std::string WriteBmpFile(const std::string& name, int w, int h, int bits,
                             const std::function<uint32_t(int, int)>& pixel) const
    {
        const std::string path = PathOf(name);
        WriteBytes(path, BmpBytes(w, h, bits, pixel));
        return path;
    }

    std::string root;
};

// The 32-bit word of a pixel of a 32-bit bitmap.
inline uint32_t PixelAt(const Morvo::Graphics::IBitmap& bitmap, int x, int y)
{
    // Valid only for 32-bit bitmaps, with x and y inside the image, since the word index is y *
    // width + x.
    const auto* pixels = static_cast<const uint32_t*>(bitmap.GetPixels());
    return pixels[size_t(y) * size_t(bitmap.GetSize().width) + size_t(x)];
}

} // namespace GraphicsTest
