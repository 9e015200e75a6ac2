/*
 * Adapts an ICustomWidget to the light widget system by passing drawing, mouse and keyboard calls
 * to the widget's optional parts. The graphics, mouse and keyboard adapters hold the wrapper's
 * delegate pointer and fetch their part again on each call, so a null widget or an absent part is
 * handled at the point of use. Mouse and key events the widget does not consume go on to the
 * ordinary handling. The constructor hooks the adapters up and the destructor unhooks them.
 */
#include "elements/CCustomWidgetWrapper.h"

#include "graphics/draw/IDrawSurface.h"

#include <algorithm>

namespace Morvo::AppEngine
{

void CCustomWidgetGraphics::Draw(Graphics::IDrawSurface* surface)
{
    ICustomWidgetGraphics* part = m_delegate ? m_delegate->GetGraphicsPart() : nullptr;
    if (!part || !surface)
        return;
    part->Draw(surface->GetInterface(Graphics::DeviceContextTypeId));
}

bool CCustomWidgetGraphics::HitTest(const Core::C2DPoint& point) const
{
    ICustomWidgetGraphics* part = m_delegate ? m_delegate->GetGraphicsPart() : nullptr;
    return part && part->HitTest(point.x, point.y);
}

bool CCustomWidgetGraphics::HasTransparency() const
{
    ICustomWidgetGraphics* part = m_delegate ? m_delegate->GetGraphicsPart() : nullptr;
    // Draw paints nothing without a part, so the area has to count as transparent.
    return !part || part->IsTransparent();
}

void CCustomWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    if (ICustomWidgetGraphics* part = m_delegate ? m_delegate->GetGraphicsPart() : nullptr)
    {
        // The part gets sizes clamped at zero, while the base keeps the size as given: -1 by 40
        // reaches the part as 0 by 40 and the base as -1 by 40.
        part->SetWidth(std::max(size.width, 0));
        part->SetHeight(std::max(size.height, 0));
    }
    C2DGraphicsBase::SetSize(size);
}

// A true result from the widget's mouse part consumes the event. On false, or with no mouse part,
// the event goes to the handler from GetHandler, if there is one.
template <class E>
void CCustomWidgetMouseHandler::Dispatch(bool (ICustomWidgetMouse::*part)(E&),
                                         void (GUI::IMouseTarget::*fallback)(E&), E& event)
{
    if (ICustomWidgetMouse* mouse = m_delegate ? m_delegate->GetMousePart() : nullptr)
        if ((mouse->*part)(event))
            return;
    if (GUI::IMouseTarget* handler = GetHandler())
        (handler->*fallback)(event);
}

// Event must be the parameter type of the named method on both interfaces, or the member pointers
// will not match Dispatch. That is why leave and wheel events name their own types below.
#define MORVO_CUSTOM_MOUSE(Name, Event)                                                                      \
    void CCustomWidgetMouseHandler::Name(GUI::Event& event)                                                  \
    {                                                                                                        \
        Dispatch<GUI::Event>(&ICustomWidgetMouse::Name, &GUI::IMouseTarget::Name, event);                    \
    }
MORVO_CUSTOM_MOUSE(OnLeftButtonDown, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnLeftButtonUp, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnLeftClick, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnLeftDoubleClick, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnRightButtonDown, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnRightButtonUp, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnRightClick, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnRightDoubleClick, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnMouseEnter, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnMouseMove, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnMouseHover, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnMouseLeave, IEvent)
MORVO_CUSTOM_MOUSE(OnMouseDrag, IMouseEvent)
MORVO_CUSTOM_MOUSE(OnMouseWheel, IMouseWheelEvent)
#undef MORVO_CUSTOM_MOUSE

void CCustomWidgetKeyboardHandler::OnKeyDown(GUI::IKeyEvent& event)
{
    ICustomWidgetKeyboard* keys = m_delegate ? m_delegate->GetKeyboardPart() : nullptr;
    // The base runs when there is no keyboard part or the part returns false, so a key is handled
    // by one side or passed on, as with the mouse.
    if (!keys || !keys->OnKeyDown(event))
        CKeyboardTarget::OnKeyDown(event);
}

void CCustomWidgetKeyboardHandler::OnKeyUp(GUI::IKeyEvent& event)
{
    ICustomWidgetKeyboard* keys = m_delegate ? m_delegate->GetKeyboardPart() : nullptr;
    if (!keys || !keys->OnKeyUp(event))
        CKeyboardTarget::OnKeyUp(event);
}

bool CCustomWidgetKeyboardHandler::WantsKey(GUI::IKeyEvent& event)
{
    ICustomWidgetKeyboard* keys = m_delegate ? m_delegate->GetKeyboardPart() : nullptr;
    // Unlike in OnKeyDown, an existing part has the final say: its false is returned without
    // asking the base.
    return keys ? keys->WantsKey(event) : CKeyboardTarget::WantsKey(event);
}

void CCustomWidgetKeyboardHandler::OnSetFocus(GUI::IEvent& event)
{
    // Focus changes cannot be consumed: the part is told first, then the base runs in every case.
    if (ICustomWidgetKeyboard* keys = m_delegate ? m_delegate->GetKeyboardPart() : nullptr)
        keys->OnSetFocus();
    CKeyboardTarget::OnSetFocus(event);
}

void CCustomWidgetKeyboardHandler::OnKillFocus(GUI::IEvent& event)
{
    if (ICustomWidgetKeyboard* keys = m_delegate ? m_delegate->GetKeyboardPart() : nullptr)
        keys->OnKillFocus();
    CKeyboardTarget::OnKillFocus(event);
}

// Only m_delegate is told whether the widget is owned; the three adapters get the bare pointer.
CCustomWidgetWrapper::CCustomWidgetWrapper(ICustomWidget* delegate, bool owned)
    : m_delegate(delegate, owned), m_graphics(delegate), m_mouseHandler(delegate), m_keyboardHandler(delegate)
{
    CLightWidget::GetMouseTarget().SetHandler(&m_mouseHandler);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_keyboardHandler);
    ConnectContentGraphics();
}

// Unhooks the adapters while they still exist. They are members of this class and are destroyed
// before the CLightWidget base, whose targets would otherwise keep pointers to dead objects.
CCustomWidgetWrapper::~CCustomWidgetWrapper()
{
    DisconnectContentGraphics();
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

void CCustomWidgetWrapper::Invalidate(int x, int y, int width, int height)
{
    CLightWidget::Invalidate(Core::C2DRectangle(x, y, width, height));
}

void CCustomWidgetWrapper::Disconnect()
{
    // Only the widget's own links are dropped here; the handlers and content graphics stay hooked
    // up until the destructor.
    if (m_delegate.Get())
        m_delegate.Get()->Disconnect();
}

} // namespace Morvo::AppEngine
