/*
 * Builds cairo surfaces over bitmaps and finds the bitmap or device context behind a surface.
 * Pixels in a format cairo can address are wrapped in place; otherwise a bitmap may be selected
 * into a memory DC and drawn through that DC's surface. Such a DC is attached to the surface as
 * user data, so it is released when the surface goes. The way back starts from the DC known for a
 * surface and looks for a DIB section in it before falling back to the surface itself.
 */
#include "graphics/draw/CairoBitmapSurface.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CBitmapAdapter.h"
#include "graphics/draw/CCairoBitmap.h"
#include "graphics/draw/DeviceContext.h"
#include "graphics/draw/CairoLibrary.h"
#include "graphics/draw/IBitmap.h"

#include "ws/gdi.h"
#include "ws/paint.h"

namespace Morvo::Graphics
{

namespace
{

// Cairo tells user data apart by the address of the key, not its content, so these must stay
// separate objects.
const cairo_user_data_key_t kMemoryDCKey{};
const cairo_user_data_key_t kSecondMemoryDCKey{};
const cairo_user_data_key_t kSurfaceDCKey{};

struct MemoryDC
{
    ws::DcId dc = nullptr;
    ws::GdiId previous = nullptr;
};

void ReleaseMemoryDC(void* data)
{
    auto* holder = static_cast<MemoryDC*>(data);
    // Putting the previous object back takes the bitmap out of the DC before the DC is deleted.
    ws::select(holder->dc, holder->previous);
    ws::delete_dc(holder->dc);
    delete holder;
}

// A memory DC holding the bitmap; null when it cannot be selected.
MemoryDC* SelectIntoMemoryDC(ws::GdiId bitmap)
{
    ws::DcId dc = ws::memory_dc(nullptr);
    if (!dc)
        return nullptr;
    ws::GdiId previous = ws::select(dc, bitmap);
    if (!previous)
    {
        ws::delete_dc(dc);
        return nullptr;
    }
    return new MemoryDC{dc, previous};
}

cairo_surface_t* SurfaceOnMemoryDC(ws::GdiId bitmap)
{
    MemoryDC* holder = SelectIntoMemoryDC(bitmap);
    if (!holder)
        return nullptr;
    const ws::DcSurface target = ws::dc_surface(holder->dc);
    if (!target.target)
    {
        ReleaseMemoryDC(holder);
        return nullptr;
    }
    // Cairo adds this offset to device coordinates: with an origin of (5, 3), drawing at (0, 0)
    // lands on pixel (5, 3).
    cairo_surface_set_device_offset(target.target, target.device_origin.x, target.device_origin.y);
    // On success the holder belongs to the surface and is freed by its destroy callback. On
    // failure cairo has not taken it, so it is released by hand, after the surface that draws on
    // its DC.
    if (cairo_surface_set_user_data(target.target, &kMemoryDCKey, holder, ReleaseMemoryDC) !=
        CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(target.target);
        ReleaseMemoryDC(holder);
        return nullptr;
    }
    return target.target;
}

cairo_surface_t* SurfaceOnPixels(void* pixels, int bitsPerPixel, int width, int height)
{
    const int format = CairoFormatForBitsPerPixel(bitsPerPixel);
    if (!pixels || format < 0)
        return nullptr;
    const auto cairoFormat = static_cast<cairo_format_t>(format);
    // Cairo uses this memory without copying it, and the rows must be spaced by cairo's own
    // stride. A 1-bit row 40 pixels wide, for example, takes 5 bytes padded to 8.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), cairoFormat, width, height,
        cairo_format_stride_for_width(cairoFormat, width));
    // Cairo reports a failure through an error surface rather than null, so the status has to be
    // checked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

cairo_surface_t* SurfaceForBitmap(const IBitmap& bitmap, bool withDC)
{
    EnsureCairoLibrary();
    auto& mutableBitmap = const_cast<IBitmap&>(bitmap);
    const Core::C2DSize size = bitmap.GetSize();
    cairo_surface_t* surface =
        SurfaceOnPixels(mutableBitmap.GetPixels(), bitmap.GetBitsPerPixel(), size.width, size.height);
    const ws::GdiId handle = bitmap.GetHandle();
    if (surface)
    {
        if (withDC && handle)
            if (MemoryDC* holder = SelectIntoMemoryDC(handle))
            {
                // The DC is stored under two keys: this entry owns it and frees it with the
                // surface, the next one only makes it findable. If the bitmap cannot be selected,
                // the surface is still returned, without a DC.
                cairo_surface_set_user_data(surface, &kSecondMemoryDCKey, holder, ReleaseMemoryDC);
                SetCairoSurfaceDC(surface, holder->dc);
            }
        return surface;
    }
    return handle ? SurfaceOnMemoryDC(handle) : nullptr;
}

} // namespace

int CairoFormatForBitsPerPixel(int bitsPerPixel)
{
    if (bitsPerPixel == 1)
        return CAIRO_FORMAT_A1;
    if (bitsPerPixel == 32)
        return CAIRO_FORMAT_ARGB32;
    // A 24-bit bitmap ends here too: cairo's RGB24 uses four bytes a pixel, which does not fit
    // packed three-byte rows.
    return -1;
}

cairo_surface_t* CairoSurfaceForBitmap(const IBitmap& bitmap)
{
    return SurfaceForBitmap(bitmap, false);
}

cairo_surface_t* CairoSurfaceForBitmapWithDC(const IBitmap& bitmap)
{
    return SurfaceForBitmap(bitmap, true);
}

cairo_surface_t* CairoOpaqueSurfaceForBitmap(const IBitmap& bitmap)
{
    EnsureCairoLibrary();
    if (bitmap.GetBitsPerPixel() != 32)
        return nullptr;
    // The same pixels and access as CairoSurfaceForBitmap's, read as RGB24.
    void* pixels = const_cast<IBitmap&>(bitmap).GetPixels();
    if (!pixels)
        return nullptr;
    const Core::C2DSize size = bitmap.GetSize();
    // RGB24 makes cairo ignore the alpha byte. Both formats use four bytes a pixel, so the ARGB32
    // stride fits: 40 bytes for a width of 10.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, size.width, size.height,
        cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, size.width));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

