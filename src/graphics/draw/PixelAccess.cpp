/*
 * Gives access to single pixels of a bitmap. NewPixelAccess picks by depth: 8, 16, 24 and 32 bits
 * are addressed directly in the pixel memory, other depths go through a DC with the bitmap
 * selected into it.
 */
#include "graphics/draw/PixelAccess.h"

#include "graphics/draw/DeviceContext.h"

#include "ws/gdi.h"

namespace Morvo::Graphics
{

CRGBColor CPixelAccess::GetPixelColor(const Core::C2DPoint& point)
{
    const uint32_t c = ws::get_pixel(m_dc, ws::Point{point.x, point.y});
    if (c == ws::invalid_color)
        return {};
    // Red sits in the lowest byte: 0x332211 gives r 0x11, g 0x22, b 0x33.
    return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
}

void CPixelAccess::SetPixelColor(const Core::C2DPoint& point, const CRGBColor& color)
{
    ws::set_pixel(m_dc, ws::Point{point.x, point.y}, ws::rgb(color.r, color.g, color.b));
}

CSysBitmapPixelAccess::CSysBitmapPixelAccess(ws::GdiId bitmap) : CPixelAccess(ws::memory_dc(nullptr))
{
    m_previous = ws::select(m_dc, bitmap);
}

CSysBitmapPixelAccess::~CSysBitmapPixelAccess()
{
    // The bitmap must be out of the DC before the DC is released, so this order matters.
    ws::select(m_dc, m_previous);
    ReleaseOrDeleteDC(m_dc);
}

IRGBPixelAccess* NewPixelAccess(ws::GdiId bitmap)
{
    ws::BitmapInfo info;
    // The three tests run in order: info is filled before its bits are looked at.
    if (!bitmap || !ws::bitmap_info(bitmap, info) || !info.bits)
        return nullptr;
    info.bits = ws::bitmap_bits(bitmap, ws::BitsAccess::write);
    switch (info.bpp)
    {
    case 8:
        return new TDIBPixelAccess<CDIB8MonoIterator>(info.bits, info.w, info.h);
    case 16:
        return new TDIBPixelAccess<CDIB16BGRIterator>(info.bits, info.w, info.h);
    case 24:
        return new TDIBPixelAccess<CDIB24BGRIterator>(info.bits, info.w, info.h);
    case 32:
        return new TDIBPixelAccess<CDIB32BGRIterator>(info.bits, info.w, info.h);
    default:
        return new CSysBitmapPixelAccess(bitmap);
    }
}

} // namespace Morvo::Graphics
