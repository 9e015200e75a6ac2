#pragma once

// Records behind DC and GDI object handles; no other target includes this.

#include "region.h"
#include "store.h"
#include "ws/gdi.h"
#include "ws/text.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Exported as well: the test driver (ws_test) reaches these internals.
#pragma GCC visibility push(default)

namespace ws::detail
{

// Guards every DC and GDI object record, and fontconfig.
std::recursive_mutex& gdi_mutex();

struct Bitmap
{
    int w = 0;
    int h = 0;
    int bpp = 32;
    size_t stride = 0;
    bool top_down = true;
    bool device = false;
    std::shared_ptr<uint8_t[]> memory;
    std::vector<uint32_t> palette; // 0x00RRGGBB
    bool grey_ramp = false;        // an 8-bit table i -> (i, i, i)
    DcId selected_in = nullptr;
    // A 24-bit DIB is drawn on through a 32-bit copy that stays with it, so
    // a paint converts nothing; its own bytes catch up in bitmap_bits.
    std::shared_ptr<uint8_t[]> mirror; // top-down RGB24 words, w * 4 a row
    bool mirror_current = false;       // the copy holds the picture
    bool memory_stale = false;         // the bytes lag the copy
};

struct FontRecord
{
    FontSpec request;
    cairo_font_face_t* face = nullptr; // made on first use
    double em = 0;                     // resolved with the face
    std::string family;                // of the match
    bool oblique = false;              // italic asked, upright face matched
    // Fixed once the face is resolved; asked for on every font selection.
    mutable std::optional<TextMetrics> metrics;
    ~FontRecord();
};

struct GdiObject
{
    GdiKind kind = GdiKind::none;
    bool stock = false;
    uint32_t color = 0; // brushes
    Region region;
    std::unique_ptr<Bitmap> bitmap;
    std::unique_ptr<FontRecord> font;
};

// Under gdi_mutex.
GdiId add_object(std::unique_ptr<GdiObject> object);
GdiObject* object(GdiId id, GdiKind kind);
// Combines into target; answers the region type (error without other
// unless copying, which then empties target).
int combine_regions(Region& target, const Region* other, Combine mode);
// Frees every object that is not stock.
void reset_objects();

struct StockObjects
{
    GdiId bitmap = nullptr; // 1 x 1 device bitmap
    GdiId gui_font = nullptr;
    GdiId white_brush = nullptr;
};
const StockObjects& stock();

enum class DcType
{
    window,
    paint,
    memory,
    display,
};

struct DcState
{
    GdiId bitmap = nullptr;
    GdiId font = nullptr;
    GdiId brush = nullptr;
    uint32_t text_color = 0;
    uint32_t back_color = 0xFFFFFF;
    int back_mode = back_mode::opaque;
    Point viewport;
    std::optional<Region> clip; // device coordinates
};

struct Shadow;

struct DcRecord
{
    DcType type = DcType::memory;
    WindowId window = nullptr;
    std::shared_ptr<Store> store;
    Point origin;       // device (0, 0) in the store
    Region system_clip; // store coordinates
    DcState state;
    std::vector<DcState> saved;
    Shadow* shadow = nullptr;
    Region surface_clip; // what dc_surface last reported
};

DcRecord* dc_record(DcId dc);
DcId make_window_dc(WindowId window, std::shared_ptr<Store> store, Point origin, const Region& clip,
                    DcType type);
bool free_dc(DcId dc);
// Selected into some DC now.
bool selected_anywhere(GdiId object);
void reset_dcs();
// Writes a shadow surface back into its bitmap and detaches it.
void settle(DcId dc);
void settle_bitmap(GdiId bitmap);

// What a DC draws on, as pixels, in target coordinates.
struct PixelView
{
    uint8_t* data = nullptr;
    int w = 0;
    int h = 0;
    size_t stride = 0;
    int bpp = 32;
    bool top_down = true;
    bool opaque = false; // device bitmaps: alpha reads as 255, writes 255
    const Bitmap* bitmap = nullptr;
    cairo_surface_t* surface = nullptr; // flushed before, marked dirty after
};
// Target pixels, the device-to-target offset and the effective clip in
// target coordinates. False when the DC has nothing to draw on.
bool dc_pixels(DcRecord& d, PixelView& view, Point& device_to_target, Region& clip);

// Premultiplied ARGB32 rows; depths below 32 bits read opaque.
void read_row(const PixelView& v, int x, int y, int n, uint32_t* out);
// Brings a 24-bit DIB's bytes up to the copy it is drawn through.
void sync_memory(Bitmap& b);
void write_row(const PixelView& v, int x, int y, int n, const uint32_t* in);
// A row from one 32-bit view to another without going through ARGB words
// (the paint path's copy to the window); false for other depths.
bool copy_row(const PixelView& from, int fx, int fy, const PixelView& to, int tx, int ty, int n);
void begin_access(const PixelView& v);
void end_access(const PixelView& v, bool wrote);

// Runs f with a cairo context on the DC in logical coordinates, clipped.
template <typename F>
bool with_context(DcId dc, F&& f);
cairo_t* dc_cairo(DcId dc);

// Fonts (font.cpp): the resolved face and em size of a font record.
bool resolve_font(FontRecord& font);
cairo_font_options_t* font_options(const FontSpec& request);
// A valid font with its face resolved, else null.
FontRecord* font_record(GdiId font);
// The caller destroys it.
cairo_scaled_font_t* scaled_font(const FontRecord& font);
TextMetrics metrics_of(const FontRecord& font);
void reset_private_fonts();

// Class backgrounds and the print messages (default handling).
intptr_t erase_with_class_brush(WindowId window, DcId dc);
intptr_t default_print(WindowId window, DcId dc, uint32_t flags);

template <typename F>
bool with_context(DcId dc, F&& f)
{
    cairo_t* cr = dc_cairo(dc);
    if (!cr)
        return false;
    f(cr);
    cairo_destroy(cr);
    return true;
}

} // namespace ws::detail

#pragma GCC visibility pop
