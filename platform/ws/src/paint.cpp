/*
 * Tracks which parts of windows need painting and turns that into paint messages and drawing.
 * Damage gathers in each window's update region in client coordinates; requests from other threads
 * wait in the owner's queue until that thread applies them. take_paint or update_now then raises a
 * paint message, begin_paint takes the region over as a clip, and end_paint presents the result.
 * Drawing goes to a store shared by a top-level window and its children, so regions are shifted by
 * store_origin first.
 */
#include "ws/paint.h"
#include "detail.h"
#include "gdi_state.h"
#include "platform/threads.h"
#include "store.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/timer.h"
#include "ws/window.h"

#include <cairo.h>

#include <algorithm>
#include <mutex>

namespace ws
{
namespace
{

using detail::Region;
using detail::WindowRecord;

DcId dc_for(WindowRecord& r, const Region& clip_store)
{
    return detail::make_window_dc(r.id, detail::top_of(r).store, detail::store_origin(r), clip_store,
                                  detail::DcType::paint);
}

// First shown window of a tree with something to paint, parents first.
WindowRecord* first_to_paint(WindowRecord& r, WindowId filter)
{
    // A hidden window also hides its descendants, so the search stops here even if they have
    // damage.
    if (!(r.style & styles::visible))
        return nullptr;
    if (!r.update.empty() && (!filter || filter == r.id))
        return &r;
    for (WindowRecord* child : r.children)
        if (WindowRecord* found = first_to_paint(*child, filter))
            return found;
    return nullptr;
}

} // namespace

namespace detail
{

Store::~Store()
{
    if (surface)
        cairo_surface_destroy(surface);
}

// Called to match the top-level's store to its client size. A size that is empty, over the limits
// or can't be allocated leaves the window with no store.
void size_store(WindowRecord& top)
{
    const Rect c = client_rect(top.id);
    const size_t w = size_t(c.right), h = size_t(c.bottom);
    if (top.store && top.store->width == int(w) && top.store->height == int(h))
        return;
    std::shared_ptr<Store> next;
    if (w > 0 && h > 0 && w <= kStoreMaxSide && h <= kStoreMaxSide && w * h <= kStoreMaxPixels)
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
        {
            next = std::make_shared<Store>();
            next->surface = s;
            next->width = int(w);
            next->height = int(h);
            if (top.store && top.store->surface)
            {
                cairo_t* cr = cairo_create(s);
                // Source mode copies the old pixels with their alpha instead of blending them.
                // Content that still fits survives a resize, and newly gained area stays
                // transparent until painted.
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                cairo_set_source_surface(cr, top.store->surface, 0, 0);
                cairo_rectangle(cr, 0, 0, top.store->width, top.store->height);
                cairo_fill(cr);
                cairo_destroy(cr);
            }
        }
        else
        {
            // Cairo hands back a surface object even on failure, and it has to be destroyed as
            // well.
            cairo_surface_destroy(s);
        }
    }
    top.store = std::move(next);
}

// The area is in the client coordinates of r and is clipped to them. An erase request already
// pending is kept when new damage comes without one.
void invalidate_record(WindowRecord& r, Region area, bool erase, bool children)
{
    area.intersect(client_rect(r.id));
    if (!area.empty())
    {
        r.update.add(area);
        r.erase = r.erase || erase;
    }
    if (!children)
        return;
    for (WindowRecord* child : r.children)
    {
        const Rect c = client_in_parent(*child);
        Region part = area;
        // Shifts into the child's coordinates: with the child's client at (10, 20), the parent's
        // point (15, 25) becomes (5, 5).
        part.translate(-c.left, -c.top);
        invalidate_record(*child, part, erase, true);
    }
}

// Marks damage down the tree like invalidate_record, but with erasing forced on and hidden
// children skipped.
void expose(WindowRecord& r, Region area)
{
    area.intersect(client_rect(r.id));
    if (area.empty())
        return;
    r.update.add(area);
    r.erase = true;
    for (WindowRecord* child : r.children)
    {
        if (!(child->style & styles::visible))
            continue;
        Region part = area;
        // Clipped to the child's full rectangle while still in parent coordinates; this must come
        // before the shift.
        part.intersect(child->rect);
        const Rect c = client_in_parent(*child);
        part.translate(-c.left, -c.top);
        expose(*child, part);
    }
}

void apply_invalidations(Queue& queue)
{
    std::vector<Queue::Invalidation> pending;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.invalidations.empty())
            return;
        // Swapping the list out keeps the lock short, so other threads can add requests while
        // these are applied. Windows gone by then are skipped below.
        pending.swap(queue.invalidations);
    }
    for (const Queue::Invalidation& i : pending)
        if (WindowRecord* r = own_record(i.window))
            invalidate_record(*r, Region(i.whole ? client_rect(i.window) : i.rect), i.erase, i.children);
}

bool take_paint(Message& message, WindowId filter, uint32_t lo, uint32_t hi)
{
    // A range of 0 to 0 means no filter; otherwise the paint code has to lie within it.
    if (!((lo == 0 && hi == 0) || (msg::paint >= lo && msg::paint <= hi)))
        return false;
    const ThreadId me = platform::threads::current_id();
    for (const TopEntry& e : top_levels())
    {
        if (e.thread != me || !e.visible)
            continue;
        WindowRecord* top = own_record(e.window);
        if (!top)
            continue;
        if (WindowRecord* found = first_to_paint(*top, filter))
        {
            // The message is made up on demand and the region stays as it is, so the window is
            // offered again until begin_paint or validate clears it.
            message = Message{found->id, msg::paint, 0, 0, uint32_t(clock::now_ms()), {}};
            return true;
        }
    }
    return false;
}

