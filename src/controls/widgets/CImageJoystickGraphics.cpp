/*
 * Draws a joystick handle at the place two viewers' positions give and repaints it when they move.
 * The corner is computed afresh for each draw and hit test; m_lastHandle only remembers where the
 * handle was last seen, so that a move can invalidate the place it leaves. Changes of position or
 * size repaint just the old and new rectangles, while changes of state, image or margin repaint
 * everything.
 */
#include "controls/widgets/CImageJoystickGraphics.h"

#include "controls/controllers/IParamViewer.h"
#include "controls/drawers/GraphicsInvalidation.h"

#include "graphics/draw/DrawFunctions.h"
#include "graphics/draw/IDrawSurface.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

constexpr float kHitThreshold = 0.2f;

} // namespace

CImageJoystickGraphics::CImageJoystickGraphics(const Core::TIConstValue<PushableWidget::EStateValue>& state,
                                               const Controls::IParamViewer& x,
                                               const Controls::IParamViewer& y)
    : m_state(state), m_x(x), m_y(y)
{
    m_catalog.SetCount(kImagesCount);
    // The events report only later changes, so the first move needs a starting corner to
    // invalidate from.
    m_lastHandle = GetHandlePosition();
    m_x.GetPositionChangedEvent()->AddListener(m_positionListener);
    m_y.GetPositionChangedEvent()->AddListener(m_positionListener);
    GetSizeChangedEvent()->AddListener(m_positionListener);
    m_state.GetValueChangedEvent()->AddListener(m_stateListener);
}

CImageJoystickGraphics::~CImageJoystickGraphics()
{
    // Viewers and state outlive this object and would go on calling the commands, which are
    // members here.
    m_x.GetPositionChangedEvent()->RemoveListener(&m_positionListener);
    m_y.GetPositionChangedEvent()->RemoveListener(&m_positionListener);
    GetSizeChangedEvent()->RemoveListener(&m_positionListener);
    m_state.GetValueChangedEvent()->RemoveListener(&m_stateListener);
}

void CImageJoystickGraphics::SetNormalImage(int index, const Graphics::ISharedBitmap& image,
                                            const Graphics::ISharedBitmap* mask)
{
    m_catalog.SetNormalImage(index, image, mask);
    // The handle's size may have changed with entry 1.
    m_lastHandle = GetHandlePosition();
    InvalidateAll();
}

void CImageJoystickGraphics::SetAlphaImage(int index, const Graphics::ISharedBitmap& image,
                                           const Graphics::ISharedBitmap* mask, int alpha)
{
    m_catalog.SetAlphaImage(index, image, mask, alpha);
    m_lastHandle = GetHandlePosition();
    InvalidateAll();
}

void CImageJoystickGraphics::SetHorizontalMargin(int margin)
{
    // An unchanged margin returns early, so listeners hear only real changes.
    if (margin == m_horizontalMargin)
        return;
    m_horizontalMargin = margin;
    // Refreshed before the notification, so a listener that moves a position starts from a current
    // corner.
    m_lastHandle = GetHandlePosition();
    m_marginsChanged.Notify();
    InvalidateAll();
}

void CImageJoystickGraphics::SetVerticalMargin(int margin)
{
    if (margin == m_verticalMargin)
        return;
    m_verticalMargin = margin;
    m_lastHandle = GetHandlePosition();
    m_marginsChanged.Notify();
    InvalidateAll();
}

Core::C2DPoint CImageJoystickGraphics::GetHandlePosition() const
{
    const Core::C2DSize size = GetSize();
    const Core::C2DSize handle = m_catalog.GetImageSize(PushableWidget::kNormal);
    const int mx = m_horizontalMargin;
    const int my = m_verticalMargin;
    const double px = m_x.GetPosition();
    const double py = m_y.GetPosition();
    // The position scales the travel between the margins, and half the handle is taken off to
    // centre it. With width 100, margin 10, a 20 wide handle and px 0.5, x is int(40.5) + 10 - 10
    // = 40, which puts the centre at 50. The y term uses 1 - py because y grows downwards.
    return {int(px * (size.width - 2 * mx) + 0.5) + mx - handle.width / 2,
            int((1.0 - py) * (size.height - 2 * my) + 0.5) + my - handle.height / 2};
}

Core::C2DRectangle CImageJoystickGraphics::HandleAt(const Core::C2DPoint& position) const
{
    return {position, m_catalog.GetImageSize(PushableWidget::kNormal)};
}

// Also runs on a size change, since the travel depends on the size.
void CImageJoystickGraphics::OnPositionChanged()
{
    const Core::C2DPoint now = GetHandlePosition();
    auto& notifier = Graphics::InvalidateNotifierOf(*this);
    // The old place must be repainted to erase the handle, the new one to show it; m_lastHandle
    // moves on only after both.
    notifier.Notify(HandleAt(m_lastHandle));
    notifier.Notify(HandleAt(now));
    m_lastHandle = now;
}

void CImageJoystickGraphics::Draw(Graphics::IDrawSurface* surface)
{
    surface->SaveState();
    const Core::C2DPoint at = GetHandlePosition();
    // Images of other states may be larger than the normal one; the clip keeps them inside the
    // rectangle that OnPositionChanged invalidates. The save and restore around it keep the clip
    // from later drawing.
    Graphics::ClipToRectangle(surface, HandleAt(at));
    m_catalog.Draw(m_state.GetValue(), surface, at, m_opacity);
    surface->RestoreState();
}

bool CImageJoystickGraphics::HitTest(const Core::C2DPoint& point) const
{
    // Uses the same state entry and corner as Draw, so the mouse meets the handle where it is
    // painted.
    return m_catalog.HitTest(m_state.GetValue(), point, kHitThreshold, GetHandlePosition());
}

bool CImageJoystickGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

} // namespace Morvo::DataModel::GUIWidgets
