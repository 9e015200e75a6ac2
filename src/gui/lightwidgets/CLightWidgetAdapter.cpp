/*
 * Hosts a tree of windowless widgets inside one native widget and shares out its input. Mouse
 * events go to the widget that holds the capture or to the one found under the pointer, moved into
 * that widget's coordinates; keys and the wheel go to the focus widget. The input manager keeps
 * the focus and capture pointers and the mouse target the hover pointer, none of them owning, so
 * they must be cleared before a widget goes. Size and enabled state are kept equal in both
 * directions between the native widget and the root.
 */
#include "gui/lightwidgets/CLightWidgetAdapter.h"

#include "gui/events/CWin32NativeEvent.h"

#include "core/containers/I2DGraphics.h"

#include <memory>

namespace Morvo::GUI
{

using Core::C2DPoint;
using Core::C2DSize;

// Finds the innermost widget that takes the mouse at `point`, given in the coordinates of
// `widget`, or null. Each level subtracts the child's position before descending. With a child at
// (10, 20) of size 30 x 10, the point (39, 29) is tried in it as (29, 9), while (40, 29) passes it
// by.
ILightWidget* FindLightWidgetAt(ILightWidget* widget, const C2DPoint& point)
{
    if (!widget || !widget->IsShown())
        return nullptr;
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(widget->CreateChildIterator());
    // Goes backwards so that the last child wins where children overlap. A child that finds
    // nothing does not end the search: the siblings before it are still tried.
    for (children->Last(); !children->IsDone(); children->Previous())
    {
        ILightWidget* child = children->GetCurrent();
        if (!child->IsShown())
            continue;
        const C2DPoint at = child->GetPosition();
        const C2DSize size = child->GetSize();
        // Half-open, as the pixels the child covers: its first column and
        // row are its own, the ones past its size the next widget's.
        if (at.x <= point.x && point.x < at.x + size.width && at.y <= point.y && point.y < at.y + size.height)
            if (ILightWidget* found = FindLightWidgetAt(child, C2DPoint(point.x - at.x, point.y - at.y)))
                return found;
    }
    // Asked after the children, so a disabled or insensitive widget does not hide them; it merely
    // is no answer itself.
    if (widget->IsEnabled() && widget->IsMouseSensitive() && widget->HitTest(point))
        return widget;
    return nullptr;
}

// Shifts the event by the negated window position: for a widget at (30, 40), the point (35, 50)
// becomes (5, 10). The offset is taken once and does not follow a widget that moves while it
// handles the event.
Private::CTranslatedMouseEvent MakeTranslatedMouseEvent(ILightWidget* widget, IMouseEvent& event)
{
    Private::CTranslatedMouseEvent translated(event);
    const C2DPoint at = widget->GetWindowPosition();
    translated.SetOffset(Core::C2DVector(-at.x, -at.y));
    return translated;
}

// ---- adapter

CLightWidgetAdapter::CLightWidgetAdapter(ILightWidget* root, bool owned)
    : CWidgetEventsTarget(CWidget::GetEventsTarget()), m_root(root, owned),
      m_mouseTarget(root, m_inputManager)
{
    SetOffscreenMode(kDIBOffscreen);
    root->SetHost(this, &m_inputManager);
    root->GetEnabledChangedEvent().AddListener(m_rootEnabledCommand);
    // A root may have no content graphics. Then no size is tracked, and the call below leaves the
    // native size alone.
    if (Graphics::I2DGraphics* content = root->GetContentGraphics())
        content->GetSizeChangedEvent()->AddListener(m_rootSizeCommand);
    // The listeners report later changes only, so the native widget is brought to the root's
    // present size and enabled state by hand.
    OnRootContentSizeChanged();
    OnRootEnabledChanged();
}

// The root is still alive here, as m_root is released after this body. Its content graphics must
// be the one it had at construction, since the size listener is taken off that object's event.
CLightWidgetAdapter::~CLightWidgetAdapter()
{
    ILightWidget* root = m_root.Get();
    root->GetEnabledChangedEvent().RemoveListener(&m_rootEnabledCommand);
    if (Graphics::I2DGraphics* content = root->GetContentGraphics())
        content->GetSizeChangedEvent()->RemoveListener(&m_rootSizeCommand);
    root->SetParent(nullptr, true);
}

// Empties the tree but keeps the root. The focus goes first and through the manager, so that its
// widget still gets OnKillFocus while it exists; the hover is dropped with no leave sent.
void CLightWidgetAdapter::Clear()
{
    m_inputManager.SetFocusWidget(nullptr);
    m_mouseTarget.m_hover = nullptr;
    m_root->RemoveAllChildren();
}

bool CLightWidgetAdapter::Create(IWidget* parent)
{
    return CreateChild(parent, true, true, 0);
}

Graphics::I2DGraphics* CLightWidgetAdapter::GetDrawer() const
{
    return m_root->GetDrawer();
}

// True only where some light widget would take the mouse, so gaps in the tree do not count as part
// of the native widget.
bool CLightWidgetAdapter::HitTestPoint(const C2DPoint& point) const
{
    return IsMouseSensitive() && FindLightWidgetAt(m_root.Get(), point);
}

void CLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    m_root->SetMouseSensitive(sensitive);
    CWidget::SetMouseSensitive(sensitive);
}

