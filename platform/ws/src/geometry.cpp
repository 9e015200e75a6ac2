/*
 * Keeps window geometry, stacking, visibility, enabling and parentage, and answers questions about
 * them. A top-level rectangle is in screen coordinates, a child's in its parent's client
 * coordinates, and frame_insets links outer to client rectangles. Child order lives in the
 * parent's children vector and top-level order in a mutex-guarded list, both top first. A change
 * goes into the WindowRecord first, is copied to the top-level list, then leads to invalidation,
 * messages and backend notices. Message handlers may destroy the window, so set_pos and
 * finish_create look its record up again after sending.
 */
#include "detail.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <algorithm>
#include <mutex>

namespace ws
{
namespace
{

using detail::WindowRecord;

// The process's top-level windows, top first.
struct TopList
{
    std::mutex mutex;
    std::vector<detail::TopEntry> entries;
};

TopList& tops()
{
    // Never deleted, so the list and its mutex stay usable during static destruction at exit.
    static TopList* instance = new TopList;
    return *instance;
}

// The entry is a snapshot: after a change to the rectangle or to the visible or disabled bit,
// note_top_level has to run or the list keeps the old values.
detail::TopEntry entry_of(const WindowRecord& r)
{
    return detail::TopEntry{
        r.id, r.thread, r.owner, r.rect, (r.style & styles::visible) != 0, (r.style & styles::disabled) == 0};
}

// Follows the owner chain upwards through the list, so indirect ownership counts too. The owner is
// compared before it is looked up, which lets raise_top ask about a window it has already taken
// out.
bool owned_by(const std::vector<detail::TopEntry>& list, WindowId window, WindowId owner)
{
    // The bound ends the walk even if the owner links form a cycle.
    for (int guard = 0; window && guard < 64; ++guard)
    {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.window == window; });
        if (it == list.end())
            return false;
        if (it->owner == owner)
            return true;
        window = it->owner;
    }
    return false;
}

// Raises a top-level window, its owned windows staying above it.
void raise_top(WindowId window)
{
    TopList& t = tops();
    std::lock_guard lock(t.mutex);
    auto it =
        std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.window == window; });
    if (it == t.entries.end())
        return;
    // Copied before the erase, which invalidates the iterator.
    std::vector<detail::TopEntry> moved{*it};
    t.entries.erase(it);
    std::vector<detail::TopEntry> owned;
    for (auto o = t.entries.begin(); o != t.entries.end();)
        if (owned_by(t.entries, o->window, window) || owned_by(moved, o->window, window))
        {
            owned.push_back(*o);
            o = t.entries.erase(o);
        }
        else
        {
            ++o;
        }
    // Owned windows keep their relative order and go in front of the window itself. With X, B, A
    // from the top and B owned by A, raising A gives B, A, X.
    owned.insert(owned.end(), moved.begin(), moved.end());
    t.entries.insert(t.entries.begin(), owned.begin(), owned.end());
}

void lower_top(WindowId window)
{
    TopList& t = tops();
    std::lock_guard lock(t.mutex);
    auto it =
        std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.window == window; });
    if (it == t.entries.end())
        return;
    detail::TopEntry e = *it;
    t.entries.erase(it);
    // Stays above its owner.
    auto owner =
        std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& x) { return x.window == e.owner; });
    // Inserting at the owner's position puts the window directly above it. Without an owner in the
    // list the search yields end(), which is the very bottom.
    t.entries.insert(owner, e);
}

void place_top_below(WindowId window, WindowId after)
{
    TopList& t = tops();
    std::lock_guard lock(t.mutex);
    auto it =
        std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.window == window; });
    if (it == t.entries.end())
        return;
    const detail::TopEntry e = *it;
    t.entries.erase(it);
    auto at =
        std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& x) { return x.window == after; });
    // One past the found entry is directly below it; an unknown `after` sends the window to the
    // bottom.
    t.entries.insert(at == t.entries.end() ? at : at + 1, e);
}

