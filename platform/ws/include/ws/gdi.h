#pragma once

#include "ws/paint.h"
#include "ws/types.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Drawing contexts, bitmaps, blits, region handles, brushes, colours and
// metrics over cairo and pixman. Fonts and text are in ws/text.h.
//
// Coordinates: a DC maps logical points to device points by adding its
// viewport origin. Device (0, 0) is the client origin of a window DC and the
// top-left pixel of a memory DC's bitmap. Colours are R | G << 8 | B << 16.
// Owner thread of the DC for everything but the object calls.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

enum class GdiKind : uint8_t
{
    none = 0,
    bitmap = 1,
    font = 2,
    brush = 3,
    region = 4,
};
GdiKind gdi_kind(GdiId object);

constexpr uint32_t invalid_color = 0xFFFFFFFFu;
inline constexpr uint32_t rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// ---- drawing contexts

// A memory DC starts with the stock 1 x 1 device bitmap, the stock GUI font
// and the white brush selected. The compatible DC is not needed.
DcId memory_dc(DcId compatible_or_null);
// The screen: nothing can be drawn on it; serves compatibility.
DcId display_dc();
// Memory and display DCs.
bool delete_dc(DcId dc);

// Returns the previous object of that kind, null when the object or the DC
// is invalid or a bitmap is selected elsewhere (or into a non-memory DC).
GdiId select(DcId dc, GdiId object);
GdiId current(DcId dc, GdiKind kind);

// Saves the selections, colours, background mode, viewport origin and clip;
// answers the new level (0 on failure). A negative level counts back from
// the last save (-1 = last).
int save(DcId dc);
bool restore(DcId dc, int level);

Point viewport_origin(DcId dc);
Point set_viewport_origin(DcId dc, Point origin); // answers the previous
Point offset_viewport_origin(DcId dc, Point delta);

// Region codes: 0 error, 1 null (empty), 2 simple, 3 complex.
namespace region_type
{
constexpr int error = 0;
constexpr int null = 1;
constexpr int simple = 2;
constexpr int complex = 3;
} // namespace region_type

enum class Combine : int
{
    and_ = 1,
    or_ = 2,
    xor_ = 3,
    diff = 4,
    copy = 5,
};

// Logical coordinates; answers the type of the new clip.
int intersect_clip(DcId dc, Rect area);
// Device coordinates; a null region with copy removes the clip.
int select_clip(DcId dc, GdiId region, Combine mode);
// 1 with the clip in device coordinates, 0 when there is none. Window and
// paint DCs always answer 1: the part of the window they may touch, within
// any clip the program set.
int clip_region(DcId dc, GdiId out);
// The clip box in logical coordinates; answers the clip's type.
int clip_box(DcId dc, Rect& out);

// Every surface dc_surface hands out carries its DC under this key.
extern const cairo_user_data_key_t dc_surface_key;

// ---- bitmaps

struct BitmapInfo
{
    int w = 0;
    int h = 0; // always positive
    int stride = 0;
    int bpp = 0;
    void* bits = nullptr; // null for device bitmaps
    bool top_down = false;
};

// Depth 1, 4, 8, 16, 24 or 32; height < 0 makes a top-down bitmap. The
// palette has 2^bpp entries 0x00RRGGBB for depths up to 8; null gives black
// and white (1 bit) or a grey ramp. Rows are padded to 4 bytes; memory is
// zeroed. Null on a bad size or depth, above 16384 pixels per side or 2^26
// pixels.
GdiId create_dib(int w, int h, int bpp, const uint32_t* palette, void** bits);
// 32-bit pixels whose memory is not reported; opaque like a display.
GdiId create_device_bitmap(DcId dc, int w, int h);
// bits is where the pixels live; before a program touches a DIB's bits
// after drawing on it, it asks bitmap_bits, as ws may draw on a copy.
bool bitmap_info(GdiId bitmap, BitmapInfo& out);
// A DIB's bits, up to date with everything drawn on it (null for device
// bitmaps). With write, ws takes up what the program writes there before
// it next draws.
enum class BitsAccess
{
    read,
    write,
};
void* bitmap_bits(GdiId bitmap, BitsAccess access);
// A new surface on the pixels (ARGB32 for a 32-bit DIB, RGB24 for a device
// bitmap), null for other kinds. The caller destroys it; it keeps the
// pixel memory alive.
cairo_surface_t* bitmap_surface(GdiId bitmap);

