/*
 * Creates DIB and device bitmaps, hands out their memory or a cairo surface over it, and copies,
 * blends, reads and sets pixels through DCs. The pixel calls resolve a DC to a Target, whose
 * offset and clip turn logical points into target pixels, then work on rows of 32-bit ARGB. blit
 * and alpha_blend share transfer, which does the clipping and takes the per-row work as a
 * callback. gdi_mutex guards the shared objects: the public calls take it, directly or in
 * transfer, and the helpers make_bitmap and target_of run under it.
 */
#include "gdi_state.h"
#include "ws/gdi.h"

#include <algorithm>
#include <limits>
#include <new>

// Bitmaps, pixel access, blits and alpha blending.
namespace ws
{
namespace
{

using detail::Bitmap;
using detail::DcRecord;
using detail::GdiObject;
using detail::PixelView;
using detail::Region;

constexpr size_t kMaxSide = 16384;
// 8192 x 8192 or 16384 x 4096 just fits, so a bitmap at 32 bits per pixel takes at most 256 MiB.
constexpr size_t kMaxPixels = size_t(1) << 26;

// Sizes come from files and scripts: checked before anything is allocated.
bool size_ok(long long w, long long h, int bpp, size_t& stride)
{
    // The signs are tested first, so the casts to size_t only see positive values; the side limits
    // keep the product from overflowing.
    if (w <= 0 || h <= 0 || size_t(w) > kMaxSide || size_t(h) > kMaxSide ||
        size_t(w) * size_t(h) > kMaxPixels)
        return false;
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bpp are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    stride = (size_t(w) * size_t(bpp) + 31) / 32 * 4;
    return stride <= std::numeric_limits<size_t>::max() / size_t(h);
}

// Allocates the pixels and registers the object. The caller holds gdi_mutex and has set the size
// and a stride checked by size_ok.
GdiId make_bitmap(std::unique_ptr<Bitmap> b)
{
    const size_t bytes = b->stride * size_t(b->h);
    // Zeroed, so a new bitmap never shows old heap contents. The shared pointer lets a cairo
    // surface keep the pixels after the bitmap is gone.
    b->memory = std::shared_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]());
    if (!b->memory)
        return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiKind::bitmap;
    o->bitmap = std::move(b);
    return detail::add_object(std::move(o));
}

// A DC's pixels with the logical-to-target offset.
struct Target
{
    PixelView view;
    Point offset;
    Region clip;
};

// Fills t for the DC, or answers false when it has no record or no pixels. The caller holds
// gdi_mutex for as long as it uses t.
bool target_of(DcId dc, Target& t)
{
    DcRecord* d = detail::dc_record(dc);
    if (!d)
        return false;
    detail::settle(dc);
    if (!detail::dc_pixels(*d, t.view, t.offset, t.clip))
        return false;
    // With the viewport added here, logical + offset is the target pixel, and callers need no
    // further mapping.
    t.offset.x += d->state.viewport.x;
    t.offset.y += d->state.viewport.y;
    return true;
}

// Limits values to 2^29 either way, so that a sum or difference of two of them, at most 2^30,
// still fits the int of a Rect or a translation.
long long clamp_coord(long long v)
{
    return std::clamp(v, -(1LL << 29), 1LL << 29);
}

// The target point of a logical one, or false when it lies outside.
bool target_point(const Target& t, Point at, int& x, int& y)
{
    // Added as long long, since a point near the int limits plus the offset would overflow.
    const long long tx = at.x + 0LL + t.offset.x, ty = at.y + 0LL + t.offset.y;
    if (tx < 0 || ty < 0 || tx >= t.view.w || ty >= t.view.h)
        return false;
    x = int(tx);
    y = int(ty);
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(t.clip.get()), x, y, nullptr);
}

// Divides a product of two bytes by 255, rounded to nearest, without a division: 255 * 128 = 32640
// becomes 32768, then (32768 + 128) >> 8 = 128.
uint32_t div255(uint32_t v)
{
    v += 0x80;
    return (v + (v >> 8)) >> 8;
}

// Premultiplied source-over of one pixel, with the source scaled by alpha.
uint32_t over(uint32_t src, uint32_t dst, uint32_t alpha)
{
    uint32_t s[4], out = 0;
    for (int c = 0; c < 4; ++c)
        s[c] = div255(((src >> (8 * c)) & 0xFF) * alpha);
    // Taken from the scaled alpha. Source 0xFF0000FF at alpha 128 over white: s[3] = 128, inverse
    // = 127, giving 0xFF7F7FFF.
    const uint32_t inverse = 255 - s[3];
    for (int c = 0; c < 4; ++c)
        out |= std::min<uint32_t>(255, s[c] + div255(((dst >> (8 * c)) & 0xFF) * inverse)) << (8 * c);
    return out;
}