// Stored at the root, whereas GetCursor asks the hovered widget. It need not return what was set
// here, and returns null with no hover.
void CLightWidgetAdapter::SetCursor(const ICursor* cursor)
{
    m_root->SetCursor(cursor);
}

const ICursor* CLightWidgetAdapter::GetCursor() const
{
    return m_mouseTarget.m_hover ? m_mouseTarget.m_hover->GetCursor() : nullptr;
}

// Carries the native size to the content. The content's size event leads back to SetSize through
// OnRootContentSizeChanged, by then with the size the content really took.
void CLightWidgetAdapter::OnSize(ISizeEvent& event)
{
    if (Graphics::I2DGraphics* content = m_root->GetContentGraphics())
        content->SetSize(event.GetSize());
    CWidgetEventsTarget::OnSize(event);
}

void CLightWidgetAdapter::OnEnable(IEnableEvent& event)
{
    m_root->SetEnabled(event.IsEnabled());
    CWidgetEventsTarget::OnEnable(event);
}

// The window is going, so the light widgets lose focus and hover before the base class handles the
// event.
void CLightWidgetAdapter::OnDestroy(IEvent& event)
{
    m_inputManager.SetFocusWidget(nullptr);
    m_mouseTarget.m_hover = nullptr;
    CWidgetEventsTarget::OnDestroy(event);
}

void CLightWidgetAdapter::OnRootContentSizeChanged()
{
    if (const Graphics::I2DGraphics* content = m_root->GetContentGraphics())
        SetSize(content->GetSize());
}

void CLightWidgetAdapter::OnRootEnabledChanged()
{
    SetEnabled(m_root->IsEnabled());
}

// ---- input manager

ILightWidget* CLightWidgetAdapter::CInputManager::SetFocusWidget(ILightWidget* widget)
{
    ILightWidget* previous = m_focus;
    // Changed before any handler runs, so a handler that asks for the focus widget already sees
    // the new one.
    m_focus = widget;
    // Focusing the same widget again sends it no kill, though it does get OnSetFocus once more if
    // the native widget already has the focus.
    if (widget != previous && previous)
    {
        Private::CDummyEvent event;
        previous->GetLightKeyboardTarget().OnKillFocus(event);
    }
    // If the native focus disagrees with the wish, it is changed and the light widget hears of it
    // from there; if it already agrees, the widget is told directly below. Doing both would notify
    // it twice.
    if (m_host.HasFocus() != (widget != nullptr))
    {
        // The native change comes back through the keyboard target; one
        // made while the window is losing the focus must not start again.
        if (!m_changingNativeFocus)
        {
            m_changingNativeFocus = true;
            m_host.SetFocus(widget != nullptr);
            m_changingNativeFocus = false;
        }
    }
    else if (widget)
    {
        Private::CDummyEvent event;
        widget->GetLightKeyboardTarget().OnSetFocus(event);
    }
    return previous;
}

// Pure bookkeeping: no widget is notified. The previous holder is returned so that a caller can
// put it back.
ILightWidget* CLightWidgetAdapter::CInputManager::SetMouseCapture(ILightWidget* widget)
{
    ILightWidget* previous = m_capture;
    m_capture = widget;
    return previous;
}

// Clears the pointers without sending OnKillFocus or OnMouseLeave, since the widget may be in the
// middle of its destruction. The three tests are independent because one widget can be focus,
// capture and hover at once.
void CLightWidgetAdapter::CInputManager::ForgetWidget(ILightWidget* widget)
{
    if (m_focus == widget)
        m_focus = nullptr;
    if (m_capture == widget)
        m_capture = nullptr;
    if (m_mouse.m_hover == widget)
        m_mouse.m_hover = nullptr;
}

