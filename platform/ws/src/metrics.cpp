/*
 * Answers questions about the screen, fonts and version, and supplies defaults for icons, erasing
 * and printing. Icon handles carry a tag and an id instead of pointing to an object, so making,
 * checking and destroying them needs no table. Printing is split into messages: print_window sends
 * the request, and default_print passes it on as an erase followed by a client print, while
 * erase_with_class_brush fills the clip box from the window's class.
 */
#include "detail.h"
#include "gdi_state.h"
#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <cmath>

// System metrics, dialog base units, the version, placeholder icons and
// the default erase and print handling.
namespace ws
{
namespace
{

// Tag held in the top 16 bits of an icon handle, by which icon_of recognises it.
constexpr uintptr_t kIconKind = 5;
constexpr int kIconSide = 32;

// Gives the id in the low 16 bits, or 0 for a null or foreign handle or an id out of range.
// Callers test for 0.
int icon_of(IconId icon)
{
    const auto value = reinterpret_cast<uintptr_t>(icon);
    if (value >> 48 != kIconKind)
        return 0;
    const int id = int(value & 0xFFFF);
    return id >= icon_id::application && id <= icon_id::logo ? id : 0;
}

} // namespace

int metric(Metric which)
{
    // The backend reports one rectangle, which serves both the plain and the virtual screen sizes.
    // Its left and top need not be 0, hence the subtractions below.
    const Rect screen = detail::backend()->virtual_screen();
    switch (which)
    {
    case Metric::cx_screen:
    case Metric::cx_virtual_screen:
        return screen.right - screen.left;
    case Metric::cy_screen:
    case Metric::cy_virtual_screen:
        return screen.bottom - screen.top;
    case Metric::x_virtual_screen:
        return screen.left;
    case Metric::y_virtual_screen:
        return screen.top;
    case Metric::cx_icon:
    case Metric::cy_icon:
        return kIconSide;
    case Metric::cx_small_icon:
    case Metric::cy_small_icon:
        return 16;
    case Metric::cx_double_click:
    case Metric::cy_double_click:
    case Metric::cx_drag:
    case Metric::cy_drag:
    case Metric::cx_hover:
    case Metric::cy_hover:
        return 4;
    }
    return 0;
}

std::pair<int, int> dialog_base_units()
{
    // Held until the metrics are read, because f points into shared font state.
    std::lock_guard lock(detail::gdi_mutex());
    detail::FontRecord* f = detail::font_record(stock_gui_font());
    if (!f)
        return {0, 0};
    const TextMetrics m = detail::metrics_of(*f);
    return {m.avg_char_width, m.ascent + m.descent};
}

OsVersion os_version()
{
    return OsVersion{6, 1};
}

IconId system_icon(int id)
{
    if (id < icon_id::application || id > icon_id::logo)
        return nullptr;
    // The reverse of icon_of: id n becomes 5 << 48 with n in the low bits, which assumes pointers
    // of 64 bits.
    return reinterpret_cast<IconId>(kIconKind << 48 | uintptr_t(id));
}

bool draw_icon(DcId dc, Point at, IconId icon)
{
    const int id = icon_of(icon);
    if (!id)
        return false;
    // A framed square whose shade tells the icons apart.
    const double shade = 0.3 + 0.1 * (id - icon_id::application);
    return detail::with_context(dc,
                                [&](cairo_t* cr)
                                {
                                    cairo_set_source_rgb(cr, shade, shade, 0.8);
                                    cairo_rectangle(cr, at.x, at.y, kIconSide, kIconSide);
                                    cairo_fill(cr);
                                    cairo_set_source_rgb(cr, 0, 0, 0);
                                    cairo_set_line_width(cr, 1);
                                    // The half-pixel offset centres the 1-wide line on pixels, so
                                    // it isn't smeared over two. With a side of 31 the frame lies
                                    // just inside the 32-pixel square.
                                    cairo_rectangle(cr, at.x + 0.5, at.y + 0.5, kIconSide - 1, kIconSide - 1);
                                    cairo_stroke(cr);
                                });
}

// Reports no icons, but clears the output arrays that were given so callers don't read stale
// handles.
int extract_icons(const std::string&, int, IconId* large, IconId* small, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (large)
            large[i] = nullptr;
        if (small)
            small[i] = nullptr;
    }
    return 0;
}

// There is nothing to free, as the handle is the whole icon; the result only tells whether it was
// a valid one.
bool destroy_icon(IconId icon)
{
    return icon_of(icon) != 0;
}

// True means the message was delivered, not that the window drew something.
bool print_window(WindowId window, DcId dc, uint32_t prf_flags)
{
    return send(window, msg::print, reinterpret_cast<uintptr_t>(dc), intptr_t(prf_flags)).delivered;
}

namespace detail
{

intptr_t erase_with_class_brush(WindowId window, DcId dc)
{
    WindowRecord* r = own_record(window);
    if (!r || !r->window_class)
        return 0;
    GdiId brush = r->window_class->desc.background;
    // A system colour index + 1 in place of a brush, as classes allow.
    const auto value = reinterpret_cast<uintptr_t>(brush);
    // Values from 1 up to the colour count are indexes, so 1 selects system colour 0; 0 means no
    // background and larger values are real brushes.
    if (value > 0 && value <= uintptr_t(color_index::count))
        brush = sys_brush(int(value) - 1);
    if (!brush)
        return 0;
    Rect box;
    clip_box(dc, box);
    return fill_rect(dc, box, brush) ? 1 : 0;
}

intptr_t default_print(WindowId window, DcId dc, uint32_t flags)
{
    WindowRecord* r = own_record(window);
    if (!r)
        return 0;
    if ((flags & prf::check_visible) && !is_visible(window))
        return 0;
    // The background goes first so that the client content lands on top of it. The result is 0 on
    // every path.
    if (flags & prf::erase_background)
        send(window, msg::erase_background, reinterpret_cast<uintptr_t>(dc), 0);
    if (flags & prf::client)
        send(window, msg::print_client, reinterpret_cast<uintptr_t>(dc), intptr_t(flags));
    return 0;
}

} // namespace detail

} // namespace ws