cairo_surface_t* CairoSurfaceForBitmapHandle(ws::GdiId bitmap)
{
    EnsureCairoLibrary();
    ws::BitmapInfo info;
    if (!bitmap || !ws::bitmap_info(bitmap, info))
        return nullptr;
    // A bitmap with addressable bits is not retried through a memory DC, so depths other than 1
    // and 32 give null here, unlike in SurfaceForBitmap.
    if (info.bits)
        return SurfaceOnPixels(ws::bitmap_bits(bitmap, ws::BitsAccess::write), info.bpp, info.w, info.h);
    return SurfaceOnMemoryDC(bitmap);
}

IBitmap* BitmapForCairoSurface(cairo_surface_t* surface)
{
    EnsureCairoLibrary();
    if (!surface)
        return nullptr;
    switch (cairo_surface_get_type(surface))
    {
    case CAIRO_SURFACE_TYPE_IMAGE:
    case CAIRO_SURFACE_TYPE_QUARTZ:
    case CAIRO_SURFACE_TYPE_WIN32:
    case CAIRO_SURFACE_TYPE_WIN32_PRINTING:
    case CAIRO_SURFACE_TYPE_QUARTZ_IMAGE:
        break;
    default:
        return nullptr;
    }
    // The adapter takes no reference to the surface and depends on the DIB section staying alive,
    // whereas CCairoBitmap below keeps its surface alive itself.
    if (ws::GdiId dib = GetDIBSectionOfDC(GetCairoSurfaceDC(surface)))
        return new CBitmapAdapter(dib);
    return new CCairoBitmap(surface);
}

IBitmap* BitmapForCairoContext(cairo_t* context)
{
    // The target is lent by the context, so it is not destroyed here.
    return context ? BitmapForCairoSurface(cairo_get_target(context)) : nullptr;
}

void SetCairoSurfaceDC(cairo_surface_t* surface, ws::DcId dc)
{
    // Without a destroy callback the surface only remembers the DC, and the caller keeps it alive.
    // A null DC removes the entry.
    cairo_surface_set_user_data(surface, &kSurfaceDCKey, dc, nullptr);
}

ws::DcId GetCairoSurfaceDC(cairo_surface_t* surface)
{
    if (!surface)
        return nullptr;
    if (void* dc = cairo_surface_get_user_data(surface, &ws::dc_surface_key))
        return static_cast<ws::DcId>(dc);
    return GetCairoSurfaceUserDC(surface);
}

ws::DcId GetCairoSurfaceUserDC(cairo_surface_t* surface)
{
    return surface ? static_cast<ws::DcId>(cairo_surface_get_user_data(surface, &kSurfaceDCKey)) : nullptr;
}

ws::DcId GetCairoContextDC(cairo_t* context)
{
    return context ? GetCairoSurfaceDC(cairo_get_target(context)) : nullptr;
}

} // namespace Morvo::Graphics
