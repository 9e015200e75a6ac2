/*
 * Runs a small tool window around the edit box and the gesture that a subclass supplies. OnCreate
 * begins the gesture, builds and lays out the box, focuses it and only then connects the
 * listeners; OnDestroy ends the gesture. Enter or a focus change of the box closes the window at
 * once, while a loss of focus by the popup itself posts a close for later. That posted close
 * shares only a small link object with the popup, so the link may outlive it.
 */
#include "controls/widgets/CGUISysFineEditDialogBase.h"

#include "gui/layout/CLayoutOptions.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/CWidgetLayoutCell.h"

#include "core/events/ICapture.h"
#include "core/events/INativeEvent.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/queue.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// Codes as character messages carry them: Ctrl with a letter gives the letter's place in the
// alphabet, so Ctrl+C arrives as 3.
constexpr uintptr_t kEscapeCharacter = 27;
constexpr uintptr_t kCopyCharacter = 3;

} // namespace

CGUISysFineEditDialogBase::CGUISysFineEditDialogBase()
    : CWidgetEventsTarget(CWindow::GetEventsTarget()), m_link(std::make_shared<CLink>(CLink{this}))
{
}

CGUISysFineEditDialogBase::~CGUISysFineEditDialogBase()
{
    // A posted close may still hold the link, so it must stop pointing here even if TearDown was
    // not called.
    m_link->popup = nullptr;
}

bool CGUISysFineEditDialogBase::CreateNativeWindow(ws::WindowId owner)
{
    return CreateFrameWindow(owner, 0, ws::ex_styles::tool_window);
}

void CGUISysFineEditDialogBase::TearDown()
{
    m_link->popup = nullptr;
    // Before Destroy, so that a focus change raised while the window goes down cannot call back
    // into CloseNow.
    DisconnectListeners();
    if (IsCreated())
        Destroy();
}

bool CGUISysFineEditDialogBase::OnCreate(GUI::IWindowCreateEvent& event)
{
    GetGesture().BeginCapture();
    SetCloseOnEscape(true);
    CWidgetEventsTarget::OnCreate(event);
    // CloseNow leaves the listeners connected, so a popup that is created again drops them here
    // and ends up with each registered once.
    DisconnectListeners();
    SetTitle(GetObjectName());

    GUI::IWidget* content = GetContent();
    GUI::Widgets::CTextEditBoxBase& box = GetEditBox();
    // No window follows a refusal, and so no OnDestroy to end the gesture.
    if (!content || !box.Create(content))
    {
        GetGesture().EndCapture();
        return false;
    }
    box.SelectAll();
    {
        // The box's cell goes last, after the group that holds it.
        GUI::CWidgetLayoutCell boxCell(&box, 0, 0, 0, Layout::kLayoutVertical);
        GUI::CWidgetLayoutCell contentCell(content, 0, 0, 0, Layout::kLayoutVertical);
        contentCell.SetAutoWidth(true);
        contentCell.SetAutoHeight(true);
        contentCell.AddCell(&boxCell, Layout::CLayoutOptions(), false);
        contentCell.Measure();
        contentCell.Layout(Core::C2DVector(0, 0), Core::C2DVector(0, 0));
    }
    box.SetFocus(true);
    // Connected after SetFocus: CloseNow does not ask which way the focus went, so the box's own
    // gain of focus would close the popup.
    ConnectListeners();
    return true;
}

void CGUISysFineEditDialogBase::OnDestroy(GUI::IEvent& event)
{
    GetGesture().EndCapture();
    CWidgetEventsTarget::OnDestroy(event);
}

void CGUISysFineEditDialogBase::SetEditWidth(int pixels)
{
    GUI::Widgets::CTextEditBoxBase& box = GetEditBox();
    // The subclasses call this in their constructors, before the native box has been created.
    Core::C2DSize size = box.GetSize();
    size.width = pixels;
    box.SetSize(size);
}

void CGUISysFineEditDialogBase::ConnectListeners()
{
    GUI::Widgets::CTextEditBoxBase& box = GetEditBox();
    box.GetFocusChangedEvent().AddListener(m_editBoxListener);
    box.EnterEvent.AddListener(m_editBoxListener);
    box.GetEventProvider().AddListener(m_escapeListener);
    GetFocusChangedEvent().AddListener(m_popupFocusListener);
    m_connected = true;
}

void CGUISysFineEditDialogBase::DisconnectListeners()
{
    if (!m_connected)
        return;
    // The flag makes a repeated call harmless, as when TearDown runs on a popup that was never
    // shown.
    m_connected = false;
    GUI::Widgets::CTextEditBoxBase& box = GetEditBox();
    box.GetFocusChangedEvent().RemoveListener(&m_editBoxListener);
    box.EnterEvent.RemoveListener(&m_editBoxListener);
    box.GetEventProvider().RemoveListener(&m_escapeListener);
    GetFocusChangedEvent().RemoveListener(&m_popupFocusListener);
}

void CGUISysFineEditDialogBase::CloseNow()
{
    // Also from inside the box's own focus notification: the window system
    // frees the windows only once their messages have returned.
    if (IsCreated())
        Destroy();
}

void CGUISysFineEditDialogBase::CloseLater()
{
    // The event also comes when the popup gains the focus, which must not close it. The posted
    // command does not look at the focus again; it checks the link and, in CloseNow, whether the
    // window still exists.
    if (HasFocus() || !IsCreated())
        return;
    // The opener may delete the popup before the command runs.
    std::shared_ptr<CLink> link = m_link;
    GetThreadInvoker().Post(new GUI::CFunctionCommand(
                                [link]
                                {
                                    if (link->popup)
                                        link->popup->CloseNow();
                                }),
                            true);
}

void CGUISysFineEditDialogBase::OnEditBoxEvent(GUI::IEvent& event)
{
    GUI::INativeEvent& native = event.GetNativeEvent();
    // Escape can arrive as a key press and again as a character. Handling both may run
    // ForgetTyping twice, which does no harm.
    const bool escapeKey = native.GetMessage() == ws::msg::key_down && native.GetWParam() == ws::key::escape;
    const bool escapeCharacter =
        native.GetMessage() == ws::msg::character && native.GetWParam() == kEscapeCharacter;
    if (escapeKey || escapeCharacter)
        ForgetTyping();
}

void CGUISysFineEditDialogBase::ForgetTyping()
{
    const ws::WindowId box = GetEditBox().GetHandle();
    if (!box)
        return;
    // The box forgets its typing on Ctrl+C; over an empty selection that
    // copies nothing.
    ws::send(box, ws::em::set_sel, uintptr_t(-1), -1);
    // Must follow the deselection: with text still selected, as after SelectAll in OnCreate, this
    // character would replace the clipboard's content.
    ws::send(box, ws::msg::character, kCopyCharacter, 0);
}

} // namespace Morvo::DataModel::GUIWidgets
