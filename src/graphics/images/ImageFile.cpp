#include "graphics/images/ImageFile.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CairoBitmapSurface.h"
#include "graphics/draw/CairoLibrary.h"

#include "core/system/FileOperations.h"

#include "ws/gdi.h"

#include <png.h>

#include <cairo.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace Morvo::Graphics
{

namespace
{

bool HasPNGExtension(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    if (!dot || std::strlen(dot) != 4)
        return false;
    static const char kPng[] = ".png";
    for (int i = 0; i < 4; ++i)
    {
        char c = dot[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kPng[i])
            return false;
    }
    return true;
}

// libpng's own handlers print to stderr; a skin's broken file is reported by
// whoever asked for it, so errors only unwind and warnings are dropped.
[[noreturn]] void OnPNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPNGWarning(png_structp, png_const_charp) {}

// Everything the load owns, outside the frame that calls setjmp, so that a
// longjmp out of libpng leaves nothing in an indeterminate state.
struct PNGLoad
{
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ws::GdiId bitmap = nullptr;
    std::vector<png_bytep> rows;
};

void ApplyTransforms(png_structp png, png_infop info, int depth, int colourType)
{
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (depth < 8)
        png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const bool alpha = transparency || (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
}

bool WithinLimits(png_uint_32 width, png_uint_32 height, size_t maxPixels = kMaxBitmapPixels)
{
    return width > 0 && height > 0 && width <= png_uint_32(kMaxBitmapSide) &&
           height <= png_uint_32(kMaxBitmapSide) && size_t(width) * size_t(height) <= kMaxBitmapPixels &&
           size_t(width) * size_t(height) <= maxPixels;
}

// What one chunk besides the image data may make libpng allocate, and how
// many such chunks it keeps: a chunk's stated length is the file's word, and
// a few bytes claiming gigabytes must not get them.
constexpr png_alloc_size_t kMaxPNGChunkBytes = png_alloc_size_t(8) << 20;
constexpr png_uint_32 kMaxPNGChunks = 1000;

// Whether every chunk's stated length fits in the file. libpng allocates a
// chunk's buffer from its stated length before reading it, even past its
// own chunk limit for some chunks, and so does cairo's reader: a few bytes
// claiming gigabytes are refused here. Leaves the file at its start.
bool ChunksFitFile(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file);
    long position = 8; // the signature
    bool fit = size >= position;
    while (fit && position + 8 <= size)
    {
        unsigned char header[8];
        if (std::fseek(file, position, SEEK_SET) != 0 || std::fread(header, 1, 8, file) != 8)
            return false;
        const unsigned long length = (unsigned long)header[0] << 24 | (unsigned long)header[1] << 16 |
                                     (unsigned long)header[2] << 8 | header[3];
        // Data and CRC after the header.
        if (length > 0x7FFFFFFFul || long(length) > size - position - 12)
            fit = false;
        // Whatever follows the end is not read.
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            break;
        position += 12 + long(length);
    }
    return std::fseek(file, 0, SEEK_SET) == 0 && fit;
}

// Opens the file and makes libpng's structures, with the size limits;
// false when any fails.
bool OpenPNG(PNGLoad& load, const char* path)
{
    // Only a regular file, checked without waiting: a FIFO would block fopen.
    const int descriptor = System::OpenRegularFile(path);
    if (descriptor < 0)
        return false;
    load.file = fdopen(descriptor, "rb");
    if (!load.file)
        close(descriptor);
    if (!load.file || !ChunksFitFile(load.file))
        return false;
    load.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPNGError, OnPNGWarning);
    if (!load.png)
        return false;
    png_set_user_limits(load.png, kMaxBitmapSide, kMaxBitmapSide);
    png_set_chunk_malloc_max(load.png, kMaxPNGChunkBytes);
    png_set_chunk_cache_max(load.png, kMaxPNGChunks);
    load.info = png_create_info_struct(load.png);
    return load.info != nullptr;
}

void ClosePNG(PNGLoad& load)
{
    if (load.png)
        png_destroy_read_struct(&load.png, load.info ? &load.info : nullptr, nullptr);
    if (load.file)
        std::fclose(load.file);
    load.file = nullptr;
}

// Whether the header is sound and within the size limits; reads only the
// chunks before the image data.
bool HasAcceptedHeader(PNGLoad& load)
{
    if (setjmp(png_jmpbuf(load.png)))
        return false;
    png_init_io(load.png, load.file);
    png_read_info(load.png, load.info);
    return WithinLimits(png_get_image_width(load.png, load.info), png_get_image_height(load.png, load.info));
}

cairo_status_t ReadFromFile(void* file, unsigned char* data, unsigned int length)
{
    return std::fread(data, 1, length, static_cast<FILE*>(file)) == length ? CAIRO_STATUS_SUCCESS
                                                                           : CAIRO_STATUS_READ_ERROR;
}

// Fills load.bitmap with the image's A, R, G, B bytes; false on any error.
bool ReadPNG(PNGLoad& load, size_t maxPixels)
{
    if (setjmp(png_jmpbuf(load.png)))
        return false;
    png_init_io(load.png, load.file);
    png_read_info(load.png, load.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(load.png, load.info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    // The side limits are libpng's to check; the pixel count is ours, before
    // libpng sizes any row buffer for the image.
    if (!WithinLimits(width, height, maxPixels))
        return false;
    ApplyTransforms(load.png, load.info, depth, colourType);
    png_set_interlace_handling(load.png);
    png_read_update_info(load.png, load.info);
    const size_t stride = size_t(width) * 4;
    if (png_get_rowbytes(load.png, load.info) != stride)
        return false;
    load.bitmap = CreateDIB({int(width), int(height)}, 32);
    if (!load.bitmap)
        return false;
    ws::BitmapInfo dib;
    if (!ws::bitmap_info(load.bitmap, dib) || size_t(dib.stride) != stride)
        return false;
    load.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        load.rows[y] = static_cast<png_bytep>(dib.bits) + size_t(y) * stride;
    png_read_image(load.png, load.rows.data());
    return true;
}

// Turns A, R, G, B bytes into premultiplied native words; true when any
// pixel is not opaque.
bool Premultiply(ws::GdiId bitmap)
{
    ws::BitmapInfo dib;
    ws::bitmap_info(bitmap, dib);
    bool translucent = false;
    auto* row = static_cast<uint8_t*>(dib.bits);
    for (int y = 0; y < dib.h; ++y, row += dib.stride)
    {
        for (int x = 0; x < dib.w; ++x)
        {
            uint8_t* p = row + size_t(x) * 4;
            const uint32_t a = p[0];
            const uint32_t r = (p[1] * a + 127) / 255, g = (p[2] * a + 127) / 255, b = (p[3] * a + 127) / 255;
            const uint32_t word = a << 24 | r << 16 | g << 8 | b;
            std::memcpy(p, &word, 4);
            translucent |= a != 255;
        }
    }
    return translucent;
}

} // namespace

ws::GdiId LoadImageFile(const char* path, bool* hasAlpha, size_t maxPixels)
{
    if (!path || !*path)
        return nullptr;
    return HasPNGExtension(path) ? LoadPNGFile(path, hasAlpha, maxPixels)
                                 : LoadBitmapFile(path, hasAlpha, maxPixels);
}

Core::C2DSize ReadImageFileSize(const char* path)
{
    if (!path || !*path)
        return {};
    if (HasPNGExtension(path))
    {
        PNGLoad load;
        Core::C2DSize size;
        if (OpenPNG(load, path) && HasAcceptedHeader(load))
            size = {int(png_get_image_width(load.png, load.info)),
                    int(png_get_image_height(load.png, load.info))};
        ClosePNG(load);
        return size;
    }
    const int descriptor = System::OpenRegularFile(path);
    if (descriptor < 0)
        return {};
    unsigned char header[26];
    const bool read = pread(descriptor, header, sizeof header, 0) == ssize_t(sizeof header);
    close(descriptor);
    if (!read || header[0] != 'B' || header[1] != 'M')
        return {};
    const auto side = [&header](size_t at)
    {
        const auto value = int32_t(uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 |
                                   uint32_t(header[at + 2]) << 16 | uint32_t(header[at + 3]) << 24);
        return value > 0 && value <= kMaxBitmapSide    ? int(value)
               : value < 0 && value >= -kMaxBitmapSide ? int(-value)
                                                       : 0;
    };
    const Core::C2DSize size(side(18), side(22));
    return size.width && size.height ? size : Core::C2DSize();
}

ws::GdiId LoadPNGFile(const char* path, bool* hasAlpha, size_t maxPixels)
{
    if (hasAlpha)
        *hasAlpha = false;
    if (!path || !*path)
        return nullptr;
    PNGLoad load;
    const bool read = OpenPNG(load, path) && ReadPNG(load, maxPixels);
    ClosePNG(load);
    if (!read)
    {
        if (load.bitmap)
            ws::delete_object(load.bitmap);
        return nullptr;
    }
    const bool translucent = Premultiply(load.bitmap);
    if (hasAlpha)
        *hasAlpha = translucent;
    return load.bitmap;
}

IBitmap* LoadPNGAsBitmap(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // Cairo sizes its pixels from the header alone, so the header is checked
    // against the limits first, on the same open file.
    PNGLoad load;
    bool accepted = OpenPNG(load, path) && HasAcceptedHeader(load);
    if (load.png)
        png_destroy_read_struct(&load.png, load.info ? &load.info : nullptr, nullptr);
    accepted = accepted && std::fseek(load.file, 0, SEEK_SET) == 0;
    IBitmap* bitmap = nullptr;
    if (accepted)
    {
        EnsureCairoLibrary();
        cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadFromFile, load.file);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            bitmap = BitmapForCairoSurface(surface);
        cairo_surface_destroy(surface);
    }
    ClosePNG(load);
    return bitmap;
}

bool WritePNGFile(const IBitmap& bitmap, const char* path)
{
    if (!path || !*path)
        return false;
    EnsureCairoLibrary();
    cairo_surface_t* surface = CairoSurfaceForBitmap(bitmap);
    if (!surface)
        return false;
    const cairo_status_t status = cairo_surface_write_to_png(surface, path);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS;
}

} // namespace Morvo::Graphics
