#include "graphics/draw/OpaqueRows.h"

#include "graphics/draw/IBitmap.h"

#include <cstring>

namespace Morvo::Graphics
{

namespace
{

// Whether every pixel of the row has full alpha; stops at the first block
// that has not, so a row with a clear end costs little.
bool IsOpaqueRow(const uint32_t* row, int width)
{
    using Quad = uint32_t __attribute__((vector_size(16)));
    Quad all = {~0u, ~0u, ~0u, ~0u};
    int x = 0;
    for (; x + 16 <= width; x += 16)
    {
        for (int k = 0; k < 16; k += 4)
        {
            Quad quad;
            std::memcpy(&quad, row + x + k, sizeof quad);
            all &= quad;
        }
        if ((all[0] & all[1] & all[2] & all[3]) >> 24 != 0xFF)
            return false;
    }
    uint32_t word = all[0] & all[1] & all[2] & all[3];
    for (; x < width; ++x)
        word &= row[x];
    return word >> 24 == 0xFF;
}

} // namespace

SOpaqueRows FindOpaqueRows(const IBitmap& bitmap)
{
    SOpaqueRows longest;
    if (bitmap.GetBitsPerPixel() != 32)
        return longest;
    const auto* pixels = static_cast<const uint32_t*>(bitmap.GetPixels());
    const Core::C2DSize size = bitmap.GetSize();
    if (!pixels || size.width <= 0)
        return longest;
    int top = 0;
    for (int y = 0; y <= size.height; ++y)
    {
        if (y < size.height && IsOpaqueRow(pixels + size_t(y) * size_t(size.width), size.width))
            continue;
        if (y - top > longest.bottom - longest.top)
            longest = SOpaqueRows{top, y};
        top = y + 1;
    }
    return longest;
}

} // namespace Morvo::Graphics
