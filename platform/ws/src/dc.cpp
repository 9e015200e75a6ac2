/*
 * Manages device contexts: handles, the pixels behind each one, and cairo surfaces to draw on
 * them. Window DCs draw into the store of their top-level window, memory DCs into the selected
 * bitmap, and display DCs have no pixels. dc_pixels() finds the buffer, offset and clip,
 * dc_surface() wraps them for cairo, and dc_cairo() adds the clip and translation. Depths cairo
 * cannot take go through a copy that must be written back, either a mirror kept with the bitmap or
 * a shadow tied to one DC. All of this state is guarded by gdi_mutex().
 */
#include "detail.h"
#include "gdi_state.h"
#include "window_state.h"
#include "ws/backend.h"
#include "ws/gdi.h"
#include "ws/window.h"

#include <cairo.h>

#include <algorithm>

namespace ws
{

// Cairo tells user data keys apart by address, so the contents do not matter. Under this key a
// surface carries the DcId it was made for.
const cairo_user_data_key_t dc_surface_key{};

namespace detail
{
namespace
{

// Top 16 bits of a DC handle, followed by the slot index from bit 16 and the generation in the low
// 16 bits.
constexpr uintptr_t kDcKind = 2;
// kKeepAlive ties the owner of the pixels to a surface that aliases them; kShadowKey has cairo
// call shadow_gone when a shadow's surface dies.
const cairo_user_data_key_t kKeepAlive{};
const cairo_user_data_key_t kShadowKey{};

struct DcSlot
{
    // Changes each time the slot is freed, so a stale handle does not reach the next DC placed
    // there. An empty record marks a free slot.
    uint16_t generation = 1;
    std::unique_ptr<DcRecord> record;
};

std::vector<DcSlot>& slots()
{
    static auto* instance = new std::vector<DcSlot>;
    return *instance;
}

DcId make_dc(std::unique_ptr<DcRecord> record)
{
    std::lock_guard lock(gdi_mutex());
    auto& t = slots();
    uint32_t index = 0;
    while (index < t.size() && t[index].record)
        ++index;
    if (index == t.size())
        t.emplace_back();
    t[index].record = std::move(record);
    return reinterpret_cast<DcId>(kDcKind << 48 | uintptr_t(index) << 16 | t[index].generation);
}

} // namespace

// A copy of a DIB's clip box in a cairo format, for depths cairo cannot
// draw on; written back when cairo destroys it or ws next touches the DC.
struct Shadow
{
    DcId dc = nullptr;
    GdiId bitmap = nullptr;
    Rect box; // bitmap coordinates
    int stride = 0;
    std::vector<uint8_t> pixels;
    cairo_surface_t* surface = nullptr;
    // False once the DC has let go of the shadow. The surface may live on with its holder, but its
    // pixels are no longer copied to the bitmap.
    bool attached = true;
};

namespace
{

// The bitmap's own bytes.
bool memory_view(GdiId id, PixelView& v)
{
    GdiObject* o = object(id, GdiKind::bitmap);
    if (!o)
        return false;
    const Bitmap& b = *o->bitmap;
    v = PixelView{b.memory.get(), b.w, b.h, b.stride, b.bpp, b.top_down, b.device, &b, nullptr};
    return true;
}

// The mirror is 32 bits per pixel and top-down with no row padding, whatever the DIB's own layout.
PixelView mirror_view(Bitmap& b)
{
    return PixelView{b.mirror.get(), b.w, b.h, size_t(b.w) * 4, 32, true, true, &b, nullptr};
}

// The copy a 24-bit DIB is drawn through, brought up to its bytes when they
// changed; false when there is none (other depths, or no memory for it).
bool refresh_mirror(Bitmap& b)
{
    if (b.bpp != 24 || b.device)
        return false;
    if (!b.mirror)
    {
        b.mirror = std::shared_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_t(b.w) * 4 * size_t(b.h)]);
        if (!b.mirror)
            return false;
        // A new mirror holds garbage, so this forces the fill below.
        b.mirror_current = false;
    }
    if (!b.mirror_current)
    {
        const PixelView from{b.memory.get(), b.w, b.h, b.stride, b.bpp, b.top_down, false, &b, nullptr};
        for (int y = 0; y < b.h; ++y)
            read_row(from, 0, y, b.w, reinterpret_cast<uint32_t*>(b.mirror.get() + size_t(y) * size_t(b.w) * 4));
        // Both copies now agree: the mirror matches the bytes, and the bytes have no drawing to
        // catch up on.
        b.mirror_current = true;
        b.memory_stale = false;
    }
    return true;
}

// The pixels ws draws on: the copy for a 24-bit DIB, else the bytes.
bool bitmap_view(GdiId id, PixelView& v)
{
    GdiObject* o = object(id, GdiKind::bitmap);
    if (!o)
        return false;
    Bitmap& b = *o->bitmap;
    // Without a mirror, drawing goes straight to the bitmap's bytes.
    if (!refresh_mirror(b))
        return memory_view(id, v);
    // Whoever asks may draw.
    b.memory_stale = true;
    v = mirror_view(b);
    return true;
}

void write_back(Shadow& s)
{
    PixelView v;
    // The bitmap may have been deleted since the shadow was made, and then there is nowhere to
    // write.
    if (!memory_view(s.bitmap, v))
        return;
    // Makes cairo finish pending drawing before the pixels are read directly.
    cairo_surface_flush(s.surface);
    const int w = s.box.right - s.box.left;
    // Rows go as they are: 32-bit targets take the shadow's ARGB, and every
    // smaller depth reads only the colour bytes of cairo's RGB24 words.
    for (int y = s.box.top; y < s.box.bottom; ++y)
        write_row(
            v, s.box.left, y, w,
            reinterpret_cast<const uint32_t*>(s.pixels.data() + size_t(y - s.box.top) * size_t(s.stride)));
}

// Cairo calls this when the last reference to the shadow's surface is dropped. The lock is taken
// here because that can happen in any cairo call, outside the functions of ws.
void shadow_gone(void* data)
{
    std::lock_guard lock(gdi_mutex());
    auto* s = static_cast<Shadow*>(data);
    if (s->attached)
    {
        write_back(*s);
        if (DcRecord* d = dc_record(s->dc))
            d->shadow = nullptr;
    }
    delete s;
}

void release_memory(void* data)
{
    delete static_cast<std::shared_ptr<uint8_t[]>*>(data);
}

void release_surface(void* data)
{
    cairo_surface_destroy(static_cast<cairo_surface_t*>(data));
}

cairo_surface_t* alias(uint8_t* data, cairo_format_t format, int w, int h, size_t stride, DcId dc)
{
    // Cairo uses the buffer in place, so the caller must keep it alive as long as the surface. On
    // failure it returns an error surface rather than null, hence the status check.
    cairo_surface_t* s = cairo_image_surface_create_for_data(data, format, w, h, int(stride));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (dc)
        cairo_surface_set_user_data(s, &dc_surface_key, dc, nullptr);
    return s;
}

cairo_surface_t* make_shadow(DcRecord& d, DcId dc, const Region& clip, Point& device_origin)
{
    PixelView v;
    if (!memory_view(d.state.bitmap, v))
        return nullptr;
    const Rect box = clip.box();
    const int w = box.right - box.left, h = box.bottom - box.top;
    // An empty clip leaves nothing to draw on, and dc_surface then returns an empty result.
    if (w <= 0 || h <= 0)
        return nullptr;
    // 32-bit bitmaps keep their alpha byte; smaller depths have none to keep.
    const cairo_format_t format = v.bpp == 32 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    auto shadow = std::make_unique<Shadow>();
    shadow->dc = dc;
    shadow->bitmap = d.state.bitmap;
    shadow->box = box;
    shadow->stride = cairo_format_stride_for_width(format, w);
    // Sized once and not resized afterwards, because the surface points straight into this buffer.
    shadow->pixels.resize(size_t(shadow->stride) * size_t(h));
    for (int y = box.top; y < box.bottom; ++y)
        read_row(v, box.left, y, w,
                 reinterpret_cast<uint32_t*>(shadow->pixels.data() +
                                             size_t(y - box.top) * size_t(shadow->stride)));
    cairo_surface_t* s = alias(shadow->pixels.data(), format, w, h, size_t(shadow->stride), dc);
    if (!s)
        return nullptr;
    shadow->surface = s;
    // If the key cannot be attached, the surface is destroyed first and the unique_ptr then frees
    // the pixels it pointed to.
    if (cairo_surface_set_user_data(s, &kShadowKey, shadow.get(), shadow_gone) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // From here the surface owns the shadow, and shadow_gone deletes it. The DC keeps a plain
    // pointer that must be cleared when either side goes.
    d.shadow = shadow.release();
    // Moves the box's corner to the surface's origin: for a box starting at (10, 20) the origin is
    // (-10, -20).
    device_origin = Point{-box.left, -box.top};
    return s;
}

} // namespace

void sync_memory(Bitmap& b)
{
    // Copies only when the mirror is valid and may hold newer drawing. If the bytes changed since,
    // mirror_current is false and the mirror must not overwrite them.
    if (!b.mirror || !b.mirror_current || !b.memory_stale)
        return;
    const PixelView to{b.memory.get(), b.w, b.h, b.stride, b.bpp, b.top_down, false, &b, nullptr};
    for (int y = 0; y < b.h; ++y)
        write_row(to, 0, y, b.w, reinterpret_cast<const uint32_t*>(b.mirror.get() + size_t(y) * size_t(b.w) * 4));
    b.memory_stale = false;
}

DcRecord* dc_record(DcId dc)
{
    const auto value = reinterpret_cast<uintptr_t>(dc);
    if (value >> 48 != kDcKind)
        return nullptr;
    auto& t = slots();
    const auto index = uint32_t(value >> 16);
    // Three things make a handle stale: an index past the table, a freed slot, or a slot since
    // given to another DC. The returned record stays at its address when the table grows, but
    // free_dc ends it, so use it under gdi_mutex().
    if (index >= t.size() || !t[index].record || t[index].generation != uint16_t(value))
        return nullptr;
    return t[index].record.get();
}

DcId make_window_dc(WindowId window, std::shared_ptr<Store> store, Point origin, const Region& clip,
                    DcType type)
{
    auto record = std::make_unique<DcRecord>();
    record->type = type;
    record->window = window;
    record->store = std::move(store);
    record->origin = origin;
    record->system_clip = clip;
    record->state.font = stock().gui_font;
    record->state.brush = stock().white_brush;
    return make_dc(std::move(record));
}

void settle(DcId dc)
{
    DcRecord* d = dc_record(dc);
    if (!d || !d->shadow)
        return;
    // Brings the drawing so far into the bitmap, then cuts the tie, so that destroying the old
    // surface later cannot overwrite newer pixels. The next dc_surface() call makes a new shadow
    // from the bitmap.
    write_back(*d->shadow);
    d->shadow->attached = false;
    d->shadow = nullptr;
}

void settle_bitmap(GdiId bitmap)
{
    if (GdiObject* o = object(bitmap, GdiKind::bitmap))
        if (o->bitmap->selected_in)
            settle(o->bitmap->selected_in);
}

bool free_dc(DcId dc)
{
    // Declared before the lock so that it is destroyed after it, which keeps the record's cleanup
    // outside this function's hold on the mutex.
    std::unique_ptr<DcRecord> gone;
    std::lock_guard lock(gdi_mutex());
    DcRecord* d = dc_record(dc);
    if (!d)
        return false;
    // Must come before the slot is emptied, while the DC and its shadow can still be found.
    settle(dc);
    if (d->store && d->store->surface)
        cairo_surface_mark_dirty(d->store->surface);
    auto unselect = [dc](GdiId id)
    {
        if (GdiObject* o = object(id, GdiKind::bitmap); o && o->bitmap->selected_in == dc)
            o->bitmap->selected_in = nullptr;
    };
    unselect(d->state.bitmap);
    // Saved states can name other bitmaps. Each one is released only if it still counts this DC as
    // the one it is selected in.
    for (const DcState& s : d->saved)
        unselect(s.bitmap);
    DcSlot& slot = slots()[uint32_t(reinterpret_cast<uintptr_t>(dc) >> 16)];
    gone = std::move(slot.record);
    if (++slot.generation == 0)
        slot.generation = 1;
    return true;
}

bool selected_anywhere(GdiId id)
{
    for (const DcSlot& slot : slots())
        if (slot.record && (slot.record->state.bitmap == id || slot.record->state.font == id ||
                            slot.record->state.brush == id))
            return true;
    return false;
}

void reset_dcs()
{
    std::lock_guard lock(gdi_mutex());
    for (DcSlot& slot : slots())
        if (slot.record)
        {
            // Detached without writing back: a surface someone still holds will just free its
            // shadow later.
            if (slot.record->shadow)
                slot.record->shadow->attached = false;
            slot.record.reset();
            if (++slot.generation == 0)
                slot.generation = 1;
        }
}

// Gives the buffer, the offset from DC to buffer coordinates, and the clip in buffer coordinates.
// False means there is nothing to draw on.
bool dc_pixels(DcRecord& d, PixelView& v, Point& offset, Region& clip)
{
    if (d.type == DcType::window || d.type == DcType::paint)
    {
        if (!d.store || !d.store->surface)
            return false;
        cairo_surface_t* s = d.store->surface;
        v = PixelView{cairo_image_surface_get_data(s),
                      d.store->width,
                      d.store->height,
                      size_t(cairo_image_surface_get_stride(s)),
                      32,
                      true,
                      false,
                      nullptr,
                      s};
        offset = d.origin;
        clip = d.system_clip;
    }
    else if (d.type == DcType::memory)
    {
        if (!bitmap_view(d.state.bitmap, v))
            return false;
        offset = Point{};
        clip = Region(Rect{0, 0, v.w, v.h});
    }
    else
    {
        return false;
    }
    if (d.state.clip)
    {
        // The application's clip is in DC coordinates, so a copy is shifted: with offset (5, 7),
        // {0, 0, 10, 10} becomes {5, 7, 15, 17}.
        Region app = *d.state.clip;
        app.translate(offset.x, offset.y);
        clip.intersect(app);
    }
    // Whatever the other clips say, the result stays inside the pixel buffer.
    clip.intersect(Rect{0, 0, v.w, v.h});
    return true;
}

cairo_t* dc_cairo(DcId dc)
{
    // dc_surface() locks the same mutex again, so it has to be recursive. Holding it throughout
    // keeps the record valid for the lookups below.
    std::lock_guard lock(gdi_mutex());
    const DcSurface s = dc_surface(dc);
    if (!s.target)
        return nullptr;
    cairo_t* cr = cairo_create(s.target);
    // The context holds its own reference, so destroying the context later also lets the surface
    // go, and with it any shadow or kept pixels.
    cairo_surface_destroy(s.target);
    for (const Rect& r : dc_record(dc)->surface_clip.rects())
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    // The clip is in surface coordinates and so must be applied before the translation. With no
    // rectangles the path is empty, and cairo then clips everything away.
    cairo_clip(cr);
    const Point vp = dc_record(dc)->state.viewport;
    // Device origin and viewport add up: (5, 7) and (2, 3) put the DC's zero point at (7, 10).
    cairo_translate(cr, s.device_origin.x + vp.x, s.device_origin.y + vp.y);
    return cr;
}

} // namespace detail

