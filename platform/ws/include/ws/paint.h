#pragma once

#include "ws/types.h"

#include <pixman.h>

#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

// Update regions, the paint pass and the top-level backing stores.
//
// Every shown top-level window keeps an ARGB32 image of its client area
// (transparent black at first; a resize keeps the top-left content); its
// children draw into it at their client offset. The thread retrieves paint
// for the first shown window with a non-empty update region, parents before
// children, higher windows first, after posted messages, input and quit;
// paint comes back until begin_paint validates the region.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// Any thread (another thread's window gets the area before its next
// retrieval and is woken). Null means the whole client area.
bool invalidate(WindowId window, const Rect* area, bool erase);

namespace rd
{
constexpr uint32_t invalidate = 0x01;
constexpr uint32_t erase = 0x02;
constexpr uint32_t frame = 0x04;
constexpr uint32_t all_children = 0x08;
constexpr uint32_t no_children = 0x10;
constexpr uint32_t update_now = 0x20;
} // namespace rd

// Any thread without rd::update_now; with it, the owner thread.
bool redraw(WindowId window, const Rect* area, uint32_t flags);
// Sends paint now when the update region is not empty.
bool update_now(WindowId window);
// The update region in client coordinates, without validating.
std::vector<Rect> update_rects(WindowId window);
bool validate(WindowId window);

struct PaintInfo
{
    DcId dc = nullptr;
    Rect box;           // client coordinates
    bool erase = false; // the background still needs erasing
};
// Takes and validates the update region, sends erase_background with the
// paint DC when erase was marked.
PaintInfo begin_paint(WindowId window);
void end_paint(WindowId window, const PaintInfo& info);

// Draws outside a paint pass; clipped to the visible region.
DcId window_dc(WindowId window);
bool release_dc(WindowId window, DcId dc);

// What a DC draws on, as a new image surface the caller destroys (null when
// nothing can be drawn), carrying the DC under dc_surface_key (ws/gdi.h);
// device (0, 0) in it; the clip in its coordinates (valid until the next
// call on the DC). Window and paint DCs: the top-level store, the client
// origin in it, the update region of the pass or the visible region minus
// siblings above under clip_siblings and children under clip_children.
// Memory DCs: 32-bit top-down DIBs as ARGB32, 1-bit ones as A1, device
// bitmaps as RGB24, on their pixels; other DIBs through a copy of the clip
// box (RGB24, ARGB32 for 32 bits), written back when the surface is
// destroyed or when ws next touches the DC or bitmap.
struct DcSurface
{
    cairo_surface_t* target = nullptr;
    Point device_origin;
    const pixman_region32_t* clip = nullptr;
};
DcSurface dc_surface(DcId dc);
// A cairo context on the DC in logical coordinates (viewport origin
// applied), clipped; null when nothing can be drawn. The caller destroys it.
cairo_t* dc_context(DcId dc);
WindowId dc_window(DcId dc);

} // namespace ws

#pragma GCC visibility pop
