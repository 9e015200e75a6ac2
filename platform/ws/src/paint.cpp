#include "ws/paint.h"
#include "detail.h"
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

constexpr uintptr_t kDcKind = 2;

// Paint and window DCs: a target store, the window's origin in it and the
// clip, in store coordinates.
struct DcRecord
{
    WindowId window = nullptr;
    std::shared_ptr<detail::Store> store;
    Point origin;
    Region clip;
};

struct DcSlot
{
    uint16_t generation = 1;
    std::unique_ptr<DcRecord> record;
};

struct DcTable
{
    std::mutex mutex;
    std::vector<DcSlot> slots;
};

DcTable& dcs()
{
    static DcTable* instance = new DcTable;
    return *instance;
}

DcId make_dc(std::unique_ptr<DcRecord> record)
{
    DcTable& t = dcs();
    std::lock_guard lock(t.mutex);
    uint32_t index = 0;
    while (index < t.slots.size() && t.slots[index].record)
        ++index;
    if (index == t.slots.size())
        t.slots.emplace_back();
    t.slots[index].record = std::move(record);
    return reinterpret_cast<DcId>(kDcKind << 48 | uintptr_t(index) << 16 | t.slots[index].generation);
}

// Under the DC table lock.
DcSlot* dc_slot(DcId dc)
{
    const auto value = reinterpret_cast<uintptr_t>(dc);
    if (value >> 48 != kDcKind)
        return nullptr;
    DcTable& t = dcs();
    const auto index = uint32_t(value >> 16);
    if (index >= t.slots.size() || !t.slots[index].record || t.slots[index].generation != uint16_t(value))
        return nullptr;
    return &t.slots[index];
}

bool free_dc(DcId dc)
{
    std::unique_ptr<DcRecord> gone;
    DcTable& t = dcs();
    std::lock_guard lock(t.mutex);
    DcSlot* slot = dc_slot(dc);
    if (!slot)
        return false;
    gone = std::move(slot->record);
    if (++slot->generation == 0)
        slot->generation = 1;
    return true;
}

DcId dc_for(WindowRecord& r, const Region& clip_store)
{
    auto record = std::make_unique<DcRecord>();
    record->window = r.id;
    record->store = detail::top_of(r).store;
    record->origin = detail::store_origin(r);
    record->clip = clip_store;
    return make_dc(std::move(record));
}

// First shown window of a tree with something to paint, parents first.
WindowRecord* first_to_paint(WindowRecord& r, WindowId filter)
{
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
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                cairo_set_source_surface(cr, top.store->surface, 0, 0);
                cairo_rectangle(cr, 0, 0, top.store->width, top.store->height);
                cairo_fill(cr);
                cairo_destroy(cr);
            }
        }
        else
        {
            cairo_surface_destroy(s);
        }
    }
    top.store = std::move(next);
}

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
        part.translate(-c.left, -c.top);
        invalidate_record(*child, part, erase, true);
    }
}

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
        pending.swap(queue.invalidations);
    }
    for (const Queue::Invalidation& i : pending)
        if (WindowRecord* r = own_record(i.window))
            invalidate_record(*r, Region(i.whole ? client_rect(i.window) : i.rect), i.erase, i.children);
}

bool take_paint(Message& message, WindowId filter, uint32_t lo, uint32_t hi)
{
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
            message = Message{found->id, msg::paint, 0, 0, uint32_t(clock::now_ms()), {}};
            return true;
        }
    }
    return false;
}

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
    std::shared_ptr<detail::Queue> target = detail::queue_of(window);
    if (!target)
        return false;
    if (flags & rd::invalidate)
    {
        {
            std::lock_guard lock(target->mutex);
            if (target->shut_down)
                return false;
            target->invalidations.push_back(detail::Queue::Invalidation{
                window, area == nullptr, area ? *area : Rect{}, (flags & rd::erase) != 0, children});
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
    Region clip = r->update;
    const Point origin = detail::store_origin(*r);
    clip.translate(origin.x, origin.y);
    clip.intersect(detail::visible_region(*r));
    const bool erase = r->erase;
    r->update.clear();
    r->erase = false;
    info.dc = dc_for(*r, clip);
    info.erase =
        erase && send(window, msg::erase_background, reinterpret_cast<uintptr_t>(info.dc), 0).value == 0;
    return info;
}

void end_paint(WindowId window, const PaintInfo& info)
{
    free_dc(info.dc);
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return;
    const Point origin = detail::store_origin(*r);
    detail::backend()->present(detail::top_of(*r).id,
                               Rect{info.box.left + origin.x, info.box.top + origin.y,
                                    info.box.right + origin.x, info.box.bottom + origin.y});
}

DcId window_dc(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    return r ? dc_for(*r, detail::visible_region(*r)) : nullptr;
}

bool release_dc(WindowId window, DcId dc)
{
    if (dc_window(dc) != window || !free_dc(dc))
        return false;
    if (WindowRecord* r = detail::own_record(window))
        detail::backend()->present(detail::top_of(*r).id, detail::visible_region(*r).box());
    return true;
}

DcSurface dc_surface(DcId dc)
{
    std::lock_guard lock(dcs().mutex);
    DcSlot* slot = dc_slot(dc);
    if (!slot)
        return {};
    DcRecord& d = *slot->record;
    return DcSurface{d.store ? d.store->surface : nullptr, d.origin, d.clip.get()};
}

cairo_t* dc_context(DcId dc)
{
    std::lock_guard lock(dcs().mutex);
    DcSlot* slot = dc_slot(dc);
    if (!slot || !slot->record->store)
        return nullptr;
    DcRecord& d = *slot->record;
    cairo_t* cr = cairo_create(d.store->surface);
    for (const Rect& r : d.clip.rects())
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    cairo_translate(cr, d.origin.x, d.origin.y);
    return cr;
}

WindowId dc_window(DcId dc)
{
    std::lock_guard lock(dcs().mutex);
    DcSlot* slot = dc_slot(dc);
    return slot ? slot->record->window : nullptr;
}

} // namespace ws