// The result is in store coordinates. It starts from the client area, loses visible children if
// the style asks for it, and is then cut down by one ancestor after another.
Region visible_region(const WindowRecord& r)
{
    const Point origin = store_origin(r);
    const Rect c = client_rect(r.id);
    Region visible(Rect{origin.x, origin.y, origin.x + c.right, origin.y + c.bottom});
    if (r.style & styles::clip_children)
        for (const WindowRecord* child : r.children)
            if (child->style & styles::visible)
                visible.subtract(Rect{child->rect.left + origin.x, child->rect.top + origin.y,
                                      child->rect.right + origin.x, child->rect.bottom + origin.y});
    const WindowRecord* at = &r;
    while (at->parent)
    {
        const WindowRecord* parent = own_record(at->parent);
        if (!parent)
            break;
        const Point po = store_origin(*parent);
        const Rect pc = client_rect(parent->id);
        visible.intersect(Rect{po.x, po.y, po.x + pc.right, po.y + pc.bottom});
        if (at->style & styles::clip_siblings)
            for (const WindowRecord* sibling : parent->children)
            {
                // Only siblings listed before this window are subtracted; reaching the window
                // itself ends the loop.
                if (sibling == at)
                    break;
                if (sibling->style & styles::visible)
                    visible.subtract(Rect{sibling->rect.left + po.x, sibling->rect.top + po.y,
                                          sibling->rect.right + po.x, sibling->rect.bottom + po.y});
            }
        at = parent;
    }
    return visible;
}

} // namespace detail

bool invalidate(WindowId window, const Rect* area, bool erase)
{
    return redraw(window, area, rd::invalidate | (erase ? rd::erase : 0) | rd::no_children);
}

bool redraw(WindowId window, const Rect* area, uint32_t flags)
{
    // If both flags are given, no_children wins.
    const bool children = (flags & rd::all_children) && !(flags & rd::no_children);
    if (WindowRecord* r = detail::own_record(window, false))
    {
        if (flags & rd::invalidate)
            detail::invalidate_record(*r, Region(area ? *area : client_rect(window)), flags & rd::erase,
                                      children);
        if (flags & rd::update_now)
            update_now(window);
        return true;
    }
    // The window isn't this thread's own, so its record isn't touched; the request is queued for
    // its thread instead.
    std::shared_ptr<detail::Queue> target = detail::queue_of(window);
    if (!target)
        return false;
    if (flags & rd::invalidate)
    {
        {
            std::lock_guard lock(target->mutex);
            if (target->shut_down)
                return false;
            // A null area is passed on as "whole", and the owner takes the client size when it
            // applies the request, so a resize in between is covered.
            target->invalidations.push_back(detail::Queue::Invalidation{
                window, area == nullptr, area ? *area : Rect{}, (flags & rd::erase) != 0, children});
            // Changed under the lock together with the list, so a thread waiting on the queue
            // can't miss the request.
            ++target->arrivals;
            target->changed.notify_all();
        }
        detail::backend()->wake(target->m_id);
    }
    return true;
}

bool update_now(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return false;
    // Pulls in requests queued by other threads first, otherwise their damage would be missed by
    // the test below.
    detail::apply_invalidations(detail::current_queue());
    if (!r->update.empty() && detail::shown(*r))
        send(window, msg::paint, 0, 0);
    return true;
}

std::vector<Rect> update_rects(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    return r ? r->update.rects() : std::vector<Rect>{};
}

bool validate(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return false;
    r->update.clear();
    r->erase = false;
    return true;
}

PaintInfo begin_paint(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return {};
    PaintInfo info;
    info.box = r->update.box();
    // Copied before the region is cleared. The clip is then moved to store coordinates, the ones
    // visible_region uses.
    Region clip = r->update;
    const Point origin = detail::store_origin(*r);
    clip.translate(origin.x, origin.y);
    clip.intersect(detail::visible_region(*r));
    const bool erase = r->erase;
    // Cleared before the erase message is sent, so damage added by its handler is kept for the
    // next paint.
    r->update.clear();
    r->erase = false;
    info.dc = dc_for(*r, clip);
    // A reply of 0 means the handler didn't erase, so the caller is told to do it. The record
    // isn't used after this send, as the handler may destroy the window.
    info.erase =
        erase && send(window, msg::erase_background, reinterpret_cast<uintptr_t>(info.dc), 0).value == 0;
    return info;
}

void end_paint(WindowId window, const PaintInfo& info)
{
    // Freed before the window is looked up, so the context is released even if the window is gone.
    detail::free_dc(info.dc);
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return;
    const Point origin = detail::store_origin(*r);
    // Presents the bounding box saved by begin_paint, since the update region was cleared there.
    // It is shifted from client to store coordinates.
    detail::backend()->present(detail::top_of(*r).id,
                               Rect{info.box.left + origin.x, info.box.top + origin.y,
                                    info.box.right + origin.x, info.box.bottom + origin.y});
}

} // namespace ws
