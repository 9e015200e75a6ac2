#include "graphics/images/ImageMasks.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/draw/IDrawSurface.h"
#include "graphics/images/MaskLevel.h"

#include "ws/gdi.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Morvo::Graphics
{

namespace
{

// Copies what the source has of the rectangle at (0, 0) into the target;
// native bitmaps go through a blit, which reads every depth and palette.
bool CopyInto(const IBitmap& source, CDIBBitmap& target, const Core::C2DSize& size)
{
    if (ws::GdiId handle = source.GetHandle())
    {
        ws::DcId from = ws::memory_dc(nullptr);
        ws::DcId to = ws::memory_dc(nullptr);
        ws::GdiId oldFrom = ws::select(from, handle);
        ws::GdiId oldTo = ws::select(to, target.GetHandle());
        const bool copied =
            oldFrom && oldTo && ws::blit(to, ws::Rect{0, 0, size.width, size.height}, from, ws::Point{0, 0});
        if (oldFrom)
            ws::select(from, oldFrom);
        if (oldTo)
            ws::select(to, oldTo);
        ws::delete_dc(from);
        ws::delete_dc(to);
        if (copied)
            return true;
    }
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    if (!surface)
        return false;
    surface->GetSource()->SetBitmap(source, 0, 0, kExtendNone, kFilterNearest);
    surface->Paint();
    surface->Flush();
    return true;
}

// The source's pixels as 32-bit words of the given size: the source itself
// when it already is one, else a copy held by `copy`. Null when neither.
const uint32_t* Pixels32(const IBitmap& source, const Core::C2DSize& size, std::unique_ptr<CDIBBitmap>& copy)
{
    if (source.GetBitsPerPixel() == 32 && source.GetPixels() && source.GetSize() == size)
        return static_cast<const uint32_t*>(source.GetPixels());
    copy = std::make_unique<CDIBBitmap>(size, 32);
    if (!copy->GetPixels() || !CopyInto(source, *copy, size))
        return nullptr;
    return static_cast<const uint32_t*>(copy->GetPixels());
}

// Cairo's A1 layout: pixel x is bit x % 32 of the row's x / 32th native
// word, the low bit first on little-endian machines.
void SetMaskBit(uint8_t* row, int x)
{
    uint32_t word;
    std::memcpy(&word, row + size_t(x >> 5) * 4, 4);
    if constexpr (std::endian::native == std::endian::little)
        word |= uint32_t(1) << (x & 31);
    else
        word |= uint32_t(0x80000000u) >> (x & 31);
    std::memcpy(row + size_t(x >> 5) * 4, &word, 4);
}

// A 1-bit mask of the image's size with a bit set where `inside` says so of
// the image's 32-bit word.
template <typename TInside>
ISharedBitmap* BuildMask(const IBitmap& image, TInside inside)
{
    const Core::C2DSize size = image.GetSize();
    std::unique_ptr<CDIBBitmap> copy;
    const uint32_t* pixels = Pixels32(image, size, copy);
    if (!pixels)
        return nullptr;
    auto mask = std::make_unique<CDIBBitmap>(size, 1);
    ws::BitmapInfo info;
    if (!mask->GetHandle() || !ws::bitmap_info(mask->GetHandle(), info) || !info.bits)
        return nullptr;
    for (int y = 0; y < size.height; ++y)
    {
        const uint32_t* source = pixels + size_t(y) * size_t(size.width);
        uint8_t* row = static_cast<uint8_t*>(info.bits) + size_t(y) * size_t(info.stride);
        for (int x = 0; x < size.width; ++x)
            if (inside(source[x]))
                SetMaskBit(row, x);
    }
    return mask.release();
}

} // namespace

ISharedBitmap* MakeMaskedBitmap(const IBitmap& colour, const IBitmap& mask)
{
    const Core::C2DSize size = colour.GetSize();
    std::unique_ptr<CDIBBitmap> colourCopy, maskCopy;
    const uint32_t* colourPixels = Pixels32(colour, size, colourCopy);
    // A mask of another size is copied over the colour's size, so reading
    // stays inside it and what it does not cover stays transparent.
    const uint32_t* maskPixels = colourPixels ? Pixels32(mask, size, maskCopy) : nullptr;
    if (!maskPixels)
        return nullptr;
    auto result = std::make_unique<CDIBBitmap>(size, 32);
    auto* out = static_cast<uint32_t*>(result->GetPixels());
    if (!out)
        return nullptr;
    const size_t count = size_t(size.width) * size_t(size.height);
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t c = colourPixels[i], m = maskPixels[i];
        const uint32_t f = GreyLevel((m >> 16) & 0xFF, (m >> 8) & 0xFF, m & 0xFF);
        const uint32_t r = ((c >> 16) & 0xFF) * f / 255, g = ((c >> 8) & 0xFF) * f / 255,
                       b = (c & 0xFF) * f / 255;
        out[i] = f << 24 | r << 16 | g << 8 | b;
    }
    return result.release();
}

ISharedBitmap* MakeMouseMask(const IBitmap& image)
{
    return BuildMask(
        image, [](uint32_t p)
        { return IsAboveLevel(GreyLevel((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF), kMaskThreshold); });
}

ISharedBitmap* ExtractAlphaMask(const IBitmap& image)
{
    return BuildMask(image, [](uint32_t p) { return IsAboveLevel(uint8_t(p >> 24), kMaskThreshold); });
}

} // namespace Morvo::Graphics
