/*
 * Keeps the drawing state of a DC, which drawing code elsewhere reads from its DcRecord. Each
 * public function locks the GDI mutex, looks the record up and works on its state member; an
 * unknown DC yields a failure value or a zero default. Setters hand back the previous value so a
 * caller can put it back later. The clip is kept in device coordinates: rectangles are shifted by
 * the viewport origin on the way in and back on the way out, while regions pass without that
 * shift. Code that replaces the bitmap or the clip calls detail::settle first.
 */
#include "gdi_state.h"
#include "ws/gdi.h"
#include <utility>

// Selections, saved states, viewport origins, clips and colours of DCs.
namespace ws
{
namespace
{

using detail::DcRecord;
using detail::DcType;
using detail::GdiObject;
using detail::Region;

// Classifies by rectangle count: none is null, exactly one is simple, and two or more are complex.
int type_of(const Region& r)
{
    if (r.empty())
        return region_type::null;
    return r.rects().size() == 1 ? region_type::simple : region_type::complex;
}

// Dereferences other in each mode, so callers deal with a null region before coming here.
void apply(Region& target, const Region* other, Combine mode)
{
    switch (mode)
    {
    case Combine::and_:
        target.intersect(*other);
        break;
    case Combine::or_:
        target.add(*other);
        break;
    case Combine::xor_:
    {
        // The overlap has to be taken before add changes target. With spans 0..10 and 5..15 the
        // overlap is 5..10, the union 0..15, and the result 0..5 plus 10..15.
        Region both = target;
        both.intersect(*other);
        target.add(*other);
        target.subtract(both);
        break;
    }
    case Combine::diff:
        target.subtract(*other);
        break;
    case Combine::copy:
        target = *other;
        break;
    }
}

// The clip's type as the DC draws it.
int effective_type(DcRecord& d)
{
    detail::PixelView v;
    Point offset;
    Region clip;
    // Without pixels to draw on, the answer comes from the selected clip alone, and a DC with no
    // clip counts as simple.
    if (!detail::dc_pixels(d, v, offset, clip))
        return d.state.clip ? type_of(*d.state.clip) : region_type::simple;
    return type_of(clip);
}

// Moves the selected_in mark from the old bitmap to the new one, which is what lets select refuse
// a bitmap held by another DC. Stock bitmaps carry no mark, so several DCs can hold the same one.
// The old mark is cleared only if it still names this DC.
void take_bitmap(DcId dc, GdiId from, GdiId to)
{
    if (from == to)
        return;
    if (GdiObject* o = detail::object(from, GdiKind::bitmap); o && !o->stock && o->bitmap->selected_in == dc)
        o->bitmap->selected_in = nullptr;
    if (GdiObject* o = detail::object(to, GdiKind::bitmap); o && !o->stock)
        o->bitmap->selected_in = dc;
}

} // namespace

namespace detail
{

// A null other is accepted for copy only and empties target. That differs from select_clip, where
// a null region with copy removes the clip and so lifts the limit.
int combine_regions(Region& target, const Region* other, Combine mode)
{
    if (!other && mode != Combine::copy)
        return region_type::error;
    if (!other)
        target.clear();
    else
        apply(target, other, mode);
    return type_of(target);
}

} // namespace detail

// Returns the handle that was selected before, or null when nothing changed. The kind of the
// handle decides which slot of the state is replaced.
GdiId select(DcId dc, GdiId id)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    if (!d)
        return nullptr;
    detail::settle(dc);
    switch (gdi_kind(id))
    {
    case GdiKind::bitmap:
    {
        GdiObject* o = detail::object(id, GdiKind::bitmap);
        // Bitmaps go into memory DCs only, and one that is not stock can be in a single DC at a
        // time. Selecting it again into the DC that already holds it is allowed.
        if (d->type != DcType::memory ||
            (!o->stock && o->bitmap->selected_in && o->bitmap->selected_in != dc))
            return nullptr;
        const GdiId previous = d->state.bitmap;
        take_bitmap(dc, previous, id);
        d->state.bitmap = id;
        return previous;
    }
    case GdiKind::font:
        return std::exchange(d->state.font, id);
    case GdiKind::brush:
        return std::exchange(d->state.brush, id);
    default:
        return nullptr;
    }
}

GdiId current(DcId dc, GdiKind kind)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    if (!d)
        return nullptr;
    switch (kind)
    {
    case GdiKind::bitmap:
        return d->state.bitmap;
    case GdiKind::font:
        return d->state.font;
    case GdiKind::brush:
        return d->state.brush;
    default:
        return nullptr;
    }
}

// Pushes a copy and leaves the current state in force. The result is the new depth, counted from
// 1, and can be passed to restore as a positive level.
int save(DcId dc)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    if (!d)
        return 0;
    d->saved.push_back(d->state);
    return int(d->saved.size());
}