// Places a window directly below `after` among its siblings.
void place_below(std::vector<WindowRecord*>& siblings, WindowRecord* r, WindowId after)
{
    // Taken out first, so the insertion below cannot leave the window in the list twice.
    std::erase(siblings, r);
    if (!after || after == place_top || after == place_topmost || after == place_not_topmost)
    {
        siblings.insert(siblings.begin(), r);
        return;
    }
    // An `after` that is not among the siblings is treated like place_bottom.
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](WindowRecord* s) { return s->id == after; });
    if (after == place_bottom || it == siblings.end())
        siblings.push_back(r);
    else
        siblings.insert(it + 1, r);
}

Size outer_size(const Rect& r)
{
    return Size{r.right - r.left, r.bottom - r.top};
}

void invalidate_tree(WindowRecord& r)
{
    detail::invalidate_record(r, detail::Region(client_rect(r.id)), true, true);
}

} // namespace

namespace detail
{

// Widths the frame takes from each side of the outer rectangle. Only the strongest border style
// counts, and the client edge adds to it. Thick frame, client edge, caption and menu give 4 + 2 =
// 6 at the left and 6 + 23 + 20 = 49 at the top.
Rect frame_insets(uint32_t style, uint32_t ex_style, bool menu)
{
    int edge = 0;
    if (style & styles::thick_frame)
        edge = 4;
    else if (style & styles::dialog_frame)
        edge = 3;
    else if (style & styles::border)
        edge = 1;
    if (ex_style & ex_styles::client_edge)
        edge += 2;
    Rect in{edge, edge, edge, edge};
    // Compared with the whole mask, so a style that shares only some of the caption's bits gets no
    // title height.
    if ((style & styles::caption) == styles::caption)
        in.top += 23;
    if (menu)
        in.top += 20;
    if (style & styles::v_scroll)
        in.right += 17;
    if (style & styles::h_scroll)
        in.bottom += 17;
    return in;
}

Rect client_in_parent(const WindowRecord& r)
{
    // A menu takes up height only in a window without a parent.
    const Rect in = frame_insets(r.style, r.ex_style, r.menu != nullptr && !r.parent);
    Rect c{r.rect.left + in.left, r.rect.top + in.top, r.rect.right - in.right, r.rect.bottom - in.bottom};
    // An outer rectangle smaller than its frame yields an empty client area, not a negative one:
    // width 10 with insets of 6 gives left 6 and right 4, raised to 6.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

// Adds up client corners from the window to its top-level ancestor, whose rectangle is already in
// screen coordinates.
Point client_origin_on_screen(const WindowRecord& r)
{
    const Rect c = client_in_parent(r);
    Point p{c.left, c.top};
    if (WindowRecord* parent = own_record(r.parent))
    {
        const Point o = client_origin_on_screen(*parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

// Stops at the last record it can reach, so the result may still name a parent if that parent has
// no record.
WindowRecord& top_of(WindowRecord& r)
{
    WindowRecord* at = &r;
    while (at->parent)
    {
        WindowRecord* parent = own_record(at->parent, false);
        if (!parent)
            break;
        at = parent;
    }
    return *at;
}

// Offset of the client area inside the top-level window's store, whose (0, 0) is the top-level
// client corner; that corner is therefore not added. A child client at (10, 20) holding a
// grandchild client at (3, 4) gives (13, 24).
Point store_origin(const WindowRecord& r)
{
    if (!r.parent)
        return Point{};
    Point p{};
    const WindowRecord* at = &r;
    while (at->parent)
    {
        const Rect c = client_in_parent(*at);
        p.x += c.left;
        p.y += c.top;
        at = own_record(at->parent);
        if (!at)
            break;
    }
    return p;
}

// Needs the visible bit on the window and on its ancestors; is_visible answers with this, while
// show looks at the window's own bit.
bool shown(const WindowRecord& r)
{
    for (const WindowRecord* at = &r; at; at = at->parent ? own_record(at->parent) : nullptr)
        if (!(at->style & styles::visible))
            return false;
    return true;
}

// A window counts as within itself, which set_parent, show and enable rely on.
bool within(const WindowRecord& r, WindowId ancestor)
{
    for (const WindowRecord* at = &r; at; at = at->parent ? own_record(at->parent) : nullptr)
        if (at->id == ancestor)
            return true;
    return false;
}

// Returns a copy, so callers can walk it without holding the lock.
std::vector<TopEntry> top_levels()
{
    std::lock_guard lock(tops().mutex);
    return tops().entries;
}

void note_top_level(const WindowRecord& r, bool insert)
{
    TopList& t = tops();
    std::lock_guard lock(t.mutex);
    auto it =
        std::find_if(t.entries.begin(), t.entries.end(), [&](const auto& e) { return e.window == r.id; });
    // Overwritten in place, which keeps the stacking position. A new entry goes on top, and only
    // if insert is set, so a routine update cannot bring back a forgotten window.
    if (it != t.entries.end())
        *it = entry_of(r);
    else if (insert)
        t.entries.insert(t.entries.begin(), entry_of(r));
}

void forget_top_level(WindowId window)
{
    TopList& t = tops();
    std::lock_guard lock(t.mutex);
    std::erase_if(t.entries, [&](const auto& e) { return e.window == window; });
}

void finish_create(WindowId window, bool visible)
{
    WindowRecord* r = own_record(window);
    if (!r)
        return;
    // The store gets its size before the handlers below run.
    if (!r->parent)
        size_store(*r);
    const Rect c = client_in_parent(*r);
    send(window, msg::size, 0, pack_point(Point{c.right - c.left, c.bottom - c.top}));
    if (!(r = own_record(window)))
        return;
    // Computed afresh, because the size handler may have moved or resized the window.
    const Rect c2 = client_in_parent(*r);
    send(window, msg::move, 0, pack_point(Point{c2.left, c2.top}));
    if (visible && is_window(window))
        show(window, sw::show_normal);
}

} // namespace detail

Rect window_rect(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return {};
    if (!r->parent)
        return r->rect;
    // A child's rectangle is relative to its parent's client area, hence the shift by that area's
    // screen origin.
    Point o{};
    if (WindowRecord* p = detail::own_record(r->parent))
        o = detail::client_origin_on_screen(*p);
    return Rect{r->rect.left + o.x, r->rect.top + o.y, r->rect.right + o.x, r->rect.bottom + o.y};
}

Rect client_rect(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return {};
    const Rect c = detail::client_in_parent(*r);
    return Rect{0, 0, c.right - c.left, c.bottom - c.top};
}

Point to_screen(WindowId window, Point p)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return p;
    const Point o = detail::client_origin_on_screen(*r);
    return Point{p.x + o.x, p.y + o.y};
}

Point to_client(WindowId window, Point p)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return p;
    const Point o = detail::client_origin_on_screen(*r);
    return Point{p.x - o.x, p.y - o.y};
}

// Grows a client rectangle by the insets that client_in_parent takes off. For {0, 0, 100, 50} with
// just a thick frame and a vertical scroll bar the result is {-4, -4, 121, 54}.
Rect frame_for_client(Rect client, uint32_t style, uint32_t ex_style, bool menu)
{
    const Rect in = detail::frame_insets(style, ex_style, menu);
    return Rect{client.left - in.left, client.top - in.top, client.right + in.right,
                client.bottom + in.bottom};
}

// Moves, resizes and restacks, then repaints, sends messages and finally shows, hides or
// activates. False means the window is missing or being destroyed and nothing changed. If a
// handler destroys the window midway the answer is still true, as the new rectangle had been
// applied.
bool set_pos(WindowId window, WindowId after, Rect outer, uint32_t flags)
{
    WindowRecord* r = detail::own_record(window);
    if (!r || r->destroying)
        return false;
    const Rect old = r->rect;
    Rect next = old;
    if (!(flags & pos::no_move))
    {
        next.left = detail::clamp_coordinate(outer.left);
        next.top = detail::clamp_coordinate(outer.top);
        // The old size travels with the new corner; the no_size test below decides whether it is
        // replaced.
        next.right = next.left + (old.right - old.left);
        next.bottom = next.top + (old.bottom - old.top);
    }
    if (!(flags & pos::no_size))
    {
        // Widened to 64 bits so that the subtraction cannot overflow. The size is laid off from
        // next, not outer: with no_move, old {10, 10, 110, 60} and outer {30, 40, 80, 60} give
        // {10, 10, 60, 30}, provided the clamp leaves 50 and 20 alone.
        next.right = next.left + detail::clamp_extent(int64_t(outer.right) - outer.left);
        next.bottom = next.top + detail::clamp_extent(int64_t(outer.bottom) - outer.top);
    }
    const bool moved = next.left != old.left || next.top != old.top;
    const Size old_size = outer_size(old), new_size = outer_size(next);
    const bool sized = old_size.w != new_size.w || old_size.h != new_size.h;
    const bool redraw = !(flags & pos::no_redraw);
    const bool was_shown = detail::shown(*r);
    // Has to be measured before the new rectangle is stored, since client_rect reads the record.
    const Rect old_client = client_rect(window);
    r->rect = next;

    if (!(flags & pos::no_zorder))
    {
        if (WindowRecord* p = detail::own_record(r->parent))
        {
            place_below(p->children, r, after);
            if (redraw && was_shown)
                invalidate_tree(*r);
        }
        else if (after == place_bottom)
        {
            lower_top(window);
        }
        else if (!after || after == place_top || after == place_topmost || after == place_not_topmost)
        {
            raise_top(window);
        }
        else if (after && after != window)
        {
            place_top_below(window, after);
        }
    }
    if (!r->parent)
    {
        // The restacking above carried the entry along with its old rectangle; this writes the new
        // one in.
        detail::note_top_level(*r, false);
        if (sized)
            detail::size_store(*r);
    }
    if (redraw && was_shown && (moved || sized))
    {
        if (WindowRecord* p = detail::own_record(r->parent))
        {
            // A move exposes the whole old rectangle in the parent. A pure resize exposes only
            // what was given up: shrinking the width from 100 to 80 exposes the strip from 80 to
            // 100.
            detail::Region uncovered(old);
            if (!moved)
                uncovered.subtract(next);
            detail::expose(*p, uncovered);
        }
        // A moved child repaints whole; otherwise only what grew shows new
        // (a top-level window carries its store along).
        detail::Region fresh(client_rect(window));
        // Growing a client area from 100 to 120 wide leaves only the strip from 100 to 120 to
        // repaint.
        if (!moved || !r->parent)
            fresh.subtract(old_client);
        detail::invalidate_record(*r, fresh, true, true);
    }
    if (sized)
    {
        const Rect c = client_rect(window);
        send(window, msg::size, 0, detail::pack_point(Point{c.right, c.bottom}));
        if (!(r = detail::own_record(window)))
            return true;
        if (!r->parent)
            detail::backend()->top_level_changed(window, TopChange::resized);
    }
    if (moved)
    {
        // Read from the record again, as the size handler may have changed the rectangle.
        const Rect c = detail::client_in_parent(*r);
        send(window, msg::move, 0, detail::pack_point(Point{c.left, c.top}));
        if (!(r = detail::own_record(window)))
            return true;
        if (!r->parent)
            detail::backend()->top_level_changed(window, TopChange::moved);
    }
    // Show wins over hide if both are set, and plain activation is considered only when neither
    // is.
    if (flags & pos::show)
        show(window, (flags & pos::no_activate) ? sw::show_no_activate : sw::show_normal);
    else if (flags & pos::hide)
        show(window, sw::hide);
    else if (!r->parent && !(flags & pos::no_activate) && !(flags & pos::no_zorder) &&
             (r->style & styles::visible))
        activate(window);
    return true;
}

bool move(WindowId window, Rect outer, bool repaint)
{
    // The null `after` has no effect because no_zorder skips restacking.
    return set_pos(window, nullptr, outer,
                   pos::no_zorder | pos::no_activate | (repaint ? 0u : pos::no_redraw));
}

// Returns whether the window's own visible bit was set before the call, not whether the call
// succeeded; a missing or dying window also answers false.
bool show(WindowId window, int command)
{
    WindowRecord* r = detail::own_record(window);
    if (!r || r->destroying)
        return false;
    const bool was = (r->style & styles::visible) != 0;
    if (command == sw::hide)
    {
        if (!was)
            return false;
        // Asked before the bit is cleared, since shown would answer false afterwards and the
        // parent would not be repainted.
        const bool was_shown = detail::shown(*r);
        r->style &= ~styles::visible;
        if (!r->parent)
        {
            detail::note_top_level(*r, false);
            detail::backend()->top_level_changed(window, TopChange::hidden);
        }
        else if (WindowRecord* p = detail::own_record(r->parent); p && was_shown)
        {
            detail::expose(*p, detail::Region(r->rect));
        }
        // Focus must not stay in a hidden subtree, so it is dropped if the window or a descendant
        // has it.
        if (WindowId f = focus(); f)
            if (WindowRecord* fr = detail::own_record(f); fr && detail::within(*fr, window))
                set_focus(nullptr);
        if (active() == window)
        {
            detail::set_board_active(nullptr);
            // Activation passes to the owner, provided that one is visible.
            if (WindowRecord* o = detail::own_record(r->owner, false); o && (o->style & styles::visible))
                activate(o->id);
        }
        return true;
    }
    if (!was)
    {
        r->style |= styles::visible;
        if (!r->parent)
        {
            detail::note_top_level(*r, false);
            detail::size_store(*r);
            detail::backend()->top_level_changed(window, TopChange::shown);
        }
        // A child under a hidden ancestor is not on screen, so there is nothing to repaint yet.
        if (detail::shown(*r))
            invalidate_tree(*r);
    }
    // Also reached when the window was visible already, so showing it again activates it.
    if (!r->parent && command != sw::show_no_activate)
        activate(window);
    return was;
}

bool is_visible(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    return r && detail::shown(*r);
}

// True means the window exists and has the wanted state, whether or not it changed; the enable
// message goes out only on a change.
bool enable(WindowId window, bool enabled)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return false;
    const bool was = !(r->style & styles::disabled);
    if (was == enabled)
        return true;
    if (enabled)
        r->style &= ~styles::disabled;
    else
        r->style |= styles::disabled;
    if (!r->parent)
        detail::note_top_level(*r, false);
    if (!enabled)
    {
        // A disabled subtree may keep neither the focus nor the mouse capture.
        if (WindowId f = focus(); f)
            if (WindowRecord* fr = detail::own_record(f); fr && detail::within(*fr, window))
                set_focus(nullptr);
        if (capture() && detail::own_record(capture()) &&
            detail::within(*detail::own_record(capture()), window))
            release_capture();
    }
    send(window, msg::enable, enabled ? 1 : 0, 0);
    return true;
}

// Looks at the window's own bit only; a disabled ancestor does not count.
bool is_enabled(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    return r && !(r->style & styles::disabled);
}

void set_alpha(WindowId window, uint8_t value)
{
    if (WindowRecord* r = detail::own_record(window))
    {
        r->alpha = value;
        // Lets alpha tell a value that was set from one that never was.
        r->layered_alpha = true;
        if (!r->parent)
            detail::backend()->top_level_changed(window, TopChange::alpha);
    }
}

std::optional<uint8_t> alpha(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    if (!r || !r->layered_alpha)
        return std::nullopt;
    return r->alpha;
}

bool set_parent(WindowId child, WindowId new_parent)
{
    WindowRecord* r = detail::own_record(child);
    WindowRecord* p = detail::own_record(new_parent);
    // Only a window that already has a parent can be moved. A new parent inside the child's own
    // subtree is refused, because the cycle would keep walks such as shown and within from ending.
    if (!r || !p || !r->parent || r->destroying || p->destroying || detail::within(*p, child))
        return false;
    if (WindowRecord* old = detail::own_record(r->parent))
    {
        // Exposed while the window still hangs under the old parent, whose coordinates its
        // rectangle uses. The numbers are kept, so it takes the same position relative to the new
        // parent.
        if (detail::shown(*r))
            detail::expose(*old, detail::Region(r->rect));
        std::erase(old->children, r);
    }
    r->parent = new_parent;
    p->children.insert(p->children.begin(), r);
    if (detail::shown(*r))
        invalidate_tree(*r);
    return true;
}

WindowId relative(WindowId window, Rel relation)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return nullptr;
    if (relation == Rel::owner)
        return r->owner;
    if (relation == Rel::first_child)
        return r->children.empty() ? nullptr : r->children.front()->id;
    if (relation == Rel::last_child)
        return r->children.empty() ? nullptr : r->children.back()->id;
    // Siblings from top to bottom, so next means the one below and the other remaining case the
    // one above. Without a parent record the top-level windows serve as siblings.
    std::vector<WindowId> list;
    if (WindowRecord* p = detail::own_record(r->parent))
        for (WindowRecord* s : p->children)
            list.push_back(s->id);
    else
        for (const detail::TopEntry& e : detail::top_levels())
            list.push_back(e.window);
    if (list.empty())
        return nullptr;
    if (relation == Rel::first)
        return list.front();
    if (relation == Rel::last)
        return list.back();
    auto it = std::find(list.begin(), list.end(), window);
    if (it == list.end())
        return nullptr;
    if (relation == Rel::next)
        return it + 1 == list.end() ? nullptr : *(it + 1);
    return it == list.begin() ? nullptr : *(it - 1);
}

