/*
 * Keeps drawing objects in a table of slots and gives out handles made of kind, slot index and
 * generation. Lookups by handle go through slot_of, which refuses a handle that no longer fits its
 * slot; deleting an object raises the slot's generation, so old handles stop matching after reuse.
 * Stock objects and system brushes are made on first use and are spared by both delete_object and
 * reset_objects. slot_of and object take no lock, so their callers must hold gdi_mutex for as long
 * as they use the pointer.
 */
#include "gdi_state.h"
#include "ws/gdi.h"

#include <array>

// The GDI object table: bitmaps, fonts, brushes and regions behind
// generation-checked handles; stock objects, region handles and brushes.
namespace ws
{
namespace detail
{
namespace
{

// Kind tags 16 + GdiKind keep object handles apart from other handles.
constexpr uintptr_t kTagBase = 16;

struct Slot
{
    // Starts at 1 and skips 0 when it wraps. An empty record marks the slot as free.
    uint16_t generation = 1;
    std::unique_ptr<GdiObject> record;
};

// Growing the vector moves the slots, so a Slot pointer does not survive add_object. GdiObject
// pointers do, as each object has its own allocation.
std::vector<Slot>& slots()
{
    static auto* instance = new std::vector<Slot>;
    return *instance;
}

// The tag sits from bit 48 up, the index in bits 16 to 47 and the generation in the low 16 bits.
// Slot 3 at generation 2 gives 0x30002 below the tag.
Slot* slot_of(GdiId id)
{
    const auto value = reinterpret_cast<uintptr_t>(id);
    const uintptr_t tag = value >> 48;
    // Null has tag 0 and is refused here.
    if (tag <= kTagBase || tag > kTagBase + uintptr_t(GdiKind::region))
        return nullptr;
    auto& t = slots();
    const auto index = uint32_t(value >> 16);
    // The index is checked first, since the other tests read the slot.
    if (index >= t.size() || !t[index].record || t[index].generation != uint16_t(value) ||
        uintptr_t(t[index].record->kind) != tag - kTagBase)
        return nullptr;
    return &t[index];
}

// Indexed directly by sys_color and sys_brush, so the order must follow color_index.
constexpr std::array<uint32_t, color_index::count> kSysColors = {
    rgb(200, 200, 200), // scroll bar
    rgb(0, 0, 0),       // desktop
    rgb(153, 180, 209), // active caption
    rgb(191, 205, 219), // inactive caption
    rgb(240, 240, 240), // menu
    rgb(255, 255, 255), // window
    rgb(100, 100, 100), // window frame
    rgb(0, 0, 0),       // menu text
    rgb(0, 0, 0),       // window text
    rgb(0, 0, 0),       // caption text
    rgb(180, 180, 180), // active border
    rgb(244, 247, 252), // inactive border
    rgb(171, 171, 171), // app workspace
    rgb(51, 153, 255),  // highlight
    rgb(255, 255, 255), // highlight text
    rgb(240, 240, 240), // button face
    rgb(160, 160, 160), // button shadow
    rgb(109, 109, 109), // grey text
    rgb(0, 0, 0),       // button text
    rgb(67, 78, 84),    // inactive caption text
    rgb(255, 255, 255), // button highlight
    rgb(105, 105, 105), // dark shadow
    rgb(227, 227, 227), // light
    rgb(0, 0, 0),       // info text
    rgb(255, 255, 225), // info background
    rgb(0, 0, 0),       // unused
    rgb(0, 102, 204),   // hot light
    rgb(185, 209, 234), // gradient active caption
    rgb(215, 228, 242), // gradient inactive caption
    rgb(51, 153, 255),  // menu highlight
    rgb(240, 240, 240), // menu bar
};

GdiId stock_object(std::unique_ptr<GdiObject> o)
{
    o->stock = true;
    return add_object(std::move(o));
}

GdiId make_brush(uint32_t color, bool is_stock)
{
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiKind::brush;
    // Keeps the 24 colour bits and drops the top byte.
    o->color = color & 0xFFFFFF;
    o->stock = is_stock;
    return add_object(std::move(o));
}

// A null entry has not been made yet; sys_brush fills it on demand.
std::array<GdiId, color_index::count>& sys_brushes()
{
    static std::array<GdiId, color_index::count> brushes{};
    return brushes;
}

bool in_use(GdiId id, const GdiObject& o);

} // namespace

// Recursive because locked functions call others that lock: offset calls box, and stock calls
// add_object.
std::recursive_mutex& gdi_mutex()
{
    static auto* instance = new std::recursive_mutex;
    return *instance;
}

GdiId add_object(std::unique_ptr<GdiObject> object)
{
    std::lock_guard lock(gdi_mutex());
    auto& t = slots();
    uint32_t index = 0;
    // Takes the first free slot. Its generation went up when the last object left, so handles to
    // that object do not match the new one.
    while (index < t.size() && t[index].record)
        ++index;
    if (index == t.size())
        t.emplace_back();
    // The kind must be read before the next line moves the object away.
    const uintptr_t tag = kTagBase + uintptr_t(object->kind);
    t[index].record = std::move(object);
    return reinterpret_cast<GdiId>(tag << 48 | uintptr_t(index) << 16 | t[index].generation);
}

GdiObject* object(GdiId id, GdiKind kind)
{
    Slot* s = slot_of(id);
    return s && s->record->kind == kind ? s->record.get() : nullptr;
}

// Empties slots but does not remove them, because their generations must live on to expose old
// handles. Stock objects stay, since stock and sys_brushes keep their handles for good.
void reset_objects()
{
    std::lock_guard lock(gdi_mutex());
    for (Slot& s : slots())
        if (s.record && !s.record->stock)
        {
            s.record.reset();
            // After 65535 the counter wraps to 0 and is moved on to 1.
            if (++s.generation == 0)
                s.generation = 1;
        }
}

const StockObjects& stock()
{
    std::lock_guard lock(gdi_mutex());
    // Built once, at the first call, and the same handles are returned from then on.
    static const StockObjects objects = []
    {
        StockObjects made;
        auto bitmap = std::make_unique<GdiObject>();
        bitmap->kind = GdiKind::bitmap;
        bitmap->bitmap = std::make_unique<Bitmap>();
        Bitmap& b = *bitmap->bitmap;
        b.w = b.h = 1;
        b.stride = 4;
        b.device = true;
        // One row of four bytes, matching the stride; the parentheses zero them.
        b.memory = std::shared_ptr<uint8_t[]>(new uint8_t[4]());
        made.bitmap = stock_object(std::move(bitmap));
        auto font = std::make_unique<GdiObject>();
        font->kind = GdiKind::font;
        font->font = std::make_unique<FontRecord>();
        font->font->request = message_font_spec();
        font->font->request.height = -11;
        made.gui_font = stock_object(std::move(font));
        made.white_brush = make_brush(0xFFFFFF, true);
        return made;
    }();
    return objects;
}

namespace
{

bool in_use(GdiId id, const GdiObject& o)
{
    if (o.kind == GdiKind::bitmap)
    {
        // The bitmap's note of its device context may be out of date, so the context is asked
        // whether it still holds this bitmap.
        const DcRecord* d = dc_record(o.bitmap->selected_in);
        return d && d->state.bitmap == id;
    }
    return false;
}

} // namespace

} // namespace detail

using detail::GdiObject;
using detail::Region;

GdiKind gdi_kind(GdiId id)
{
    std::lock_guard lock(detail::gdi_mutex());
    detail::Slot* s = detail::slot_of(id);
    return s ? s->record->kind : GdiKind::none;
}

bool delete_object(GdiId id)
{
    // Declared before the lock, so it is destroyed after it: the object is freed once the mutex
    // has been released.
    std::unique_ptr<GdiObject> gone;
    std::lock_guard lock(detail::gdi_mutex());
    detail::Slot* s = detail::slot_of(id);
    // Stock objects, and objects still selected into a device context, are refused.
    if (!s || s->record->stock || detail::in_use(id, *s->record) || detail::selected_anywhere(id))
        return false;
    gone = std::move(s->record);
    if (++s->generation == 0)
        s->generation = 1;
    return true;
}

GdiId rect_region(Rect area)
{
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiKind::region;
    o->region.add(area);
    return detail::add_object(std::move(o));
}

int combine(GdiId dst, GdiId a, GdiId b, Combine mode)
{
    std::lock_guard lock(detail::gdi_mutex());
    GdiObject* d = detail::object(dst, GdiKind::region);
    GdiObject* ra = detail::object(a, GdiKind::region);
    GdiObject* rb = detail::object(b, GdiKind::region);
    // Copy mode ignores b, so an invalid b is accepted there.
    if (!d || !ra || (mode != Combine::copy && !rb))
        return region_type::error;
    // Works on a copy, so dst may be the same region as a or b without spoiling the input.
    Region result = ra->region;
    const int type = detail::combine_regions(result, mode == Combine::copy ? &ra->region : &rb->region, mode);
    d->region = std::move(result);
    return type;
}

int offset(GdiId region, Point delta)
{
    std::lock_guard lock(detail::gdi_mutex());
    GdiObject* o = detail::object(region, GdiKind::region);
    if (!o)
        return region_type::error;
    o->region.translate(delta.x, delta.y);
    Rect ignored;
    // Called only for the region type it returns; the bounds are dropped.
    return box(region, ignored);
}

int box(GdiId region, Rect& out)
{
    std::lock_guard lock(detail::gdi_mutex());
    // Cleared first, so an error or an empty region leaves an empty rectangle.
    out = {};
    GdiObject* o = detail::object(region, GdiKind::region);
    if (!o)
        return region_type::error;
    if (o->region.empty())
        return region_type::null;
    out = o->region.box();
    return o->region.rects().size() == 1 ? region_type::simple : region_type::complex;
}

// Returns a copy that stays usable after the lock is released. A bad handle gives the same empty
// list as an empty region.
std::vector<Rect> rects(GdiId region)
{
    std::lock_guard lock(detail::gdi_mutex());
    GdiObject* o = detail::object(region, GdiKind::region);
    return o ? o->region.rects() : std::vector<Rect>{};
}

GdiId solid_brush(uint32_t color)
{
    return detail::make_brush(color, false);
}

GdiId sys_brush(int index)
{
    if (index < 0 || index >= color_index::count)
        return nullptr;
    std::lock_guard lock(detail::gdi_mutex());
    // A reference into the cache, so the brush made below is kept for later calls.
    GdiId& b = detail::sys_brushes()[size_t(index)];
    if (!b)
        b = detail::make_brush(detail::kSysColors[size_t(index)], true);
    return b;
}

uint32_t sys_color(int index)
{
    // An index out of range gives 0, which is also black.
    return index < 0 || index >= color_index::count ? 0 : detail::kSysColors[size_t(index)];
}

bool fill_rect(DcId dc, Rect area, GdiId brush)
{
    std::lock_guard lock(detail::gdi_mutex());
    GdiObject* o = detail::object(brush, GdiKind::brush);
    if (!o)
        return false;
    const uint32_t c = o->color;
    // An empty area draws nothing, but the result still tells whether the device context is valid.
    if (area.right <= area.left || area.bottom <= area.top)
        return detail::dc_record(dc) != nullptr;
    return detail::with_context(dc,
                                [&](cairo_t* cr)
                                {
                                    // Replaces the pixels outright instead of blending over them.
                                    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                                    // Red is the lowest byte: 0xFF9933 draws red 51, green 153 and
                                    // blue 255.
                                    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                                         ((c >> 16) & 0xFF) / 255.0);
                                    cairo_rectangle(cr, area.left, area.top, area.right - area.left,
                                                    area.bottom - area.top);
                                    cairo_fill(cr);
                                });
}

} // namespace ws
