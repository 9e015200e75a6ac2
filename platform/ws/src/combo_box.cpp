/*
 * Implements the combo box as a window procedure over a per-thread map from window to item list
 * and selection. Messages edit that state, and a click or an arrow key changes the selection and
 * reports it to the parent as a command. Those reports run the parent's code, which may destroy
 * the window, so state must be looked up again or left alone afterwards. Changes made through cb_*
 * messages send no reports.
 */
#include "control_classes.h"
#include "detail.h"
#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/responder.h"
#include "ws/text.h"
#include "ws/window.h"

#include <map>
#include <string>
#include <vector>

namespace ws::detail
{
namespace
{

struct ComboState
{
    std::vector<std::string> items;
    // -1 for no selection, else an index into items.
    int current = -1;
};

// Owner thread only.
thread_local std::map<WindowId, ComboState> t_combos;

void notify(WindowId window, uint32_t code)
{
    // The control id fills the low 16 bits and the code the bits above: id 5 with code 1 gives
    // 0x10005.
    if (WindowId up = parent(window))
        send(up, msg::command, (window_id(window) & 0xFFFF) | uintptr_t(code) << 16,
             reinterpret_cast<intptr_t>(window));
}

bool valid_index(const ComboState& s, intptr_t index)
{
    return index >= 0 && size_t(index) < s.items.size();
}

void open_list(WindowId window)
{
    ListRequest request;
    request.combo = window;
    request.items = t_combos[window].items;
    request.current = t_combos[window].current;
    const std::optional<int> chosen = drop_list(request);
    // The window can be destroyed while the list is down, and nc_destroy erases its entry. Hence
    // this check, and the fresh lookup below instead of a reference kept across the call.
    if (!is_window(window))
        return;
    ComboState& s = t_combos[window];
    // The items may have changed while the list was open, so the chosen index is checked against
    // the present ones.
    if (!chosen || !valid_index(s, *chosen))
    {
        notify(window, cbn::sel_end_cancel);
        return;
    }
    // Confirmed first, then changed: a handler that opens a gesture on the
    // confirmation closes it on the change.
    const bool changed = *chosen != s.current;
    if (changed)
    {
        s.current = *chosen;
        invalidate(window, nullptr, true);
    }
    notify(window, cbn::sel_end_ok);
    // The sel_end_ok handler may have destroyed the window.
    if (changed && is_window(window))
        notify(window, cbn::sel_change);
}

void step(WindowId window, int by)
{
    ComboState& s = t_combos[window];
    // With nothing selected, either arrow picks item 0. At the ends the selection stays put: with
    // three items and current 2, down gives 3, which is rejected.
    const int next = s.current < 0 ? 0 : s.current + by;
    if (!valid_index(s, next) || next == s.current)
        return;
    s.current = next;
    invalidate(window, nullptr, true);
    notify(window, cbn::sel_change);
}

void paint(WindowId window)
{
    PaintInfo info = begin_paint(window);
    if (info.dc)
    {
        fill_with_parent_brush(window, info.dc, msg::ctl_color_listbox, color_index::window);
        set_back_mode(info.dc, back_mode::transparent);
        select_control_font(window, info.dc);
        const ComboState& s = t_combos[window];
        Rect area = client_rect(window);
        area.left += 3;
        area.right -= 17;
        if (valid_index(s, s.current))
            draw_text(info.dc, s.items[size_t(s.current)], area, dt::left | dt::vcentre | dt::single_line | dt::no_prefix);
    }
    // Runs even without a DC, so that each begin_paint is paired.
    end_paint(window, info);
}

} // namespace

intptr_t combo_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    switch (code)
    {
    case msg::erase_background:
        // Claims the erase as done, because paint() fills the background itself.
        return 1;
    case msg::paint:
        paint(window);
        return 0;
    case msg::get_dlg_code:
        return dlgc::want_arrows | dlgc::want_chars;
    case msg::l_button_down:
        set_focus(window);
        open_list(window);
        return 0;
    case msg::key_down:
        if (p1 == key::up)
            step(window, -1);
        else if (p1 == key::down)
            step(window, 1);
        return 0;
    case msg::cb_reset_content:
        t_combos[window] = {};
        invalidate(window, nullptr, true);
        return 0;
    case msg::cb_add_string:
    case msg::cb_insert_string:
    {
        ComboState& s = t_combos[window];
        const std::string value = p2 ? reinterpret_cast<const char*>(p2) : "";
        // Adding, or inserting at -1, appends. Inserting at an index equal to the count does too,
        // and anything beyond is refused.
        intptr_t at = code == msg::cb_add_string || intptr_t(p1) == -1 ? intptr_t(s.items.size()) : intptr_t(p1);
        if (at < 0 || size_t(at) > s.items.size())
            return cb::err;
        s.items.insert(s.items.begin() + at, value);
        // Keeps the same item selected: with current 2, inserting at 1 makes it 3. Appending
        // leaves it alone, as the new index is above any selection.
        if (s.current >= at)
            ++s.current;
        return at;
    }
    case msg::cb_delete_string:
    {
        ComboState& s = t_combos[window];
        if (!valid_index(s, intptr_t(p1)))
            return cb::err;
        s.items.erase(s.items.begin() + intptr_t(p1));
        // Deleting the selected item clears the selection. Deleting an earlier one shifts it:
        // current 2 becomes 1 when item 0 goes.
        if (s.current == int(p1))
            s.current = -1;
        else if (s.current > int(p1))
            --s.current;
        invalidate(window, nullptr, true);
        return intptr_t(s.items.size());
    }
    case msg::cb_init_storage:
        // The requested extra room is capped at 65536 items, so a huge count cannot force a huge
        // allocation.
        t_combos[window].items.reserve(t_combos[window].items.size() + std::min<size_t>(p1, 1 << 16));
        return intptr_t(t_combos[window].items.capacity());
    case msg::cb_get_count:
        return intptr_t(t_combos[window].items.size());
    case msg::cb_get_current:
        return t_combos[window].current;
    case msg::cb_set_current:
    {
        ComboState& s = t_combos[window];
        // Clearing the selection takes effect and still answers cb::err.
        if (intptr_t(p1) == -1)
        {
            s.current = -1;
            invalidate(window, nullptr, true);
            return cb::err;
        }
        if (!valid_index(s, intptr_t(p1)))
            return cb::err;
        s.current = int(p1);
        invalidate(window, nullptr, true);
        return s.current;
    }
    case msg::nc_destroy:
        // Drops the state with the window; a later t_combos[window] would create an empty entry
        // again.
        t_combos.erase(window);
        break;
    default:
        break;
    }
    return control_default(window, code, p1, p2);
}

} // namespace ws::detail
