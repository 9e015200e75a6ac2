/*
 * Lets a host drive the system: move the virtual clock, repaint a window tree at once and borrow a
 * window's pixels. Painting and the store work only on windows that own_record finds.
 */
#include "detail.h"
#include "store.h"
#include "window_state.h"
#include "ws/host.h"
#include "ws/paint.h"
#include "ws/queue.h"

#include <cairo.h>

#include <algorithm>

namespace ws
{
namespace
{

void paint_tree(WindowId window)
{
    if (!update_now(window))
        return;
    // The procedure may have changed the children; walk a copy, bottom first.
    std::vector<WindowId> children;
    if (detail::WindowRecord* r = detail::own_record(window))
        for (const detail::WindowRecord* child : r->children)
            children.push_back(child->id);
    std::reverse(children.begin(), children.end());
    for (WindowId child : children)
        paint_tree(child);
}

} // namespace

size_t advance_clock(uint32_t ms, uint32_t step_ms)
{
    // A step of 0 would never end the loop below. With ms = 250 and step_ms = 100 the steps are
    // 100, 100 and 50.
    step_ms = std::max<uint32_t>(step_ms, 1);
    size_t dispatched = pump();
    for (uint32_t moved = 0; moved < ms;)
    {
        const uint32_t step = std::min(step_ms, ms - moved);
        moved += step;
        const uint64_t target = detail::virtual_clock() + step;
        // Timers due inside the step fire at their own due times, in order.
        for (;;)
        {
            const std::optional<uint64_t> due = detail::next_due();
            // A due time that is not ahead of the clock also ends the loop, since it would bring
            // no progress.
            if (!due || *due > target || *due <= detail::virtual_clock())
                break;
            detail::set_clock(*due);
            dispatched += pump();
        }
        detail::set_clock(target);
        dispatched += pump();
    }
    return dispatched;
}

bool paint_now(WindowId window)
{
    if (!detail::own_record(window))
        return false;
    // Invalidates the whole tree first, so that each update_now in paint_tree finds something to
    // paint.
    redraw(window, nullptr, rd::invalidate | rd::erase | rd::all_children);
    paint_tree(window);
    return true;
}

// The caller owns the returned reference and must release it with cairo_surface_destroy.
cairo_surface_t* backing_store(WindowId top_level)
{
    detail::WindowRecord* r = detail::own_record(top_level);
    if (!r || r->parent || !r->store || !r->store->surface)
        return nullptr;
    cairo_surface_flush(r->store->surface);
    return cairo_surface_reference(r->store->surface);
}

} // namespace ws
