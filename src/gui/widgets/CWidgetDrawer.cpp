/*
 * Draws a widget into a device context, blending it when it is translucent. Draw prints the widget
 * into a cached bitmap and blends that onto the target, unless the widget is opaque or applies its
 * opacity itself. A listener on the widget's opacity event frees the bitmap once it is no longer
 * needed.
 */
#include "gui/widgets/CWidgetDrawer.h"

#include "gui/widgets/CWidgetBase.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/draw/DeviceContextCairo.h"
#include "graphics/draw/DrawFunctions.h"
#include "graphics/draw/IAdaptedDrawSurface.h"

#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/queue.h"
#include "ws/window.h"

namespace Morvo::GUI
{

namespace
{

// Prints through a memory DC holding the buffer, clipped as the target is.
bool PrintInto(CWidgetBase& widget, Graphics::CDIBBitmap& buffer, ws::DcId dc)
{
    const ws::DcId memory = ws::memory_dc(dc);
    if (!memory)
        return false;
    const ws::GdiId previous = ws::select(memory, buffer.GetHandle());
    if (!previous)
    {
        ws::delete_dc(memory);
        return false;
    }
    if (const ws::GdiId clip = ws::rect_region(ws::Rect{0, 0, 0, 0}))
    {
        if (ws::clip_region(dc, clip) == 1)
        {
            const ws::Point origin = ws::viewport_origin(dc);
            // The region is shifted by the target's viewport origin to suit the memory DC: with an
            // origin of (30, 20), a clip from (30, 20) to (80, 60) becomes (0, 0) to (50, 40).
            ws::offset(clip, ws::Point{-origin.x, -origin.y});
            ws::select_clip(memory, clip, ws::Combine::copy);
        }
        ws::delete_object(clip);
    }
    widget.Print(memory);
    // The buffer is taken out of the DC before the DC goes, as the bitmap outlives this call.
    ws::select(memory, previous);
    ws::delete_dc(memory);
    return true;
}

} // namespace

CWidgetDrawer::CWidgetDrawer(CWidgetBase& widget) : m_widget(widget)
{
    m_widget.GetOpacityChangedEvent().AddListener(m_onOpacityChanged);
}

CWidgetDrawer::~CWidgetDrawer()
{
    m_widget.GetOpacityChangedEvent().RemoveListener(&m_onOpacityChanged);
}

void CWidgetDrawer::Draw(ws::DcId dc)
{
    if (!dc || !m_widget.IsShown())
        return;
    const ws::Rect outer = ws::window_rect(m_widget.GetHandle());
    const Core::C2DSize size(outer.right - outer.left, outer.bottom - outer.top);
    const int level = ws::save(dc);
    ws::intersect_clip(dc, ws::Rect{0, 0, size.width, size.height});
    // Rounded to the nearest step: 0.5 gives 128, and 0.999 gives 255, which counts as opaque.
    const int alpha = int(m_widget.GetOpacity() * 255 + 0.5);
    bool drawn = false;
    if (alpha != 255 && !m_widget.AppliesOpacity())
    {
        if (m_buffer && m_buffer->GetSize() != size)
            m_buffer.reset();
        if (!m_buffer)
            m_buffer = std::make_unique<Graphics::CDIBBitmap>(size, 32);
        if (m_buffer->GetHandle())
        {
            // The bitmap is reused between calls of the same size, so the last picture has to be
            // wiped.
            m_buffer->Clear();
            if (PrintInto(m_widget, *m_buffer, dc))
                if (std::unique_ptr<Graphics::IAdaptedDrawSurface> surface{
                        Graphics::CreateAdaptedSurface(dc)})
                {
                    Graphics::DrawBitmapWithAlpha(surface.get(), *m_buffer, Core::C2DPoint(0, 0),
                                                  Core::C2DPoint(0, 0), size, alpha);
                    surface->ReleaseDeviceContext();
                    drawn = true;
                }
        }
        else
            m_buffer.reset();
    }
    // Opaque, or no way to blend: printed as it is.
    if (!drawn)
        m_widget.Print(dc);
    ws::restore(dc, level);
}

bool CWidgetDrawer::HitTest(const Core::C2DPoint& point)
{
    const ws::WindowId window = m_widget.GetHandle();
    if (!window)
        return false;
    // The casts keep the low 16 bits of each coordinate, so a negative x cannot spill into y: (-1,
    // 2) packs to 0x2FFFF.
    const auto packed = intptr_t(uint16_t(point.x) | uint32_t(uint16_t(point.y)) << 16);
    const intptr_t answer = ws::send(window, ws::msg::nc_hit_test, 0, packed).value;
    return answer != ws::ht::error && answer != ws::ht::transparent && answer != ws::ht::nowhere;
}

void CWidgetDrawer::OnOpacityChanged()
{
    if (m_widget.GetOpacity() == 1.0)
        m_buffer.reset();
}

} // namespace Morvo::GUI