// ---- mouse routing

ILightWidget* CLightWidgetAdapter::CMouseTarget::Under(const IMouseEvent& event) const
{
    return FindLightWidgetAt(m_root, event.GetPosition());
}

// A captured widget gets the event wherever the pointer is, so translated positions may be
// negative or past its size.
ILightWidget* CLightWidgetAdapter::CMouseTarget::Target(const IMouseEvent& event) const
{
    if (ILightWidget* capture = m_manager.GetMouseCapture())
        return capture;
    return Under(event);
}

namespace
{

// Tests the widget's own shape alone; a sibling lying over it makes no difference.
bool HitsAt(ILightWidget* widget, Private::CTranslatedMouseEvent& translated)
{
    return widget->HitTest(translated.GetPosition());
}

} // namespace

// Ignores an existing capture and replaces it, even with null when nothing is hit. The capture is
// set before the handler runs, so the handler may still change it.
void CLightWidgetAdapter::CMouseTarget::Press(IMouseEvent& event, void (IMouseTarget::*call)(IMouseEvent&))
{
    ILightWidget* widget = Under(event);
    m_manager.SetMouseCapture(widget);
    if (widget)
    {
        auto translated = MakeTranslatedMouseEvent(widget, event);
        (widget->GetLightMouseTarget().*call)(translated);
    }
}

