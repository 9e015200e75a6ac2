#pragma once

#include "gui/controls/CTextEditBox.h"
#include "gui/events/CForwardingTargets.h"
#include "gui/windows/CWindow.h"

#include "core/events/TCommand.h"

#include <memory>

namespace Morvo::Core
{
class ICapture;
}

namespace Morvo::DataModel::GUIWidgets
{

// What the numeric and the text popups share: a small tool window that
// shows one edit box, frames the typing in one gesture of the edited
// object, and closes on Enter, Escape or when the focus leaves. Its opener
// owns the object; the window may be gone long before the object.
//
// The subclass owns the edit box and calls TearDown first in its own
// tear-down, while the box and the gesture still exist. User-interface
// thread only.
class CGUISysFineEditDialogBase : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    ~CGUISysFineEditDialogBase() override;

    // A frame-class tool window owned by `owner`.
    bool CreateNativeWindow(ws::WindowId owner) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(GUI::IWindowCreateEvent& event) override;
    void OnDestroy(GUI::IEvent& event) override;

    // Keeps the box's height.
    void SetEditWidth(int pixels);

protected:
    CGUISysFineEditDialogBase();

    virtual GUI::Widgets::CTextEditBoxBase& GetEditBox() = 0;
    virtual Core::ICapture& GetGesture() = 0;
    // The edited object's description name; never null.
    virtual const char* GetObjectName() = 0;

    // Destroys the native window (ending the gesture), disconnects every
    // listener and cuts the deferred close off. Idempotent.
    void TearDown();

private:
    // Reaches the popup from a posted close; cleared by the tear-down, so a
    // close that runs after the popup was deleted does nothing.
    struct CLink
    {
        CGUISysFineEditDialogBase* popup;
    };

    void ConnectListeners();
    void DisconnectListeners();
    void CloseNow();
    void CloseLater();
    void OnEditBoxEvent(GUI::IEvent& event);
    // Escape must not write what was typed and not yet written.
    void ForgetTyping();

    std::shared_ptr<CLink> m_link;
    bool m_connected = false;
    Core::TCommand<CGUISysFineEditDialogBase> m_popupFocusListener{this,
                                                                   &CGUISysFineEditDialogBase::CloseLater};
    Core::TCommand<CGUISysFineEditDialogBase> m_editBoxListener{this, &CGUISysFineEditDialogBase::CloseNow};
    Core::TArgCommand<CGUISysFineEditDialogBase, GUI::IEvent&> m_escapeListener{
        this, &CGUISysFineEditDialogBase::OnEditBoxEvent};
};

} // namespace Morvo::DataModel::GUIWidgets
