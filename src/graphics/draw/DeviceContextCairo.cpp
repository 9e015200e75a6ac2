/*
 * Makes cairo contexts that draw on a device context's target, and narrows cairo clips to window
 * system regions. Creation first tries the pixels of the selected bitmap and then the window
 * system's surface, and both ways end in the same finishing step. The viewport origin moves from
 * the DC into the new context, so a second context made on the same DC starts at (0, 0) unless the
 * caller sets the origin again.
 */
#include "graphics/draw/DeviceContextCairo.h"

#include "graphics/draw/CAdaptedCairoSurface.h"
#include "graphics/draw/CairoBitmapSurface.h"
#include "graphics/draw/CairoLibrary.h"

#include "ws/gdi.h"
#include "ws/paint.h"

#include <vector>

namespace Morvo::Graphics
{

namespace
{

void ClipToRects(const std::vector<ws::Rect>& rects, cairo_t* context)
{
    // Clipping with an empty path would shut out all drawing, so no rectangles means no change.
    if (rects.empty())
        return;
    cairo_new_path(context);
    for (const ws::Rect& r : rects)
        cairo_rectangle(context, r.left, r.top, r.right - r.left, r.bottom - r.top);
    // Intersects the union of the rectangles with the clip already set, and uses up the path.
    cairo_clip(context);
}

// The DC's origin goes into the context; the DC keeps (0, 0).
cairo_t* FinishContext(ws::DcId dc, cairo_t* context, const ws::Point& origin)
{
    // The clip rectangles are device pixels, so they go in before the translation, which would
    // shift them by the origin.
    ClipContextToDCClip(dc, context);
    cairo_translate(context, origin.x, origin.y);
    return context;
}

// On the pixels of a selected top-down DIB section of 1 or 32 bits. A
// bottom-up section would come out upside down, so it takes the other way.
cairo_t* DirectContext(ws::DcId dc)
{
    ws::BitmapInfo info;
    const ws::GdiId bitmap = ws::current(dc, ws::GdiKind::bitmap);
    if (!bitmap || !ws::bitmap_info(bitmap, info) || !info.bits || !info.top_down)
        return nullptr;
    const int format = CairoFormatForBitsPerPixel(info.bpp);
    if (format < 0)
        return nullptr;
    const auto cairoFormat = static_cast<cairo_format_t>(format);
    // The surface borrows the bitmap's memory, so the bitmap must outlive the context. Rows are
    // padded to 4 bytes: 33 pixels of 1 bit take 8 bytes.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(info.bits), cairoFormat, info.w, info.h,
                                            cairo_format_stride_for_width(cairoFormat, info.w));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    SetCairoSurfaceDC(surface, dc);
    cairo_t* context = cairo_create(surface);
    // The context holds its own reference, so only the local one goes.
    cairo_surface_destroy(surface);
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(context);
        return nullptr;
    }
    // The origin is reset only once nothing can fail, so after a null the fallback still finds it
    // on the DC.
    return FinishContext(dc, context, ws::set_viewport_origin(dc, ws::Point{0, 0}));
}

cairo_t* SurfaceContext(ws::DcId dc)
{
    const ws::Point origin = ws::set_viewport_origin(dc, ws::Point{0, 0});
    const ws::DcSurface target = ws::dc_surface(dc);
    cairo_t* context = nullptr;
    if (target.target)
    {
        cairo_surface_set_device_offset(target.target, target.device_origin.x, target.device_origin.y);
        context = cairo_create(target.target);
        // Given up whether or not the context came out well; a good context keeps the target
        // alive.
        cairo_surface_destroy(target.target);
        if (cairo_status(context) != CAIRO_STATUS_SUCCESS)
        {
            cairo_destroy(context);
            context = nullptr;
        }
    }
    if (!context)
    {
        // Nothing drawn: the DC keeps its origin.
        ws::set_viewport_origin(dc, origin);
        return nullptr;
    }
    return FinishContext(dc, context, origin);
}

} // namespace

cairo_t* CreateCairoContextForDC(ws::DcId dc)
{
    EnsureCairoLibrary();
    if (!dc)
        return nullptr;
    if (cairo_t* context = DirectContext(dc))
        return context;
    return SurfaceContext(dc);
}

void ClipContextToDCClip(ws::DcId dc, cairo_t* context)
{
    const ws::GdiId region = ws::rect_region(ws::Rect{0, 0, 0, 0});
    if (!region)
        return;
    // With any other result the context's clip stays as it is; the scratch region is deleted
    // either way.
    if (ws::clip_region(dc, region) == 1)
        ClipContextToRegion(region, context);
    ws::delete_object(region);
}

void ClipContextToRegion(ws::GdiId region, cairo_t* context)
{
    if (region && context)
        ClipToRects(ws::rects(region), context);
}

void ClipContextToUpdateRegion(ws::WindowId window, cairo_t* context)
{
    if (context)
        ClipToRects(ws::update_rects(window), context);
}

IAdaptedDrawSurface* CreateAdaptedSurface(ws::DcId dc, void*, void*)
{
    cairo_t* context = CreateCairoContextForDC(dc);
    if (!context)
        return nullptr;
    auto* surface = new CAdaptedCairoSurface(context, dc);
    // Drops the creator's reference, so the surface lives on the one it holds itself.
    cairo_destroy(context);
    return surface;
}

} // namespace Morvo::Graphics
