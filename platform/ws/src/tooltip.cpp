/*
 * Shows a short text near the cursor after it has stayed over a registered tool. Mouse messages
 * come in through ttm::relay_event: relay works out the tool under the cursor and starts the show
 * timer, and the timer branch of tooltip_proc measures, places and shows the window, then starts
 * the hide timer. The state of each tooltip window sits in a thread-local map, made by state_of
 * and erased at nc_destroy. hide itself does not forget the hovered tool, so a tip dismissed by a
 * click or by its timer stays away until the cursor has left that tool.
 */
#include "control_classes.h"
#include "detail.h"
#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/text.h"
#include "ws/timer.h"
#include "ws/window.h"

#include <map>
#include <vector>

namespace ws
{
namespace
{

constexpr uintptr_t kShowTimer = 1;
constexpr uintptr_t kHideTimer = 2;
constexpr uint32_t kDefaultInitial = 500;
constexpr uint32_t kDefaultAutoPop = 5000;
constexpr uint32_t kDefaultReshow = 100;

// hovered is an index into tools, or -1. Tools are only appended, so it stays valid.
struct TipState
{
    TooltipState view;
    std::vector<ToolInfo> tools;
    int hovered = -1;
};

// Owner thread only.
thread_local std::map<WindowId, TipState> t_tips;

// Fills in the system colours only when the entry is new, so colours set later are kept.
TipState& state_of(WindowId window)
{
    auto found = t_tips.find(window);
    if (found != t_tips.end())
        return found->second;
    TipState& s = t_tips[window];
    s.view.back_color = sys_color(color_index::info_bk);
    s.view.text_color = sys_color(color_index::info_text);
    return s;
}

void hide(WindowId window, TipState& s)
{
    // The show timer is stopped too, or a tip still waiting would appear after a click or
    // deactivation.
    kill_timer(window, kShowTimer);
    kill_timer(window, kHideTimer);
    s.view.shown = false;
    show(window, sw::hide);
}

bool contains(const Rect& r, Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

WindowId top_level(WindowId w)
{
    while (w && parent(w))
        w = parent(w);
    return w;
}

// Without always_tip a tip shows only while its tools' window is active.
bool may_show(WindowId window)
{
    return (style(window) & tts::always_tip) || active() == top_level(owner(window));
}

// Text margins and where the tip goes: a plain tip below right of the
// cursor, a balloon above it with its stem's room between (below when the
// screen has no room above).
constexpr int kStem = 12;

int margin(WindowId window)
{
    return style(window) & tts::balloon ? 8 : 2;
}

// With text 100 by 16 and the cursor at (50, 50), a plain tip is 108 by 20 at (66, 70). A balloon
// is 120 by 32 with its top at 50 - 12 - 32 = 6; with the cursor at y = 30 the top would be -14,
// so on a screen starting at 0 it goes to 42. The extra 4 in the width are the 2 pixels that paint
// takes off on each side besides the margin.
Rect placement(WindowId window, Point cursor, Point text_size)
{
    const int m = margin(window);
    const int w = text_size.x + 2 * m + 4;
    const int h = text_size.y + 2 * m;
    if (!(style(window) & tts::balloon))
        return {cursor.x + 16, cursor.y + 20, cursor.x + 16 + w, cursor.y + 20 + h};
    const int left = cursor.x - kStem;
    int top = cursor.y - kStem - h;
    if (top < metric(Metric::y_virtual_screen))
        top = cursor.y + kStem;
    return {left, top, left + w, top + h};
}

int tool_at(const TipState& s, WindowId over, Point client)
{
    // The first match in the order of adding wins. A tool flagged id_is_window covers the whole
    // window whose handle is in id; others cover rect, in client coordinates of their window.
    for (size_t i = 0; i < s.tools.size(); ++i)
    {
        const ToolInfo& t = s.tools[i];
        const bool whole = t.flags & ttf::id_is_window;
        if (whole ? reinterpret_cast<WindowId>(t.id) == over : t.window == over && contains(t.rect, client))
            return int(i);
    }
    return -1;
}

void relay(WindowId window, TipState& s, const Message& m)
{
    if (m.code != msg::mouse_move && !(m.code >= msg::l_button_down && m.code <= msg::m_button_double))
        return;
    if (m.code != msg::mouse_move)
    {
        hide(window, s); // a click dismisses
        return;
    }
    // The relayed message carries no position worth trusting: count at the cursor.
    const Point screen = cursor_pos();
    const int tool = is_window(m.window) ? tool_at(s, m.window, to_client(m.window, screen)) : -1;
    // Moves within one tool change nothing, so the delay runs from entering it, not from the last
    // move.
    if (tool == s.hovered)
        return;
    s.hovered = tool;
    if (tool < 0)
    {
        hide(window, s);
        return;
    }
    s.view.text = s.tools[size_t(tool)].text;
    if (s.view.shown)
        hide(window, s);
    if (s.view.active && may_show(window))
        set_timer(window, kShowTimer, s.view.initial_ms);
}

void paint(WindowId window, const TipState& s)
{
    PaintInfo info = begin_paint(window);
    if (info.dc)
    {
        GdiId brush = solid_brush(s.view.back_color);
        fill_rect(info.dc, client_rect(window), brush);
        delete_object(brush);
        set_back_mode(info.dc, back_mode::transparent);
        detail::select_control_font(window, info.dc);
        set_text_color(info.dc, s.view.text_color);
        Rect area = client_rect(window);
        const int m = margin(window);
        area = {area.left + m + 2, area.top + m, area.right - m - 2, area.bottom - m};
        const uint32_t prefix = style(window) & tts::no_prefix ? dt::no_prefix : 0;
        draw_text(info.dc, s.view.text, area, dt::left | dt::word_break | prefix);
    }
    end_paint(window, info);
}

uint32_t delay_or_default(intptr_t ms, uint32_t fallback)
{
    // 0xFFFF is -1 cut to 16 bits and asks for the default just as a negative value does.
    return ms < 0 || ms == 0xFFFF ? fallback : uint32_t(ms);
}

} // namespace

// Returns a copy, with valid and tools filled in on it. The map is per thread, so asking about
// another thread's tooltip gives a default state.
TooltipState tooltip_state(WindowId tooltip)
{
    auto found = t_tips.find(tooltip);
    if (found == t_tips.end() || !is_window(tooltip))
        return {};
    TooltipState view = found->second.view;
    view.valid = true;
    view.tools = found->second.tools.size();
    return view;
}

namespace detail
{

void hide_tooltips_of(WindowId top)
{
    // The test of hovered also catches a tip whose show timer is still running.
    for (auto& [tip, s] : t_tips)
        if (is_window(tip) && top_level(owner(tip)) == top && (s.view.shown || s.hovered >= 0))
        {
            hide(tip, s);
            s.hovered = -1; // the next move over a tool starts afresh
        }
}

intptr_t tooltip_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    switch (code)
    {
    case msg::create:
        state_of(window);
        break;
    case msg::erase_background:
        return 1;
    case msg::paint:
        paint(window, state_of(window));
        return 0;
    case msg::nc_hit_test:
        // Lets mouse input pass to the window beneath, so the tip does not get in the way of the
        // tool it explains.
        return ht::transparent;
    case msg::timer:
    {
        TipState& s = state_of(window);
        // Timers repeat, so each is stopped on firing to act once.
        kill_timer(window, p1);
        // Checked again because the active window may have changed during the delay.
        if (p1 == kShowTimer && s.hovered >= 0 && s.view.active && may_show(window))
        {
            // A positive max_width wraps the text at that width; otherwise it is measured as one
            // line.
            Rect measure{0, 0, s.view.max_width > 0 ? s.view.max_width : 0, 0};
            if (DcId dc = memory_dc(nullptr))
            {
                detail::select_control_font(window, dc);
                draw_text(dc, s.view.text, measure,
                          dt::calc_rect | (s.view.max_width > 0 ? dt::word_break : dt::single_line));
                delete_dc(dc);
            }
            const Rect at = placement(window, cursor_pos(), {measure.right, measure.bottom});
            s.view.at = {at.left, at.top};
            s.view.shown = true;
            // Moved before it is shown, so it does not appear at its former place. It takes no
            // activation, since may_show compares the active window with the owner's.
            set_pos(window, place_topmost, at, pos::no_activate);
            show(window, sw::show_no_activate);
            invalidate(window, nullptr, true);
            set_timer(window, kHideTimer, s.view.auto_pop_ms);
        }
        else if (p1 == kHideTimer)
            hide(window, s);
        return 0;
    }
    case ttm::add_tool:
        if (!p2)
            return 0;
        state_of(window).tools.push_back(*reinterpret_cast<const ToolInfo*>(p2));
        return 1;
    case ttm::update_text:
    {
        if (!p2)
            return 0;
        const ToolInfo& in = *reinterpret_cast<const ToolInfo*>(p2);
        TipState& s = state_of(window);
        for (size_t i = 0; i < s.tools.size(); ++i)
            if (s.tools[i].window == in.window && s.tools[i].id == in.id)
            {
                s.tools[i].text = in.text;
                if (int(i) == s.hovered)
                {
                    s.view.text = in.text;
                    invalidate(window, nullptr, true);
                }
            }
        return 0;
    }
    case ttm::activate:
    {
        TipState& s = state_of(window);
        s.view.active = p1 != 0;
        if (!s.view.active)
        {
            hide(window, s);
            // After activating again, the next move over the same tool starts the timer.
            s.hovered = -1;
        }
        return 0;
    }
    case ttm::relay_event:
        if (p2)
            relay(window, state_of(window), *reinterpret_cast<const Message*>(p2));
        return 0;
    case ttm::set_delay_time:
    {
        TooltipState& v = state_of(window).view;
        switch (p1)
        {
        case ttdt::automatic:
            v.initial_ms = delay_or_default(p2, kDefaultInitial);
            // A p2 of 1000 gives delays of 1000, 10000 and 200; the defaults 500, 5000 and 100
            // keep the same ratios.
            v.auto_pop_ms = p2 == 0xFFFF || p2 < 0 ? kDefaultAutoPop : v.initial_ms * 10;
            v.reshow_ms = p2 == 0xFFFF || p2 < 0 ? kDefaultReshow : v.initial_ms / 5;
            break;
        case ttdt::initial:
            v.initial_ms = delay_or_default(p2, kDefaultInitial);
            break;
        case ttdt::auto_pop:
            v.auto_pop_ms = delay_or_default(p2, kDefaultAutoPop);
            break;
        case ttdt::reshow:
            v.reshow_ms = delay_or_default(p2, kDefaultReshow);
            break;
        default:
            break;
        }
        return 0;
    }
    case ttm::set_max_width:
        return std::exchange(state_of(window).view.max_width, int(p2));
    case ttm::set_back_color:
        state_of(window).view.back_color = uint32_t(p1);
        return 0;
    case ttm::set_text_color:
        state_of(window).view.text_color = uint32_t(p1);
        return 0;
    case ttm::get_tool_count:
        return intptr_t(state_of(window).tools.size());
    case msg::nc_destroy:
        t_tips.erase(window);
        break;
    default:
        break;
    }
    return control_default(window, code, p1, p2);
}

} // namespace detail
} // namespace ws