// Copies or blends src's rectangle at s onto d of dst, row by row; `row`
// answers the row to write (its input for a plain copy).
template <typename Row>
bool transfer(DcId dst, Rect d, DcId src, Point s, bool plain, Row&& row)
{
    std::lock_guard lock(detail::gdi_mutex());
    Target to, from;
    if (!target_of(dst, to) || !target_of(src, from))
        return false;
    // An empty destination is a success, but only after both DCs proved valid.
    if (d.right <= d.left || d.bottom <= d.top)
        return true;
    // The source rectangle in its target, cut to its bounds; the cut moves
    // the destination along.
    // Wide arithmetic: coordinates come from scripts and skins.
    const long long sx = clamp_coord(s.x + 0LL + from.offset.x), sy = clamp_coord(s.y + 0LL + from.offset.y);
    const long long dx = clamp_coord(d.left + 0LL + to.offset.x), dy = clamp_coord(d.top + 0LL + to.offset.y);
    const long long w = clamp_coord(d.right - 0LL - d.left), h = clamp_coord(d.bottom - 0LL - d.top);
    // Only the source's bounds cut the area here; its clip is not applied. With sx = -5, w = 20
    // and dx = 50 the source span is 0 to 15, which moves by 55 to 55 to 70 in the destination.
    Region area(Rect{int(std::max(sx, 0LL)), int(std::max(sy, 0LL)), int(std::min(sx + w, 0LL + from.view.w)),
                     int(std::min(sy + h, 0LL + from.view.h))});
    area.translate(int(dx - sx), int(dy - sy));
    area.intersect(to.clip);
    detail::begin_access(from.view);
    detail::begin_access(to.view);
    std::vector<uint32_t> in, out;
    for (const Rect& r : area.rects())
    {
        const int n = r.right - r.left;
        in.resize(size_t(n));
        out.resize(size_t(n));
        for (int y = r.top; y < r.bottom; ++y)
        {
            // The source position undoes the translation: r.left 55 - dx 50 + sx -5 = 0. When
            // copy_row answers false the row goes through the 32-bit buffers below.
            if (plain && detail::copy_row(from.view, r.left - dx + sx, y - dy + sy, to.view, r.left, y, n))
                continue;
            detail::read_row(from.view, r.left - dx + sx, y - dy + sy, n, in.data());
            detail::write_row(to.view, r.left, y, n, row(to.view, r.left, y, n, in.data(), out.data()));
        }
    }
    detail::end_access(to.view, true);
    return true;
}

} // namespace

GdiId create_dib(int w, int h, int bpp, const uint32_t* palette, void** bits)
{
    // Cleared first, so every failure below leaves the caller a null pointer.
    if (bits)
        *bits = nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return nullptr;
    // Widened before negating, because the smallest int has no positive counterpart. A negative
    // height means the top row comes first.
    const long long height = h < 0 ? -static_cast<long long>(h) : h;
    auto b = std::make_unique<Bitmap>();
    if (!size_ok(w, height, bpp, b->stride))
        return nullptr;
    b->w = w;
    b->h = int(height);
    b->bpp = bpp;
    b->top_down = h < 0;
    if (bpp <= 8)
    {
        // A palette passed in must hold 2, 16 or 256 entries, as all of them are read.
        const size_t entries = size_t(1) << bpp;
        b->palette.resize(entries);
        for (size_t i = 0; i < entries; ++i)
        {
            // Spreads the default greys over 0 to 255: at 4 bpp entry 5 is 5 * 255 / 15 = 85.
            const uint32_t grey = uint32_t(i * 255 / (entries - 1));
            b->palette[i] = palette ? palette[i] & 0xFFFFFF : grey << 16 | grey << 8 | grey;
        }
        // True only at 8 bpp when every entry i is the grey (i, i, i), which the default palette
        // fulfils.
        b->grey_ramp = bpp == 8;
        for (size_t i = 0; bpp == 8 && i < entries; ++i)
            b->grey_ramp = b->grey_ramp && b->palette[i] == uint32_t(i << 16 | i << 8 | i);
    }
    std::lock_guard lock(detail::gdi_mutex());
    GdiId id = make_bitmap(std::move(b));
    if (id && bits)
        *bits = detail::object(id, GdiKind::bitmap)->bitmap->memory.get();
    return id;
}

// Ignores the DC. Unlike create_dib it refuses a negative height.
GdiId create_device_bitmap(DcId, int w, int h)
{
    auto b = std::make_unique<Bitmap>();
    if (!size_ok(w, h, 32, b->stride))
        return nullptr;
    b->w = w;
    b->h = h;
    b->device = true;
    std::lock_guard lock(detail::gdi_mutex());
    return make_bitmap(std::move(b));
}

