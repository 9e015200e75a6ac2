/*
 * Decides whether a native window keeps a key or lets it go on to its parent. WantsKey fetches the
 * dialog code from the window's own procedure, and WantsKeyWithCode turns code and key into the
 * answer without touching any state. A code of 0 wants no key.
 */
#include "gui/events/CNativeTargets.h"

#include "gui/events/CWin32NativeEvent.h"
#include "ws/codes.h"

namespace Morvo::GUI
{

bool CNativeKeyboardTarget::WantsKey(IKeyEvent& event)
{
    INativeEvent& native = event.GetNativeEvent();
    // A separate event carries the question, so the dialog code lands in its result and the key
    // event's own result stays untouched.
    CWin32NativeEvent query(native.GetWindowHandle(), ws::msg::get_dlg_code, native.GetWParam(), 0);
    m_proc.WindowProc(query);
    return WantsKeyWithCode(query.GetResult(), event.GetKey());
}

bool CNativeKeyboardTarget::WantsKeyWithCode(intptr_t code, EKeyKind key)
{
    if (code & ws::dlgc::want_all_keys)
        return true;
    // Order matters: want_all_keys has already won, even for Return and Escape. Here Up is wanted
    // without want_arrows, while Tab still needs want_tab.
    if (code & ws::dlgc::has_set_sel)
    {
        // An edit control.
        if (key == EKeyKind::Return || key == EKeyKind::Escape)
            return false;
        if (key == EKeyKind::Tab)
            return (code & ws::dlgc::want_tab) != 0;
        return true;
    }
    switch (key)
    {
    case EKeyKind::Character:
        return (code & ws::dlgc::want_chars) != 0;
    case EKeyKind::Return:
        return (code & ws::dlgc::default_push_button) != 0;
    case EKeyKind::Space:
        if (code & ws::dlgc::button)
            return true;
        return (code & (ws::dlgc::default_push_button | ws::dlgc::undefault_push_button |
                        ws::dlgc::radio_button)) != 0;
    case EKeyKind::Tab:
        return (code & ws::dlgc::want_tab) != 0;
    case EKeyKind::Up:
    case EKeyKind::Down:
    case EKeyKind::Left:
    case EKeyKind::Right:
        return (code & ws::dlgc::want_arrows) != 0;
    // Escape, Delete, Backspace and the page keys end here, as do Shift and Alt.
    default:
        return false;
    }
}

} // namespace Morvo::GUI
