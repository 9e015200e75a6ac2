/*
 * Places the backend's native child windows over the client area of a window by converting that
 * area to the coordinates of its top-level's store.
 */
#include "detail.h"
#include "window_state.h"
#include "ws/native.h"
#include "ws/window.h"

#include <optional>

namespace ws
{
namespace
{

struct Placement
{
    WindowId top = nullptr;
    // Where the top-level's native window shows `window`'s client area.
    Rect area;
};

// Empty when own_record finds no window; creation then returns 0 and placing does nothing.
std::optional<Placement> placement_of(WindowId window)
{
    detail::WindowRecord* r = detail::own_record(window);
    if (!r)
        return std::nullopt;
    const Point at = detail::store_origin(*r);
    const Rect client = client_rect(window);
    // The client rectangle's right and bottom serve as width and height: origin (10, 20) and size
    // 100 by 50 give edges 110 and 70.
    return Placement{detail::top_of(*r).id, Rect{at.x, at.y, at.x + client.right, at.y + client.bottom}};
}

} // namespace

bool native_windows()
{
    return detail::backend()->native_windows();
}

NativeId create_native_child(WindowId window)
{
    const std::optional<Placement> at = placement_of(window);
    return at ? detail::backend()->create_native_child(at->top, at->area) : 0;
}

void place_native_child(NativeId child, WindowId window)
{
    if (!child)
        return;
    if (const std::optional<Placement> at = placement_of(window))
        detail::backend()->place_native_child(child, at->area);
}

void destroy_native_child(NativeId child)
{
    if (child)
        detail::backend()->destroy_native_child(child);
}

} // namespace ws