bool bitmap_info(GdiId bitmap, BitmapInfo& out)
{
    std::lock_guard lock(detail::gdi_mutex());
    GdiObject* o = detail::object(bitmap, GdiKind::bitmap);
    if (!o)
        return false;
    const Bitmap& b = *o->bitmap;
    // A device bitmap reports its size but a null pixel pointer, matching bitmap_bits.
    out = BitmapInfo{b.w, b.h, int(b.stride), b.bpp, b.device ? nullptr : b.memory.get(), b.top_down};
    return true;
}

void* bitmap_bits(GdiId bitmap, BitsAccess access)
{
    std::lock_guard lock(detail::gdi_mutex());
    GdiObject* o = detail::object(bitmap, GdiKind::bitmap);
    if (!o || o->bitmap->device)
        return nullptr;
    // Pending work is settled and the memory synchronised before the pointer leaves, so the caller
    // sees current pixels.
    detail::settle_bitmap(bitmap);
    Bitmap& b = *o->bitmap;
    detail::sync_memory(b);
    // The caller can now change the bytes without another call, so the mirror can no longer count
    // as current.
    if (access == BitsAccess::write)
        b.mirror_current = false;
    return b.memory.get();
}

cairo_surface_t* bitmap_surface(GdiId bitmap)
{
    std::lock_guard lock(detail::gdi_mutex());
    GdiObject* o = detail::object(bitmap, GdiKind::bitmap);
    if (!o || (o->bitmap->bpp != 32))
        return nullptr;
    detail::settle_bitmap(bitmap);
    const Bitmap& b = *o->bitmap;
    // RGB24 makes cairo ignore the top byte of a device bitmap; a 32-bit DIB keeps it as
    // premultiplied alpha.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        b.memory.get(), b.device ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, b.w, b.h, int(b.stride));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // cairo identifies user data by the key's address, hence static. The attached shared pointer
    // holds the pixels until the surface is destroyed, which is up to the caller.
    static const cairo_user_data_key_t keep_alive{};
    cairo_surface_set_user_data(s, &keep_alive, new std::shared_ptr<uint8_t[]>(b.memory),
                                [](void* p) { delete static_cast<std::shared_ptr<uint8_t[]>*>(p); });
    return s;
}

uint32_t get_pixel(DcId dc, Point at)
{
    std::lock_guard lock(detail::gdi_mutex());
    Target t;
    if (!target_of(dc, t))
        return invalid_color;
    int x = 0, y = 0;
    if (!target_point(t, at, x, y))
        return invalid_color;
    uint32_t argb = 0;
    detail::begin_access(t.view);
    detail::read_row(t.view, x, y, 1, &argb);
    return rgb(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
}

bool set_pixel(DcId dc, Point at, uint32_t color)
{
    std::lock_guard lock(detail::gdi_mutex());
    Target t;
    if (!target_of(dc, t))
        return false;
    int x = 0, y = 0;
    if (!target_point(t, at, x, y))
        return false;
    // Colours carry red in the low byte, pixels carry blue there: 0x00332211 becomes 0xFF112233.
    const uint32_t argb = 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF);
    detail::begin_access(t.view);
    detail::write_row(t.view, x, y, 1, &argb);
    detail::end_access(t.view, true);
    return true;
}

bool blit(DcId dst, Rect d, DcId src, Point s)
{
    // The callback hands the input row straight back and runs only for rows copy_row did not take.
    return transfer(dst, d, src, s, true,
                    [](const PixelView&, int, int, int, const uint32_t* in, uint32_t*) { return in; });
}

bool alpha_blend(DcId dst, Rect d, DcId src, Rect s, uint8_t constant_alpha, bool per_pixel)
{
    // There is no scaling: both rectangles must have the same size.
    if (d.right - d.left != s.right - s.left || d.bottom - d.top != s.bottom - s.top)
        return false;
    return transfer(dst, d, src, Point{s.left, s.top}, false,
                    [&](const PixelView& to, int x, int y, int n, const uint32_t* in, uint32_t* out)
                    {
                        detail::read_row(to, x, y, n, out);
                        // Without per_pixel the source alpha is forced to 255, leaving
                        // constant_alpha alone to set the mix. out holds the destination row and
                        // is overwritten in place.
                        for (int i = 0; i < n; ++i)
                            out[i] = over(per_pixel ? in[i] : in[i] | 0xFF000000u, out[i], constant_alpha);
                        return static_cast<const uint32_t*>(out);
                    });
}

} // namespace ws
