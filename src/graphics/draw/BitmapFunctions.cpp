/*
 * Creates DIB sections within the size limits, converts 24-bit ones to 32 bits and answers
 * questions about a native bitmap. The query functions accept a null handle and return an empty
 * size, 0 or null for it. GetDIBStride is the common rule for row lengths.
 */
#include "graphics/draw/BitmapFunctions.h"

#include "ws/gdi.h"

#include <cstdint>

namespace Morvo::Graphics
{

namespace
{

bool IsAcceptedSize(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return false;
    return size_t(width) * size_t(height) <= kMaxBitmapPixels;
}

} // namespace

size_t GetDIBStride(int width, int bitsPerPixel)
{
    // Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
    // bytes.
    return ((size_t(width) * size_t(bitsPerPixel) + 31) / 32) * 4;
}

ws::GdiId CreateDIB(const Core::C2DSize& size, int bitsPerPixel)
{
    if (!IsAcceptedSize(size.width, size.height))
        return nullptr;
    void* bits = nullptr;
    return ws::create_dib(size.width, -size.height, bitsPerPixel, nullptr, &bits);
}

ws::GdiId ConvertTo32Bits(ws::GdiId bitmap)
{
    ws::BitmapInfo info;
    if (!ws::bitmap_info(bitmap, info) || info.bpp != 24 || info.w <= 0 || info.h <= 0)
        return bitmap;
    void* bits = nullptr;
    ws::GdiId converted = ws::create_dib(info.w, -info.h, 32, nullptr, &bits);
    // When no copy can be made the caller keeps its 24-bit bitmap, so the result is not certain to
    // have 32 bits.
    if (!converted)
        return bitmap;
    ws::DcId source = ws::memory_dc(nullptr);
    ws::DcId target = ws::memory_dc(nullptr);
    ws::GdiId oldSource = ws::select(source, bitmap);
    ws::GdiId oldTarget = ws::select(target, converted);
    ws::blit(target, ws::Rect{0, 0, info.w, info.h}, source, ws::Point{0, 0});
    // Both bitmaps are taken out of their contexts before anything is deleted. After that the old
    // handle is dead and the caller must go on with the returned one.
    ws::select(source, oldSource);
    ws::select(target, oldTarget);
    ws::delete_dc(source);
    ws::delete_dc(target);
    ws::delete_object(bitmap);
    ws::BitmapInfo out;
    ws::bitmap_info(converted, out);
    auto* row = static_cast<uint8_t*>(out.bits);
    for (int y = 0; y < out.h; ++y, row += out.stride)
    {
        auto* pixel = reinterpret_cast<uint32_t*>(row);
        // A 24-bit source has no alpha, so the top byte is set to 255 whatever the blit left
        // there.
        for (int x = 0; x < out.w; ++x)
            pixel[x] |= 0xFF000000u;
    }
    return converted;
}

Core::C2DSize GetBitmapSize(ws::GdiId bitmap)
{
    ws::BitmapInfo info;
    if (!bitmap || !ws::bitmap_info(bitmap, info))
        return {};
    return {info.w, info.h};
}

int GetBitmapBitsPerPixel(ws::GdiId bitmap)
{
    ws::BitmapInfo info;
    if (!bitmap || !ws::bitmap_info(bitmap, info))
        return 0;
    return info.bpp;
}

void* GetBitmapBits(ws::GdiId bitmap, ws::BitsAccess access)
{
    return bitmap ? ws::bitmap_bits(bitmap, access) : nullptr;
}

} // namespace Morvo::Graphics
