/*
 * Paints a widget's window together with whatever shows through a transparent widget. OnPaint
 * collects the update region, has DrawWithBackground draw into the paint DC or an offscreen
 * buffer, and copies the buffer to the window. DrawWithBackground climbs to the parent first, then
 * draws the siblings below through DrawWidgetTree, and the widget itself last. In the buffered
 * modes m_pending is the part of the buffer still to be drawn: OnMoveOrSize sets it to the whole
 * area on a size, and OnPaint cuts away what it has redrawn.
 */
#include "gui/widgets/CWidget.h"

#include "gui/widgets/CWidgetAdapter.h"
#include "gui/widgets/CWidgetIterator.h"
#include "gui/widgets/WindowFunctions.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/CBitmap.h"
#include "graphics/draw/COffscreen.h"
#include "graphics/draw/CSimple2DRegion.h"
#include "graphics/draw/DeviceContext.h"
#include "graphics/draw/DeviceContextCairo.h"
#include "graphics/draw/IAdaptedDrawSurface.h"

#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/paint.h"
#include "ws/window.h"

#include <memory>

namespace Morvo::GUI
{

namespace
{

using Graphics::CSimple2DRegion;
using Graphics::ISimple2DRegion;

// Intersects the DC's clip with the region given in logical coordinates.
void ApplyClipRegion(ws::DcId dc, ws::GdiId region)
{
    // The clip is taken in device units, so the region is shifted by the viewport origin and
    // shifted back afterwards, because the caller goes on using it. With an origin of (10, 20), a
    // 5 x 5 region at (0, 0) clips to the device area from (10, 20) to (15, 25).
    const ws::Point origin = ws::viewport_origin(dc);
    ws::offset(region, origin);
    ws::select_clip(dc, region, ws::Combine::and_);
    ws::offset(region, ws::Point{-origin.x, -origin.y});
}

// The part of the region inside the child, in the child's coordinates.
std::unique_ptr<ISimple2DRegion> PartIn(const ISimple2DRegion& region, IWidget& child)
{
    const Core::C2DPoint at = child.GetPosition();
    std::unique_ptr<ISimple2DRegion> part(region.Clone());
    // A region point (30, 40) over a child at (20, 10) becomes (10, 30). The cut to the child's
    // size then leaves an empty region when the two don't touch, which callers use to skip the
    // child.
    part->Offset(Core::C2DPoint(-at.x, -at.y));
    const Core::C2DSize size = child.GetSize();
    part->IntersectRect(Core::C2DRectangle(0, 0, size.width, size.height));
    return part;
}

void DrawShifted(IWidget& child, ws::DcId dc, const ISimple2DRegion& part)
{
    const Core::C2DPoint at = child.GetPosition();
    ws::save(dc);
    // The offset adds to the origin already set, so nested children add up their positions; the
    // restore takes back this one step.
    ws::offset_viewport_origin(dc, ws::Point{at.x, at.y});
    CWidget::DrawWidgetTree(child, dc, part);
    ws::restore(dc, -1);
}

void DrawOwn(IWidget& widget, ws::DcId dc)
{
    // A widget not built on CWidgetBase has no drawer to ask and adds nothing here.
    if (auto* base = dynamic_cast<CWidgetBase*>(&widget))
        base->GetWidgetDrawer().Draw(dc);
}

} // namespace

void CWidget::Print(ws::DcId dc)
{
    Graphics::I2DGraphics* graphics = GetDrawer();
    if (!graphics)
    {
        CWidgetBase::Print(dc);
        return;
    }
    // When the graphics does not accept the widget's opacity, it is drawn fully opaque.
    if (!graphics->SetOpacity(GetOpacity()))
        graphics->SetOpacity(1.0);
    std::unique_ptr<Graphics::IAdaptedDrawSurface> surface(Graphics::CreateAdaptedSurface(dc));
    if (!surface)
        return;
    graphics->Draw(surface.get());
    surface->ReleaseDeviceContext();
}

void CWidget::DrawWithBackground(IWidget& widget, ws::DcId dc, const ISimple2DRegion& region)
{
    const ws::WindowId window = widget.GetHandle();
    // Only a transparent child window needs what lies beneath it. A null parent ends the climb, so
    // an opaque ancestor is the last one drawn from.
    IWidget* parent = widget.IsTransparent() && IsChildWindow(window)
                          ? LookupOrCreateWidget(GetParentIfChild(window))
                          : nullptr;
    if (parent)
    {
        const Core::C2DPoint at = widget.GetPosition();
        ws::save(dc);
        // The origin moves back by the widget's position and the region forward by it, so both
        // still mean the same pixels in the parent's coordinates. For a widget at (20, 10), its
        // own (0, 0) is the parent's (20, 10).
        ws::offset_viewport_origin(dc, ws::Point{-at.x, -at.y});
        std::unique_ptr<ISimple2DRegion> inParent(region.Clone());
        inParent->Offset(at);
        DrawWithBackground(*parent, dc, *inParent);
        CWidgetIterator siblings(parent);
        for (siblings.Last(); !siblings.IsDone(); siblings.Previous())
        {
            IWidget* sibling = siblings.GetCurrent();
            // The walk goes from the bottom up and stops at the widget, since siblings above it
            // are not part of its background. Comparing handles also stops it when another object
            // stands for the same window.
            if (sibling == &widget || sibling->GetHandle() == window)
                break;
            if (!sibling->IsShown())
                continue;
            std::unique_ptr<ISimple2DRegion> part = PartIn(*inParent, *sibling);
            if (!part->IsEmpty())
                DrawShifted(*sibling, dc, *part);
        }
        ws::restore(dc, -1);
    }
    DrawOwn(widget, dc);
}

void CWidget::DrawWidgetTree(IWidget& widget, ws::DcId dc, const ISimple2DRegion& region)
{
    // The widget goes first and its children from the bottom up, so that higher ones cover lower
    // ones. Transparent children need no climb to the parent here, as their background is already
    // on the DC.
    DrawOwn(widget, dc);
    CWidgetIterator children(&widget);
    for (children.Last(); !children.IsDone(); children.Previous())
    {
        IWidget* child = children.GetCurrent();
        if (!child->IsShown())
            continue;
        std::unique_ptr<ISimple2DRegion> part = PartIn(region, *child);
        if (!part->IsEmpty())
            DrawShifted(*child, dc, *part);
    }
}

void CWidget::PrepareOffscreen(const Core::C2DSize& size)
{
    // No bitmap is made for an empty area. With a size of 0 x 40 a buffer of another size is
    // dropped and none replaces it.
    const bool hasArea = size.width != 0 && size.height != 0;
    switch (m_offscreenMode)
    {
    case kDeviceOffscreen:
        m_dibBuffer.reset();
        // A buffer of the right size is kept with its content, which is what lets OnPaint redraw
        // only the pending part.
        if (m_deviceBuffer && m_deviceBuffer->GetSize() != size)
            m_deviceBuffer.reset();
        if (!m_deviceBuffer && hasArea)
        {
            // The window's DC is only borrowed while the bitmap is made, and the surface must let
            // go of it before it is released.
            const ws::DcId dc = ws::window_dc(m_window);
            std::unique_ptr<Graphics::IAdaptedDrawSurface> surface(Graphics::CreateAdaptedSurface(dc));
            m_deviceBuffer = std::make_unique<Graphics::CDDBOffscreen>(size, surface.get());
            if (surface)
                surface->ReleaseDeviceContext();
            surface.reset();
            ws::release_dc(m_window, dc);
            // A buffer without a bitmap is dropped, so that a non-null pointer is enough of a test
            // in OnPaint.
            if (!m_deviceBuffer->GetHandle())
                m_deviceBuffer.reset();
        }
        return;
    case kDIBOffscreen:
        m_deviceBuffer.reset();
        if (m_dibBuffer && m_dibBuffer->GetSize() != size)
            m_dibBuffer.reset();
        if (!m_dibBuffer && hasArea)
        {
            m_dibBuffer = std::make_unique<Graphics::CDIBBitmap>(size, 24);
            if (!m_dibBuffer->GetHandle())
                m_dibBuffer.reset();
        }
        return;
    default:
        ReleaseBuffers();
        DeletePending();
        return;
    }
}

void CWidget::OnPaint(INativeEvent&)
{
    CSimple2DRegion update(Core::C2DRectangle(0, 0, 0, 0));
    // The rectangles are read before begin_paint, which takes the window's update area with it.
    for (const ws::Rect& r : ws::update_rects(m_window))
    {
        const ws::GdiId part = ws::rect_region(r);
        ws::combine(update.GetHandle(), update.GetHandle(), part, ws::Combine::or_);
        ws::delete_object(part);
    }
    const ws::PaintInfo paint = ws::begin_paint(m_window);
    update.IntersectRect(Core::C2DRectangle(paint.box.left, paint.box.top, paint.box.right - paint.box.left,
                                            paint.box.bottom - paint.box.top));
    // Each way out after begin_paint goes through end_paint, which must be paired with it.
    if (!paint.dc || update.IsEmpty())
    {
        ws::end_paint(m_window, paint);
        return;
    }
    if (m_offscreenMode == kNoOffscreen)
    {
        ws::save(paint.dc);
        ApplyClipRegion(paint.dc, update.GetHandle());
        DrawWithBackground(*this, paint.dc, update);
        ws::restore(paint.dc, -1);
        ws::end_paint(m_window, paint);
        return;
    }

    PrepareOffscreen(GetClientSize());
    // PrepareOffscreen leaves at most one of the two buffers. With neither, the target stays the
    // paint DC.
    const ws::GdiId buffer = m_dibBuffer      ? m_dibBuffer->GetHandle()
                             : m_deviceBuffer ? m_deviceBuffer->GetHandle()
                                              : nullptr;
    ws::DcId target = paint.dc;
    ws::GdiId previous = nullptr;
    if (buffer)
    {
        target = ws::memory_dc(paint.dc);
        previous = ws::select(target, buffer);
    }
    // Only the overlap of the update and pending regions is drawn; the rest of the update comes
    // from the buffer as it is. If the update covers x 0 to 50 and the pending region x 40 to 100,
    // only 40 to 50 is drawn and 50 to 100 stays pending.
    if (m_pending)
    {
        CSimple2DRegion common(Core::C2DRectangle(0, 0, 0, 0));
        ws::combine(common.GetHandle(), update.GetHandle(), m_pending, ws::Combine::and_);
        if (!common.IsEmpty())
        {
            ws::save(target);
            ApplyClipRegion(target, common.GetHandle());
            DrawWithBackground(*this, target, common);
            ws::restore(target, -1);
        }
        ws::combine(m_pending, m_pending, common.GetHandle(), ws::Combine::diff);
        if (Graphics::IsRegionEmpty(m_pending))
            DeletePending();
    }
    if (buffer)
    {
        // The DIB rectangle by rectangle; the device bitmap whole, clipped
        // to the update area by the paint DC.
        if (m_dibBuffer)
            for (const ws::Rect& r : ws::rects(update.GetHandle()))
                ws::blit(paint.dc, r, target, ws::Point{r.left, r.top});
        else
        {
            const Core::C2DSize size = m_deviceBuffer->GetSize();
            ws::blit(paint.dc, ws::Rect{0, 0, size.width, size.height}, target, ws::Point{0, 0});
        }
        // The first bitmap goes back in before the memory DC is deleted, since the buffer outlives
        // that DC.
        ws::select(target, previous);
        ws::delete_dc(target);
    }
    ws::end_paint(m_window, paint);
}

void CWidget::OnMoveOrSize(INativeEvent& native)
{
    const bool shownChild = IsChildWindow(m_window) && IsShown();
    const Core::C2DSize current = GetSize();
    const Core::C2DPoint position = GetPosition();
    if (native.GetMessage() == ws::msg::move)
    {
        if (shownChild)
        {
            // Both the new and the old place are invalidated, the old one in the widget's present
            // coordinates. After a move from (10, 10) to (30, 10) it starts at (-20, 0).
            Invalidate(Core::C2DRectangle(0, 0, current.width, current.height));
            Invalidate(Core::C2DRectangle(m_cached.x - position.x, m_cached.y - position.y, current.width,
                                          current.height));
        }
    }
    else
    {
        const ws::Point packed = ws::unpack_point(native.GetLParam());
        const Core::C2DSize size(packed.x, packed.y);
        if (Graphics::I2DGraphics* graphics = GetDrawer())
            graphics->SetSize(size);
        if (m_offscreenMode != kNoOffscreen)
        {
            // The buffer will be made anew at the new size, so nothing drawn before counts and the
            // whole area becomes pending.
            DeletePending();
            m_pending = ws::rect_region(ws::Rect{0, 0, size.width, size.height});
        }
        if (shownChild)
        {
            Invalidate(Core::C2DRectangle(0, 0, size.width, size.height));
            Invalidate(Core::C2DRectangle(0, 0, m_cached.width, m_cached.height));
            const ws::WindowId parent = ws::parent(m_window);
            // m_cached is still the former rectangle, in the parent's coordinates. The property is
            // tested first so that a parent without a widget is not given one just for this.
            if (GetWidgetFromProperty(parent))
                if (IWidget* parentWidget = LookupOrCreateWidget(parent))
                    parentWidget->Invalidate(m_cached);
        }
    }
    // Stored last, because the steps above compare with the former rectangle.
    m_cached = Core::C2DRectangle(position.x, position.y, current.width, current.height);
}

bool CCustomWidget::Create(IWidget* parent)
{
    return CreateChild(parent, true, m_doubleClicks, 0);
}

} // namespace Morvo::GUI
