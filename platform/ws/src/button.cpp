/*
 * Implements the window procedure of push buttons and check boxes. A mouse release, the space key
 * and bm::click all end in click, which toggles an auto check box and sends a command to the
 * parent. Press and check state live in a per-thread map, where an entry appears on first access
 * and goes at nc_destroy. Painting lets the parent draw its background into the button's DC before
 * the face and label go on top.
 */
#include "control_classes.h"
#include "detail.h"
#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/text.h"
#include "ws/window.h"

#include <map>

namespace ws::detail
{
namespace
{

// Kept outside the window record; a window without an entry reads as unchecked and not pressed.
struct ButtonState
{
    uintptr_t check = bst::unchecked;
    bool pressed = false;
    // The release after a double click sends no click.
    bool swallow_release = false;
};

// Owner thread only.
thread_local std::map<WindowId, ButtonState> t_buttons;

uint32_t kind(WindowId window)
{
    // The low four bits of the style hold one button kind, a value to compare and not a set of
    // flags.
    return style(window) & 0xF;
}

// Packs the id in the low word and the code in the high word: id 7 with code 2 gives 0x20007. The
// send runs the parent's handler at once, and that may destroy the button, so callers touch no
// button state afterwards.
void notify(WindowId window, uint32_t code)
{
    if (WindowId up = parent(window))
        send(up, msg::command, (window_id(window) & 0xFFFF) | uintptr_t(code) << 16,
             reinterpret_cast<intptr_t>(window));
}

void click(WindowId window)
{
    if (kind(window) == bs::auto_check_box)
    {
        ButtonState& s = t_buttons[window];
        // Toggled before the notification, so a parent asking get_check in its handler sees the
        // new state. A plain check_box changes only through set_check.
        s.check = s.check == bst::checked ? bst::unchecked : bst::checked;
        invalidate(window, nullptr, true);
    }
    notify(window, bn::clicked);
}

bool inside(WindowId window, intptr_t p2)
{
    // Signed, because under capture the pointer may be left of or above the button: 0xFFFB is -5,
    // not 65531.
    const Point at{int16_t(uint16_t(p2)), int16_t(uint16_t(uintptr_t(p2) >> 16))};
    const Rect r = client_rect(window);
    return at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom;
}

void paint(WindowId window)
{
    PaintInfo info = begin_paint(window);
    if (info.dc)
    {
        const uint32_t k = kind(window);
        // The parent paints what shows around the face, in its own
        // coordinates, clipped to the button.
        if (WindowId up = parent(window))
        {
            // For a button at (30, 40) in its parent the origin moves by (-30, -40), so what the
            // parent draws at (30, 40) lands on the button's (0, 0).
            const Point at = to_client(up, to_screen(window, {0, 0}));
            const int level = save(info.dc);
            offset_viewport_origin(info.dc, {-at.x, -at.y});
            send(up, msg::erase_background, reinterpret_cast<uintptr_t>(info.dc), 0);
            send(up, msg::print_client, reinterpret_cast<uintptr_t>(info.dc), intptr_t(prf::client));
            // Undoes the shifted origin before the button draws in its own coordinates.
            if (level)
                restore(info.dc, level);
        }
        // Check boxes get no face, so the parent's background stays visible behind the label.
        if (k != bs::check_box && k != bs::auto_check_box)
            fill_rect(info.dc, client_rect(window), sys_brush(color_index::btn_face));
        set_back_mode(info.dc, back_mode::transparent);
        select_control_font(window, info.dc);
        set_text_color(info.dc, sys_color(is_enabled(window) ? color_index::btn_text : color_index::gray_text));
        Rect area = client_rect(window);
        std::string label = text(window);
        if (k == bs::check_box || k == bs::auto_check_box)
        {
            const bool checked = t_buttons[window].check == bst::checked;
            // A 13-pixel square; the label starts at 17, leaving a gap of 4. The fill colour alone
            // shows the check.
            const Rect box{area.left, area.top + 2, area.left + 13, area.top + 15};
            fill_rect(info.dc, box, sys_brush(checked ? color_index::btn_text : color_index::window));
            area.left += 17;
            draw_text(info.dc, label, area, dt::left | dt::vcentre | dt::single_line);
        }
        else
            draw_text(info.dc, label, area, dt::centre | dt::vcentre | dt::single_line);
    }
    // Runs even when begin_paint gave no DC, so each begin has its end.
    end_paint(window, info);
}

} // namespace

intptr_t button_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    switch (code)
    {
    case msg::erase_background:
        // Claims the erase as done; paint fills the background itself.
        return 1;
    case msg::paint:
        paint(window);
        return 0;
    case msg::get_dlg_code:
    {
        const uint32_t k = kind(window);
        if (k == bs::default_push_button)
            return dlgc::button | dlgc::default_push_button;
        if (k == bs::push_button)
            return dlgc::button | dlgc::undefault_push_button;
        return dlgc::button;
    }
    case msg::l_button_down:
        t_buttons[window].pressed = true;
        t_buttons[window].swallow_release = false;
        // With the capture the release arrives here even when the pointer has left the button.
        set_capture(window);
        set_focus(window);
        return 0;
    case msg::l_button_double:
        t_buttons[window].pressed = true;
        t_buttons[window].swallow_release = true;
        set_capture(window);
        notify(window, bn::double_clicked);
        return 0;
    case msg::l_button_up:
    {
        ButtonState& s = t_buttons[window];
        // Both flags are read and cleared before click, whose notification may destroy the window
        // and with it the entry s refers to.
        const bool was_pressed = s.pressed && !s.swallow_release;
        s.pressed = false;
        s.swallow_release = false;
        release_capture();
        if (was_pressed && inside(window, p2))
            click(window);
        return 0;
    }
    case msg::key_down:
        // Space clicks on the way down, without the pressed state the mouse path uses.
        if (p1 == key::space)
            click(window);
        return 0;
    case bm::click:
        click(window);
        return 0;
    case bm::get_check:
        return intptr_t(t_buttons[window].check);
    case bm::set_check:
        t_buttons[window].check = p1;
        invalidate(window, nullptr, true);
        return 0;
    case msg::set_text:
    {
        // The title is stored first, so the repaint draws the new text.
        const intptr_t done = default_proc(window, code, p1, p2);
        invalidate(window, nullptr, true);
        return done;
    }
    case msg::nc_destroy:
        // Drops the entry so that it does not outlive its window, then lets control_default handle
        // the message too.
        t_buttons.erase(window);
        break;
    default:
        break;
    }
    return control_default(window, code, p1, p2);
}

} // namespace ws::detail
