/*
 * Lets a waiting thread with no user drive its modal window. offer_modal_idle finds that window,
 * takes a snapshot of its controls and passes it to the responder with an object that acts through
 * injected input and messages. If the thread starves instead, apply_starvation_default escalates
 * from Escape to a close request and then to quitting, keeping its progress per thread.
 */
#include "modal_idle.h"
#include "detail.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/dialog.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/responder.h"
#include "ws/window.h"

#include <cstdio>

namespace ws
{

bool modal_idle(const ModalView& view, Actions& actions); // responder.cpp

namespace
{

// The active window when it is owned (a dialog or a modal window over its
// owner), else none.
WindowId modal_window()
{
    const WindowId top = active();
    // A window of another thread is ignored, as its own thread has to serve it.
    if (!top || !detail::own_record(top, false) || window_thread(top) != detail::current_queue().thread())
        return nullptr;
    // A window without an owner still counts if it has the modal frame style.
    return owner(top) || (style(top) & ds::modal_frame) ? top : nullptr;
}

// Every descendant of a modal window, depth first in creation order.
void add_descendants(WindowId top, WindowId under, std::vector<ControlView>& out)
{
    // The control is added before its own children, which gives parents first. Handles come from
    // live sibling links, so the tree must not change during the walk.
    for (WindowId c = relative(under, Rel::first_child); c; c = relative(c, Rel::next))
    {
        ControlView control;
        control.window = c;
        control.id = int(window_id(c));
        control.class_name = class_name(c);
        control.text = text(c);
        // Only these two classes are asked for a state: the check state of a button or the
        // selected index of a combo box. Others keep the default.
        if (control.class_name == "Button")
            control.state = send(c, bm::get_check, 0, 0).value;
        else if (control.class_name == "ComboBox")
            control.state = send(c, msg::cb_get_current, 0, 0).value;
        const Rect r = window_rect(c);
        // Rectangles are relative to the top window's client area at any nesting depth, so the
        // responder can compare them directly.
        const Point at = to_client(top, {r.left, r.top});
        control.rect = {at.x, at.y, at.x + (r.right - r.left), at.y + (r.bottom - r.top)};
        out.push_back(std::move(control));
        add_descendants(top, c, out);
    }
}

std::vector<ControlView> descendants(WindowId top)
{
    std::vector<ControlView> out;
    add_descendants(top, top, out);
    return out;
}

ModalView view_of(WindowId top)
{
    ModalView view;
    view.top = top;
    view.title = text(top);
    view.style = style(top);
    view.controls = descendants(top);
    return view;
}

void press_key(uint8_t vk, uint32_t mods)
{
    // The order matches the bits of mods: bit 0 is shift, bit 1 control and bit 2 menu, so 5 holds
    // shift and menu. They are released in reverse, after the key itself.
    const uint8_t held[] = {key::shift, key::control, key::menu};
    for (int i = 0; i < 3; ++i)
        if (mods & (1u << i))
            input::key(held[i], true);
    input::key(vk, true);
    input::key(vk, false);
    for (int i = 2; i >= 0; --i)
        if (mods & (1u << i))
            input::key(held[i], false);
}

class InjectingActions final : public Actions
{
public:
    explicit InjectingActions(WindowId top) : m_top(top) {}

    void click(int id) override
    {
        // The this-> is needed because the new local hides the method of the same name.
        WindowId control = this->control(id);
        if (!control)
        {
            std::fprintf(stderr, "ws: modal window has no control %d to click\n", id);
            return;
        }
        click_window(control);
    }

    void click_window(WindowId control) override
    {
        if (!is_window(control))
            return;
        const Rect r = window_rect(control);
        // The pointer moves to the middle first so the press lands on the control: edges 10 and 31
        // give 20.
        input::mouse_move({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        input::mouse_button(input::Button::left, true);
        input::mouse_button(input::Button::left, false);
    }

    void check(int id, bool on) override
    {
        WindowId control = this->control(id);
        // Clicks only when the state differs, so the window sees a real click and a control
        // already as wanted isn't toggled away.
        if (control && (send(control, bm::get_check, 0, 0).value == intptr_t(bst::checked)) != on)
            click(id);
    }

    void key(uint8_t vk, uint32_t mods) override { press_key(vk, mods); }

    void type(std::string_view text) override
    {
        input::text(text);
    }

    // As a choice from the open list: confirmed, then changed.
    void choose(int combo_id, int index) override
    {
        WindowId combo = control(combo_id);
        if (!combo)
            return;
        // Read before the selection is set, since afterwards the old index is gone and a change
        // couldn't be detected.
        const intptr_t was = send(combo, msg::cb_get_current, 0, 0).value;
        if (send(combo, msg::cb_set_current, uintptr_t(index), 0).value == cb::err)
            return;
        const WindowId up = parent(combo);
        const uintptr_t id = uintptr_t(combo_id & 0xFFFF);
        // The low word holds the control id and the high word the notification. Choosing the same
        // index again posts this one but no sel_change.
        post(up, msg::command, id | uintptr_t(cbn::sel_end_ok) << 16, reinterpret_cast<intptr_t>(combo));
        if (was != index)
            post(up, msg::command, id | uintptr_t(cbn::sel_change) << 16, reinterpret_cast<intptr_t>(combo));
    }

    void close() override { post(m_top, msg::sys_command, sc::close, 0); }

    // Moves the virtual clock on without waiting in real time.
    void advance(uint32_t ms) override { detail::set_clock(detail::virtual_clock() + ms); }

private:
    // A direct child first, as dialogs look items up; else any descendant,
    // for windows that nest their controls in panes.
    WindowId control(int id) const
    {
        if (WindowId direct = dialog_item(m_top, id))
            return direct;
        for (const ControlView& c : descendants(m_top))
            if (c.id == id)
                return c.window;
        return nullptr;
    }

    WindowId m_top;
};

// Which default the modal window gets next.
thread_local WindowId t_defaulted = nullptr;
// Counts the defaults already applied to t_defaulted; a different modal window starts again at 0.
thread_local int t_stage = 0;

} // namespace

namespace detail
{

bool offer_modal_idle()
{
    const WindowId top = modal_window();
    if (!top)
        return false;
    InjectingActions actions(top);
    // The view is a snapshot, while the actions look ids up again when used and so see later
    // changes.
    return modal_idle(view_of(top), actions);
}

void apply_starvation_default()
{
    const WindowId top = modal_window();
    if (top != t_defaulted)
    {
        t_defaulted = top;
        t_stage = 0;
    }
    // The same window gets Escape first, a close request at the next starvation and a quit at the
    // third. With no modal window, the quit comes at once.
    const int stage = t_stage++;
    if (top && stage == 0)
    {
        std::fprintf(stderr, "ws: starved: Escape to \"%s\"\n", text(top).c_str());
        press_key(key::escape, 0);
    }
    else if (top && stage == 1)
    {
        std::fprintf(stderr, "ws: starved: closing \"%s\"\n", text(top).c_str());
        post(top, msg::sys_command, sc::close, 0);
    }
    else
        post_quit(0);
}

} // namespace detail
} // namespace ws