// Stores the pointer as it is and overwrites an earlier one of the same name without freeing it;
// remove_prop hands it back to the caller.
bool set_prop(WindowId window, std::string_view name, void* value)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return false;
    auto it = r->props.find(name);
    if (it == r->props.end())
        r->props.emplace(std::string(name), value);
    else
        it->second = value;
    return true;
}

// Null can mean a missing window, a missing name or a stored null.
void* prop(WindowId window, std::string_view name)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return nullptr;
    auto it = r->props.find(name);
    return it == r->props.end() ? nullptr : it->second;
}

void* remove_prop(WindowId window, std::string_view name)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return nullptr;
    auto it = r->props.find(name);
    if (it == r->props.end())
        return nullptr;
    void* value = it->second;
    r->props.erase(it);
    return value;
}

bool set_text(WindowId window, std::string_view value)
{
    // The message carries a C string and a string_view need not end in a NUL, so a terminated copy
    // is kept alive through the send.
    const std::string copy(value);
    return send(window, msg::set_text, 0, reinterpret_cast<intptr_t>(copy.c_str())).delivered;
}

std::string text(WindowId window)
{
    const intptr_t length = send(window, msg::get_text_length, 0, 0).value;
    if (length <= 0)
        return {};
    // One byte more than the reported length, for the terminator.
    std::string buffer(size_t(length) + 1, '\0');
    const intptr_t got =
        send(window, msg::get_text, buffer.size(), reinterpret_cast<intptr_t>(buffer.data())).value;
    // The handler's answer is not taken at face value: for a length of 5, an answer of 9 is cut to
    // 5 and one of -1 becomes 0.
    buffer.resize(size_t(std::clamp<intptr_t>(got, 0, length)));
    return buffer;
}

} // namespace ws
