/*
 * Translates X keysyms into the window system's key codes, with an empty result for a key it has
 * no code for. Letters, digits and function keys are computed from their offset in a consecutive
 * range; the rest go through a switch.
 */
#include "presenter.h"
#include "ws/codes.h"

#include <X11/keysym.h>

namespace ws::x11::detail
{

std::optional<uint8_t> key_of(unsigned long keysym)
{
    // Both letter cases give the same code: XK_c and XK_C become 'C'. Shift is reported as a key
    // of its own.
    if (keysym >= XK_a && keysym <= XK_z)
        return uint8_t('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return uint8_t('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return uint8_t('0' + (keysym - XK_0));
    // XK_F5 lies 4 above XK_F1 and so becomes key::f1 + 4.
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return uint8_t(key::f1 + (keysym - XK_F1));
    switch (keysym)
    {
    case XK_Left:
        return key::left;
    case XK_Right:
        return key::right;
    case XK_Up:
        return key::up;
    case XK_Down:
        return key::down;
    // Keys with the same meaning share a code, so the keypad Enter cannot be told from the main
    // one.
    case XK_Return:
    case XK_KP_Enter:
        return key::enter;
    case XK_Escape:
        return key::escape;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return key::tab;
    case XK_BackSpace:
        return key::back;
    case XK_Delete:
        return key::del;
    case XK_Home:
        return key::home;
    case XK_End:
        return key::end;
    case XK_Prior:
        return key::page_up;
    case XK_Next:
        return key::page_down;
    case XK_space:
        return key::space;
    case XK_Shift_L:
    case XK_Shift_R:
        return key::shift;
    case XK_Control_L:
    case XK_Control_R:
        return key::control;
    case XK_Alt_L:
    case XK_Alt_R:
        return key::menu;
    default:
        return std::nullopt;
    }
}

} // namespace ws::x11::detail