// invalid_color outside the bitmap or the clip. 1-bit pixels follow cairo's
// A1 bit order.
uint32_t get_pixel(DcId dc, Point at);
bool set_pixel(DcId dc, Point at, uint32_t color);

// Copies src's rectangle at s onto d; the destination clip and both
// viewports apply; a source partly outside its bitmap copies the overlap.
// Sources below 32 bits and device bitmaps arrive opaque.
bool blit(DcId dst, Rect d, DcId src, Point s);
// Source-over with the constant alpha; with per_pixel the source's
// premultiplied alpha counts too, else the source is taken as opaque.
// Both rectangles must have the same size.
bool alpha_blend(DcId dst, Rect d, DcId src, Rect s, uint8_t constant_alpha, bool per_pixel);

// ---- region handles (pixman)

GdiId rect_region(Rect area);                           // an inverted rectangle makes an empty region
int combine(GdiId dst, GdiId a, GdiId b, Combine mode); // b unused with copy
int offset(GdiId region, Point delta);
int box(GdiId region, Rect& out); // empty: (0, 0, 0, 0) and null
// Top to bottom, then left to right.
std::vector<Rect> rects(GdiId region);

// Refuses stock objects and objects selected into a DC.
bool delete_object(GdiId object);

// ---- brushes, colours, metrics

namespace color_index
{
constexpr int scroll_bar = 0;
constexpr int window = 5;
constexpr int window_frame = 6;
constexpr int window_text = 8;
constexpr int highlight = 13;
constexpr int highlight_text = 14;
constexpr int btn_face = 15;
constexpr int btn_shadow = 16;
constexpr int gray_text = 17;
constexpr int btn_text = 18;
constexpr int btn_highlight = 20;
constexpr int dark_shadow = 21;
constexpr int light = 22;
constexpr int info_text = 23;
constexpr int info_bk = 24;
constexpr int count = 31;
} // namespace color_index

GdiId solid_brush(uint32_t color);
GdiId sys_brush(int index); // stock
uint32_t sys_color(int index);
bool fill_rect(DcId dc, Rect area, GdiId brush);

namespace back_mode
{
constexpr int transparent = 1;
constexpr int opaque = 2;
} // namespace back_mode
uint32_t set_text_color(DcId dc, uint32_t color); // answer the previous
uint32_t set_back_color(DcId dc, uint32_t color);
int set_back_mode(DcId dc, int mode);
uint32_t text_color(DcId dc);
uint32_t back_color(DcId dc);
int back_mode_of(DcId dc);

enum class Metric : int
{
    cx_screen = 0,
    cy_screen = 1,
    cx_icon = 11,
    cy_icon = 12,
    cx_double_click = 36,
    cy_double_click = 37,
    cx_small_icon = 49,
    cy_small_icon = 50,
    cx_drag = 68,
    cy_drag = 69,
    x_virtual_screen = 76,
    y_virtual_screen = 77,
    cx_virtual_screen = 78,
    cy_virtual_screen = 79,
    cx_hover = 0x300,
    cy_hover = 0x301,
};
int metric(Metric which);
// From the stock GUI font: x the rounded average width of the 52 Latin
// letters, y its ascent + descent.
std::pair<int, int> dialog_base_units();
struct OsVersion
{
    int major = 0;
    int minor = 0;
};
OsVersion os_version();

// ---- icons: 32 x 32 placeholders

namespace icon_id
{
constexpr int application = 32512;
constexpr int error = 32513;
constexpr int question = 32514;
constexpr int warning = 32515;
constexpr int information = 32516;
constexpr int logo = 32517;
} // namespace icon_id
IconId system_icon(int id);
bool draw_icon(DcId dc, Point at, IconId icon);
// Extraction from files yields no icons.
int extract_icons(const std::string& path, int first, IconId* large, IconId* small, int count);
bool destroy_icon(IconId icon);

// Sends print to the window with that DC and flags.
bool print_window(WindowId window, DcId dc, uint32_t prf_flags);

} // namespace ws

#pragma GCC visibility pop
