/*
 * Runs a strip of tabs whose state sits in a thread-local map, one entry per window, made on first
 * access and dropped at nc_destroy. Inserting an item lays the strip out again, and painting,
 * clicks and rectangle queries then read the stored rectangles. A click asks the parent window
 * before the selection moves and tells it afterwards, while set_current moves it without any
 * notification.
 */
#include "control_classes.h"
#include "detail.h"
#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/dialog.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/text.h"
#include "ws/window.h"

#include <algorithm>
#include <map>
#include <vector>

namespace ws::detail
{
namespace
{

constexpr int kTabHeight = 20;
constexpr int kTabPadding = 12;
constexpr int kTabMinWidth = 40;

// After layout, rects[i] belongs to items[i]. current is an index into items, or -1 while there
// are none.
struct TabState
{
    std::vector<TabItem> items;
    std::vector<Rect> rects; // laid out on change
    int current = -1;
    intptr_t image_list = 0;
};

// Owner thread only.
thread_local std::map<WindowId, TabState> t_tabs;

// Places the tabs side by side from x = 0, each as wide as its text plus padding: 50 pixels of
// text give 62, while 10 give 22 and are raised to 40. Without a device context nothing is
// measured and tabs get the minimum width.
void layout(WindowId window, TabState& s)
{
    s.rects.clear();
    DcId dc = memory_dc(nullptr);
    if (dc)
        select_control_font(window, dc);
    int x = 0;
    for (const TabItem& item : s.items)
    {
        Rect measure{0, 0, 0, 0};
        if (dc)
            draw_text(dc, item.text, measure, dt::calc_rect | dt::single_line);
        const int w = std::max(kTabMinWidth, measure.right - measure.left + kTabPadding);
        s.rects.push_back({x, 0, x + w, kTabHeight});
        x += w;
    }
    if (dc)
        delete_dc(dc);
}

// The send returns only after the parent has handled it, so the header can live on this stack.
// Having no parent counts as the answer 0, which click takes as consent.
intptr_t notify(WindowId window, int32_t code)
{
    WindowId up = parent(window);
    if (!up)
        return 0;
    NotifyHeader header{window, window_id(window), code};
    return send(up, msg::notify, header.id, reinterpret_cast<intptr_t>(&header)).value;
}

void click(WindowId window, Point at)
{
    TabState& s = t_tabs[window];
    for (size_t i = 0; i < s.rects.size(); ++i)
    {
        const Rect& r = s.rects[i];
        if (at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom)
            continue;
        if (int(i) == s.current)
            return;
        // A nonzero answer keeps the old tab. The parent's handler may also have destroyed this
        // window, and touching its state then would create a new map entry.
        if (notify(window, tcn::sel_changing) != 0 || !is_window(window))
            return;
        t_tabs[window].current = int(i);
        invalidate(window, nullptr, true);
        // Sent after current is stored, so a handler that asks for the current tab gets the new
        // one.
        notify(window, tcn::sel_change);
        return;
    }
}

void paint(WindowId window)
{
    PaintInfo info = begin_paint(window);
    if (info.dc)
    {
        fill_rect(info.dc, client_rect(window), sys_brush(color_index::btn_face));
        set_back_mode(info.dc, back_mode::transparent);
        select_control_font(window, info.dc);
        const TabState& s = t_tabs[window];
        for (size_t i = 0; i < s.items.size() && i < s.rects.size(); ++i)
        {
            Rect r = s.rects[i];
            if (int(i) == s.current)
                fill_rect(info.dc, r, sys_brush(color_index::window));
            draw_text(info.dc, s.items[i].text, r, dt::centre | dt::vcentre | dt::single_line);
        }
    }
    end_paint(window, info);
}

} // namespace

intptr_t tab_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    switch (code)
    {
    case msg::erase_background:
        return 1;
    case msg::paint:
        paint(window);
        return 0;
    case msg::l_button_down:
        // x is the low 16 bits of p2 and y the next 16; the signed cast turns 0xFFFF into -1.
        click(window, {int16_t(uint16_t(p2)), int16_t(uint16_t(uintptr_t(p2) >> 16))});
        return 0;
    case tcm::get_item_count:
        return intptr_t(t_tabs[window].items.size());
    case tcm::insert_item:
    {
        TabState& s = t_tabs[window];
        if (!p2 || intptr_t(p1) < 0)
            return -1;
        // An index past the end appends: 99 with three items becomes 3.
        const size_t at = std::min(size_t(p1), s.items.size());
        s.items.insert(s.items.begin() + std::ptrdiff_t(at), *reinterpret_cast<const TabItem*>(p2));
        // The selection stays on the same tab: with current 1, inserting at 0 or 1 makes it 2,
        // inserting at 2 leaves it.
        if (s.current < 0)
            s.current = 0; // the first tab of an empty control is selected
        else if (s.current >= int(at))
            ++s.current;
        layout(window, s);
        invalidate(window, nullptr, true);
        return intptr_t(at);
    }
    case tcm::delete_all_items:
        t_tabs[window].items.clear();
        t_tabs[window].rects.clear();
        t_tabs[window].current = -1;
        invalidate(window, nullptr, true);
        return 1;
    case tcm::get_current:
        return t_tabs[window].current;
    case tcm::set_current:
    {
        TabState& s = t_tabs[window];
        if (intptr_t(p1) < 0 || size_t(p1) >= s.items.size())
            return -1;
        const int previous = s.current;
        s.current = int(p1);
        invalidate(window, nullptr, true);
        return previous;
    }
    case tcm::set_image_list:
        return std::exchange(t_tabs[window].image_list, p2);
    case tcm::get_item_rect:
    {
        const TabState& s = t_tabs[window];
        if (!p2 || p1 >= s.rects.size())
            return 0;
        *reinterpret_cast<Rect*>(p2) = s.rects[p1];
        return 1;
    }
    case msg::nc_destroy:
        t_tabs.erase(window);
        break;
    default:
        break;
    }
    return control_default(window, code, p1, p2);
}

} // namespace ws::detail