using detail::DcRecord;
using detail::DcType;
using detail::Region;

DcId window_dc(WindowId window)
{
    if (!window)
    {
        // No window means a display DC: it covers the virtual screen but has no store, so
        // dc_surface() gives it no target.
        const Rect screen = detail::backend()->virtual_screen();
        return detail::make_window_dc(nullptr, nullptr, {}, Region(screen), DcType::display);
    }
    detail::WindowRecord* r = detail::own_record(window);
    if (!r)
        return nullptr;
    return detail::make_window_dc(window, detail::top_of(*r).store, detail::store_origin(*r),
                                  detail::visible_region(*r), DcType::window);
}

bool release_dc(WindowId window, DcId dc)
{
    {
        std::lock_guard lock(detail::gdi_mutex());
        DcRecord* d = detail::dc_record(dc);
        // Memory DCs are deleted, never released.
        if (!d || d->window != window || d->type == DcType::memory || !detail::free_dc(dc))
            return false;
    }
    // Done after the block above has released the lock, and after free_dc has marked the store
    // dirty, so the backend is shown the finished pixels.
    if (detail::WindowRecord* r = window ? detail::own_record(window) : nullptr)
        detail::backend()->present(detail::top_of(*r).id, detail::visible_region(*r).box());
    return true;
}