// The click follows the up only if the widget holds the capture. A release with no press before it
// falls back to the widget under the pointer, which gets the up alone.
void CLightWidgetAdapter::CMouseTarget::Release(IMouseEvent& event, void (IMouseTarget::*up)(IMouseEvent&),
                                                void (IMouseTarget::*click)(IMouseEvent&))
{
    if (ILightWidget* widget = Target(event))
    {
        auto translated = MakeTranslatedMouseEvent(widget, event);
        (widget->GetLightMouseTarget().*up)(translated);
        // The widget may have gone from the tree meanwhile: ask again.
        if (m_manager.HasMouseCapture(widget))
            (widget->GetLightMouseTarget().*click)(translated);
    }
    // With both buttons held, letting go of one keeps the capture; it ends with the last.
    if (!event.IsAnyButtonDown())
        m_manager.SetMouseCapture(nullptr);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftButtonDown(IMouseEvent& event)
{
    Press(event, &IMouseTarget::OnLeftButtonDown);
}

void CLightWidgetAdapter::CMouseTarget::OnRightButtonDown(IMouseEvent& event)
{
    Press(event, &IMouseTarget::OnRightButtonDown);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftButtonUp(IMouseEvent& event)
{
    Release(event, &IMouseTarget::OnLeftButtonUp, &IMouseTarget::OnLeftClick);
}

void CLightWidgetAdapter::CMouseTarget::OnRightButtonUp(IMouseEvent& event)
{
    Release(event, &IMouseTarget::OnRightButtonUp, &IMouseTarget::OnRightClick);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftDoubleClick(IMouseEvent& event)
{
    // Sets no capture, so the release that ends a double click brings an up but no second click.
    if (ILightWidget* widget = Under(event))
    {
        auto translated = MakeTranslatedMouseEvent(widget, event);
        widget->GetLightMouseTarget().OnLeftDoubleClick(translated);
    }
}

void CLightWidgetAdapter::CMouseTarget::OnRightDoubleClick(IMouseEvent& event)
{
    if (ILightWidget* widget = Target(event))
    {
        auto translated = MakeTranslatedMouseEvent(widget, event);
        widget->GetLightMouseTarget().OnRightDoubleClick(translated);
    }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseEnter(IMouseEvent& event)
{
    // A native enter starts a new visit, so an old hover is dropped without a leave.
    m_hover = nullptr;
    if (ILightWidget* widget = Under(event))
    {
        auto translated = MakeTranslatedMouseEvent(widget, event);
        widget->GetLightMouseTarget().OnMouseEnter(translated);
        m_hover = widget;
    }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseMove(IMouseEvent& event)
{
    ILightWidget* widget = Target(event);
    // The pointer has left the captured widget. It gets its leave here and, further down, the move
    // as well; later moves outside bring just the move until the pointer returns.
    if (widget && m_manager.HasMouseCapture(widget) && widget->IsMouseOver())
    {
        auto translated = MakeTranslatedMouseEvent(widget, event);
        if (!HitsAt(widget, translated))
        {
            widget->GetLightMouseTarget().OnMouseLeave(translated);
            m_hover = nullptr;
        }
    }
    if (m_hover && m_hover != widget)
    {
        Private::CEvent plain(event.GetNativeEvent());
        ILightWidget* left = m_hover;
        // Cleared before the call, so the handler finds no hover that is already over.
        m_hover = nullptr;
        left->GetLightMouseTarget().OnMouseLeave(plain);
    }
    // A hover that survived the test above equals `widget`, which therefore cannot be null here.
    if (m_hover)
    {
        auto translated = MakeTranslatedMouseEvent(widget, event);
        widget->GetLightMouseTarget().OnMouseMove(translated);
        return;
    }
    if (!widget)
        return;
    auto translated = MakeTranslatedMouseEvent(widget, event);
    if (m_manager.HasMouseCapture(widget) && !HitsAt(widget, translated))
    {
        widget->GetLightMouseTarget().OnMouseMove(translated);
        return;
    }
    // The move that brings the pointer in is reported as an enter alone, with no move after it.
    m_hover = widget;
    widget->GetLightMouseTarget().OnMouseEnter(translated);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseHover(IMouseEvent& event)
{
    if (ILightWidget* widget = Under(event))
    {
        auto translated = MakeTranslatedMouseEvent(widget, event);
        widget->GetLightMouseTarget().OnMouseHover(translated);
    }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseLeave(IEvent& event)
{
    ILightWidget* left = m_hover;
    m_hover = nullptr;
    if (left)
        left->GetLightMouseTarget().OnMouseLeave(event);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseDrag(IMouseEvent& event)
{
    ILightWidget* widget = m_manager.GetMouseCapture();
    if (!widget)
        return;
    auto translated = MakeTranslatedMouseEvent(widget, event);
    // Coming back over the widget, it gets the enter before the drag; going out, the leave after
    // the drag.
    if (!m_hover && HitsAt(widget, translated))
    {
        m_hover = widget;
        widget->GetLightMouseTarget().OnMouseEnter(translated);
    }
    widget->GetLightMouseTarget().OnMouseDrag(translated);
    // m_hover is tested first because the drag handler may have removed the widget: ForgetWidget
    // clears m_hover, and the widget is then not touched again.
    if (m_hover && widget->IsMouseOver() && !HitsAt(widget, translated))
    {
        widget->GetLightMouseTarget().OnMouseLeave(translated);
        m_hover = nullptr;
    }
}

void CLightWidgetAdapter::CMouseTarget::OnMouseWheel(IMouseWheelEvent& event)
{
    // The wheel follows the focus, not the pointer, and its position is left untranslated. With no
    // focus widget the event is dropped.
    if (ILightWidget* focus = m_manager.GetFocusWidget())
        focus->GetLightMouseTarget().OnMouseWheel(event);
}

// ---- keyboard routing

void CLightWidgetAdapter::CKeyboardTarget::OnKeyDown(IKeyEvent& event)
{
    if (ILightWidget* focus = m_manager.GetFocusWidget())
        focus->GetLightKeyboardTarget().OnKeyDown(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnKeyUp(IKeyEvent& event)
{
    if (ILightWidget* focus = m_manager.GetFocusWidget())
        focus->GetLightKeyboardTarget().OnKeyUp(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnHotKey(IHotKeyEvent& event)
{
    if (ILightWidget* focus = m_manager.GetFocusWidget())
        focus->GetLightKeyboardTarget().OnHotKey(event);
}

bool CLightWidgetAdapter::CKeyboardTarget::WantsKey(IKeyEvent& event)
{
    ILightWidget* focus = m_manager.GetFocusWidget();
    return focus && focus->GetLightKeyboardTarget().WantsKey(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnSetFocus(IEvent& event)
{
    // Completes SetFocusWidget when the native widget had no focus: m_focus is already set and its
    // widget learns of it now.
    if (ILightWidget* focus = m_manager.GetFocusWidget())
        focus->GetLightKeyboardTarget().OnSetFocus(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnKillFocus(IEvent&)
{
    // If SetFocusWidget(nullptr) caused this loss, m_focus is already null and no second kill is
    // sent. The light focus is not remembered, so regaining the native focus does not bring it
    // back.
    m_manager.SetFocusWidget(nullptr);
    // Ends a press in progress, whose release would then bring no click.
    m_manager.SetMouseCapture(nullptr);
}

} // namespace Morvo::GUI