bool restore(DcId dc, int level)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    if (!d)
        return false;
    const int count = int(d->saved.size());
    // Negative levels count back from the newest save. With three saves, -1 gives 3 + -1 + 1 = 3
    // and -3 gives 1, while 0 stays 0 and is refused below.
    const int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count)
        return false;
    detail::settle(dc);
    // Copied out first because the resize destroys this entry along with the newer ones. Restoring
    // level 2 of 3 leaves only the first save.
    detail::DcState state = d->saved[size_t(target - 1)];
    d->saved.resize(size_t(target - 1));
    // Needs the outgoing bitmap, so it must run before the state is overwritten.
    take_bitmap(dc, d->state.bitmap, state.bitmap);
    d->state = std::move(state);
    return true;
}

Point viewport_origin(DcId dc)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    return d ? d->state.viewport : Point{};
}

Point set_viewport_origin(DcId dc, Point origin)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    return d ? std::exchange(d->state.viewport, origin) : Point{};
}

Point offset_viewport_origin(DcId dc, Point delta)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    if (!d)
        return {};
    const Point previous = d->state.viewport;
    d->state.viewport = Point{previous.x + delta.x, previous.y + delta.y};
    return previous;
}

int intersect_clip(DcId dc, Rect area)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    if (!d)
        return region_type::error;
    detail::settle(dc);
    const Point vp = d->state.viewport;
    // The area comes in logical coordinates. With a viewport x of 5, a span of 10..20 is clipped
    // at 15..25.
    const Rect device{area.left + vp.x, area.top + vp.y, area.right + vp.x, area.bottom + vp.y};
    // No clip means no limit, so the first rectangle becomes the clip as it stands.
    if (d->state.clip)
        d->state.clip->intersect(device);
    else
        d->state.clip = Region(device);
    return effective_type(*d);
}

int select_clip(DcId dc, GdiId region, Combine mode)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    if (!d)
        return region_type::error;
    GdiObject* o = detail::object(region, GdiKind::region);
    // A handle that is not a region is an error, whereas a null handle goes on and means "no
    // region".
    if (region && !o)
        return region_type::error;
    detail::settle(dc);
    if (!o)
    {
        if (mode != Combine::copy)
            return region_type::error;
        d->state.clip.reset();
        return effective_type(*d);
    }
    if (!d->state.clip)
    {
        // Without a clip the DC may touch everything: only copy and and
        // narrow it; the others leave no clip.
        if (mode != Combine::copy && mode != Combine::and_)
            return effective_type(*d);
        // The region is copied, so the DC does not depend on the region object afterwards.
        d->state.clip = o->region;
        return effective_type(*d);
    }
    apply(*d->state.clip, &o->region, mode);
    return effective_type(*d);
}

// Returns 1 when out was filled, 0 when the DC has no clip and out is untouched, and -1 for a bad
// DC or region handle.
int clip_region(DcId dc, GdiId out)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    GdiObject* o = detail::object(out, GdiKind::region);
    if (!d || !o)
        return -1;
    if (d->type == DcType::window || d->type == DcType::paint)
    {
        // Window and paint DCs have a system clip, so they report a region even with no clip
        // selected. It is moved to the DC's own origin before the two are intersected: an edge at
        // 130 with origin 100 becomes 30.
        Region r = d->system_clip;
        r.translate(-d->origin.x, -d->origin.y);
        if (d->state.clip)
            r.intersect(*d->state.clip);
        o->region = r;
        return 1;
    }
    if (!d->state.clip)
        return 0;
    o->region = *d->state.clip;
    return 1;
}

int clip_box(DcId dc, Rect& out)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    out = {};
    if (!d)
        return region_type::error;
    detail::PixelView v;
    Point offset;
    Region clip;
    if (!detail::dc_pixels(*d, v, offset, clip))
        return region_type::error;
    const Rect b = clip.box();
    const Point vp = d->state.viewport;
    // Back to logical coordinates: a device edge at 120 with offset 100 and viewport 5 gives 15.
    // An empty clip leaves the zero rectangle set above.
    if (!clip.empty())
        out = Rect{b.left - offset.x - vp.x, b.top - offset.y - vp.y, b.right - offset.x - vp.x,
                   b.bottom - offset.y - vp.y};
    return type_of(clip);
}

uint32_t set_text_color(DcId dc, uint32_t color)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    return d ? std::exchange(d->state.text_color, color) : invalid_color;
}

uint32_t set_back_color(DcId dc, uint32_t color)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    return d ? std::exchange(d->state.back_color, color) : invalid_color;
}

// Returns the previous mode. An unknown mode changes nothing and gives 0, the same answer as for a
// bad DC.
int set_back_mode(DcId dc, int mode)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    if (!d || (mode != back_mode::transparent && mode != back_mode::opaque))
        return 0;
    return std::exchange(d->state.back_mode, mode);
}

uint32_t text_color(DcId dc)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    return d ? d->state.text_color : invalid_color;
}

uint32_t back_color(DcId dc)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    return d ? d->state.back_color : invalid_color;
}

int back_mode_of(DcId dc)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    return d ? d->state.back_mode : 0;
}

} // namespace ws