DcId memory_dc(DcId)
{
    auto record = std::make_unique<DcRecord>();
    record->type = DcType::memory;
    // A new memory DC starts with the stock bitmap, so a bitmap is selected before the caller
    // picks one.
    record->state.bitmap = detail::stock().bitmap;
    record->state.font = detail::stock().gui_font;
    record->state.brush = detail::stock().white_brush;
    return detail::make_dc(std::move(record));
}

DcId display_dc()
{
    return window_dc(nullptr);
}

bool delete_dc(DcId dc)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    // Window and paint DCs are refused here; release_dc is the way out for window DCs, since it
    // also presents what was drawn.
    if (!d || (d->type != DcType::memory && d->type != DcType::display))
        return false;
    return detail::free_dc(dc);
}

WindowId dc_window(DcId dc)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    return d ? d->window : nullptr;
}

// The caller receives one reference to the target and must destroy it, as dc_cairo does. An empty
// target means that nothing can be drawn.
DcSurface dc_surface(DcId dc)
{
    std::lock_guard lock(detail::gdi_mutex());
    DcRecord* d = detail::dc_record(dc);
    if (!d)
        return {};
    detail::PixelView v;
    Point offset;
    Region clip;
    if (!detail::dc_pixels(*d, v, offset, clip))
        return {};
    DcSurface out;
    out.device_origin = offset;
    if (d->type != DcType::memory)
    {
        // Drawing goes through another surface on the same pixels: the
        // store must not keep believing it is clear.
        cairo_surface_mark_dirty(v.surface);
        out.target = detail::alias(v.data, CAIRO_FORMAT_ARGB32, v.w, v.h, v.stride, dc);
        // The alias holds a reference to the store's surface, so the pixels survive even if the
        // window goes first.
        if (out.target)
            cairo_surface_set_user_data(out.target, &detail::kKeepAlive, cairo_surface_reference(v.surface),
                                        detail::release_surface);
    }
    else if (v.opaque || ((v.bpp == 32 || v.bpp == 1) && v.top_down))
    {
        const cairo_format_t format = v.opaque       ? CAIRO_FORMAT_RGB24
                                      : v.bpp == 32 ? CAIRO_FORMAT_ARGB32
                                                    : CAIRO_FORMAT_A1;
        // A 24-bit DIB arrives here as its mirror. The buffer actually drawn on decides which
        // shared pointer the surface keeps alive.
        const bool mirrored = v.data == v.bitmap->mirror.get();
        out.target = detail::alias(v.data, format, v.w, v.h, v.stride, dc);
        if (out.target)
            cairo_surface_set_user_data(
                out.target, &detail::kKeepAlive,
                new std::shared_ptr<uint8_t[]>(mirrored ? v.bitmap->mirror : v.bitmap->memory),
                detail::release_memory);
    }
    else if (d->shadow)
    {
        // While a shadow is attached, later callers share it, and their drawing lands in the same
        // copy. Its box was fixed when it was made, so the clip is moved to that box's
        // coordinates.
        out.target = cairo_surface_reference(d->shadow->surface);
        out.device_origin = Point{-d->shadow->box.left, -d->shadow->box.top};
        clip.translate(out.device_origin.x, out.device_origin.y);
    }
    else
    {
        out.target = detail::make_shadow(*d, dc, clip, out.device_origin);
        clip.translate(out.device_origin.x, out.device_origin.y);
    }
    if (!out.target)
        return {};
    // Kept on the record in surface coordinates, because dc_cairo reads its rectangles from there.
    d->surface_clip = clip;
    out.clip = d->surface_clip.get();
    return out;
}

cairo_t* dc_context(DcId dc)
{
    return detail::dc_cairo(dc);
}

} // namespace ws
