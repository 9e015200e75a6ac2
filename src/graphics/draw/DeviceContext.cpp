/*
 * Small free functions over window-system DCs: state, clipping, bitmap copies and lookup of the
 * selected bitmap. Copies go through a temporary memory DC, and the bitmap is deselected again
 * before that DC is deleted.
 */
#include "graphics/draw/DeviceContext.h"

#include "ws/gdi.h"
#include "ws/paint.h"

namespace Morvo::Graphics
{

namespace
{

// Turns a size into far edges: (10, 20) with 30 by 40 gives right 40 and bottom 60.
ws::Rect ToRect(const Core::C2DPoint& at, const Core::C2DSize& size)
{
    return ws::Rect{at.x, at.y, at.x + size.width, at.y + size.height};
}

// The DC's bitmap and whether it has pixel memory.
ws::GdiId SelectedBitmap(ws::DcId dc, bool& isDIB)
{
    isDIB = false;
    ws::GdiId bitmap = ws::current(dc, ws::GdiKind::bitmap);
    ws::BitmapInfo info;
    if (!bitmap || !ws::bitmap_info(bitmap, info))
        return nullptr;
    isDIB = info.bits != nullptr;
    return bitmap;
}

} // namespace

void SaveDeviceContext(ws::DcId dc)
{
    ws::save(dc);
}

void RestoreDeviceContext(ws::DcId dc)
{
    // -1 stands for the most recent save, so nested saves unwind in reverse order.
    ws::restore(dc, -1);
}

void OffsetViewport(ws::DcId dc, int dx, int dy)
{
    ws::offset_viewport_origin(dc, ws::Point{dx, dy});
}

void IntersectClipRectangle(ws::DcId dc, const Core::C2DRectangle& r)
{
    ws::intersect_clip(dc, ws::Rect{r.x, r.y, r.x + r.width, r.y + r.height});
}

void BlitBitmap(ws::DcId dc, ws::GdiId bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                const Core::C2DSize& size)
{
    ws::DcId memory = ws::memory_dc(dc);
    ws::GdiId previous = ws::select(memory, bitmap);
    ws::blit(dc, ToRect(destination, size), memory, ws::Point{source.x, source.y});
    ws::select(memory, previous);
    ws::delete_dc(memory);
}

void AlphaBlendBitmap(ws::DcId dc, ws::GdiId bitmap, const Core::C2DPoint& source,
                      const Core::C2DPoint& destination, const Core::C2DSize& size, uint8_t alpha)
{
    if (!dc)
        return;
    ws::DcId memory = ws::memory_dc(dc);
    ws::GdiId previous = ws::select(memory, bitmap);
    ws::BitmapInfo info;
    // Only 32-bit bitmaps have an alpha byte to blend by; others use the constant alpha alone.
    const bool perPixel = ws::bitmap_info(bitmap, info) && info.bpp == 32;
    ws::alpha_blend(dc, ToRect(destination, size), memory, ToRect(source, size), alpha, perPixel);
    ws::select(memory, previous);
    ws::delete_dc(memory);
}

void ReleaseOrDeleteDC(ws::DcId dc)
{
    if (!dc)
        return;
    // A DC that belongs to a window is given back to it; one without a window is deleted.
    if (ws::WindowId window = ws::dc_window(dc))
        ws::release_dc(window, dc);
    else
        ws::delete_dc(dc);
}

bool IsRegionEmpty(ws::GdiId region)
{
    ws::Rect box;
    // A region that cannot be measured counts as empty.
    if (ws::box(region, box) == ws::region_type::error)
        return true;
    return box.right <= box.left || box.bottom <= box.top;
}

void DeleteGDIObject(ws::GdiId object)
{
    if (object)
        ws::delete_object(object);
}

ws::GdiId GetDIBSectionOfDC(ws::DcId dc)
{
    bool isDIB = false;
    ws::GdiId bitmap = SelectedBitmap(dc, isDIB);
    // Null both for no bitmap and for one without pixel memory; GetDeviceBitmapOfDC returns the
    // latter.
    return isDIB ? bitmap : nullptr;
}

ws::GdiId GetDeviceBitmapOfDC(ws::DcId dc)
{
    bool isDIB = false;
    ws::GdiId bitmap = SelectedBitmap(dc, isDIB);
    return isDIB ? nullptr : bitmap;
}

} // namespace Morvo::Graphics
