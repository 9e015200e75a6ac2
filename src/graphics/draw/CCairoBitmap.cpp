/*
 * Presents a cairo surface through the bitmap interface. Size, depth and pixels are read from the
 * surface on each call, so no cached copy can go stale. The const factories forward to the
 * non-const ones, so both give the same kind of object over the same memory.
 */
#include "graphics/draw/CCairoBitmap.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/draw/PixelAccess.h"

#include <cstring>

namespace Morvo::Graphics
{

CCairoBitmap::CCairoBitmap(cairo_surface_t* surface) : m_surface(cairo_surface_reference(surface)) {}

CCairoBitmap::~CCairoBitmap()
{
    cairo_surface_destroy(m_surface);
}

Core::C2DSize CCairoBitmap::GetSize() const
{
    return {cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface)};
}

int CCairoBitmap::GetBitsPerPixel() const
{
    // The result is not the storage size: RGB24 and RGB30 report 24 although cairo keeps each
    // pixel in 32 bits. Row sizes must therefore come from the stride. Unlisted formats give 0,
    // which Clear treats as nothing to do.
    switch (cairo_image_surface_get_format(m_surface))
    {
    case CAIRO_FORMAT_ARGB32:
        return 32;
    case CAIRO_FORMAT_RGB24:
    case CAIRO_FORMAT_RGB30:
        return 24;
    case CAIRO_FORMAT_A8:
        return 8;
    case CAIRO_FORMAT_A1:
        return 1;
    case CAIRO_FORMAT_RGB16_565:
        return 16;
    default:
        return 0;
    }
}

const void* CCairoBitmap::GetPixels() const
{
    return cairo_image_surface_get_data(m_surface);
}

void* CCairoBitmap::GetPixels()
{
    return cairo_image_surface_get_data(m_surface);
}

IDrawSurface* CCairoBitmap::CreateDrawSurface(const Runtime::IDynamicObject* reference) const
{
    return const_cast<CCairoBitmap*>(this)->CreateDrawSurface(reference);
}

IDrawSurface* CCairoBitmap::CreateDrawSurface(const Runtime::IDynamicObject*)
{
    return m_surface ? NewCairoDrawSurface(m_surface) : nullptr;
}

void CCairoBitmap::Clear()
{
    void* pixels = GetPixels();
    const int bits = GetBitsPerPixel();
    if (!pixels || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return;
    // The surface's own rows; RGB24 keeps four bytes a pixel.
    cairo_surface_flush(m_surface);
    // The flush before this write lets cairo finish pending drawing, and the dirty mark after it
    // makes cairo drop what it remembers of the old pixels. An RGB24 surface of 10 x 4 has a
    // stride of 40, so 160 bytes are zeroed.
    std::memset(pixels, 0,
                size_t(cairo_image_surface_get_stride(m_surface)) * size_t(cairo_image_surface_get_height(m_surface)));
    cairo_surface_mark_dirty(m_surface);
}

IRGBPixelAccess* CCairoBitmap::CreatePixelAccess() const
{
    return const_cast<CCairoBitmap*>(this)->CreatePixelAccess();
}

IRGBPixelAccess* CCairoBitmap::CreatePixelAccess()
{
    void* pixels = GetPixels();
    if (!pixels)
        return nullptr;
    const Core::C2DSize size = GetSize();
    // RGB24 and ARGB32 rows are both 32-bit words.
    switch (cairo_image_surface_get_format(m_surface))
    {
    case CAIRO_FORMAT_ARGB32:
    case CAIRO_FORMAT_RGB24:
        return new TDIBPixelAccess<CDIB32BGRIterator>(pixels, size.width, size.height);
    default:
        return nullptr;
    }
}

} // namespace Morvo::Graphics
