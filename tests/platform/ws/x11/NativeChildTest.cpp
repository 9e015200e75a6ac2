// Native children for foreign editors: X children of a top-level's X window
// over a ws window's client area, which the presenter never paints over.
#include "PresenterFixture.h"

#include "ws/native.h"
#include "ws/paint.h"

#include <X11/Xutil.h>
#include <cairo.h>

#include <filesystem>

namespace
{

// Fills its client area green.
intptr_t PaintsGreen(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    // Everything but paint goes to the default procedure, so the window otherwise behaves
    // normally.
    if (code != ws::msg::paint)
        return ws::default_proc(w, code, p1, p2);
    const ws::PaintInfo info = ws::begin_paint(w);
    // The context is released here after use, while end_paint below runs whether or not there was
    // a context, so that each begin_paint has its end.
    if (cairo_t* cr = ws::dc_context(info.dc))
    {
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    ws::end_paint(w, info);
    return 0;
}

// What the X server reports about a window. The position starts at -1, so a failed query cannot be
// taken for a window at the origin of its parent.
struct SChildState
{
    ::Window parent = 0;
    int x = -1, y = -1, w = 0, h = 0;
    bool viewable = false;
};

SChildState ChildState(Display* d, ::Window window)
{
    SChildState state;
    XWindowAttributes a{};
    // A failed query returns the defaults, with no parent and not viewable.
    if (!XGetWindowAttributes(d, window, &a))
        return state;
    ::Window root = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    // The query is made for the parent alone, but Xlib also allocates a list of children that has
    // to be freed.
    if (XQueryTree(d, window, &root, &state.parent, &children, &count) && children)
        XFree(children);
    // X gives the position relative to the parent window, so it can be compared directly with
    // client coordinates of the top-level.
    state.x = a.x;
    state.y = a.y;
    state.w = a.width;
    state.h = a.height;
    // Viewable means that the window and all its ancestors are mapped, so a mapped child of a
    // hidden top-level does not count.
    state.viewable = a.map_state == IsViewable;
    return state;
}

// Counts direct children only. A failed query also gives 0.
unsigned ChildCount(Display* d, ::Window window)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return count;
}

unsigned long RootPixel(Display* d, int x, int y)
{
    // Reading from the root window gives what is really on the screen at that point, whichever
    // window drew it.
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    // The mask keeps the 24 colour bits. A failed read gives 0, which is black and matches neither
    // the green nor the blue used in the test.
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
    if (image)
        XDestroyImage(image);
    return pixel;
}

TEST_F(PresenterTest, ANativeChildLiesOverAWindowAndIsNeverPaintedOver)
{
    // Made hidden: an editor opens before its window is first shown.
    const ws::WindowId top = Make({200, 200, 440, 380}, &PaintsGreen, false);
    ws::ClassDesc c;
    c.name = "native child content";
    c.proc = &PaintsGreen;
    ws::register_class(c);
    ws::CreateParams params;
    params.class_name = c.name;
    params.style = ws::styles::child | ws::styles::visible;
    params.parent_or_owner = top;
    params.x = 40;
    params.y = 30;
    params.w = 100;
    params.h = 80;
    const ws::WindowId content = ws::create_window(params);
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(ws::native_windows());

    const ws::NativeId child = ws::create_native_child(content);
    ASSERT_NE(child, 0u);
    // The top-level has an X window at this point although it has not been shown yet, and the
    // native child must hang directly under it.
    const ::Window shown = ws::x11::x_window(top);
    ASSERT_NE(shown, 0u);
    SChildState state = ChildState(s_display, child);
    EXPECT_EQ(state.parent, shown);
    EXPECT_EQ(state.x, 40);
    EXPECT_EQ(state.y, 30);
    EXPECT_EQ(state.w, 100);
    EXPECT_EQ(state.h, 80);

    ws::show(top, ws::sw::show);
    ASSERT_TRUE(PumpUntil([&] { return ChildState(s_display, child).viewable; }));
    // The foreign editor draws blue on a connection of its own.
    GC gc = XCreateGC(s_display, child, 0, nullptr);
    XSetForeground(s_display, gc, 0x0000FF);
    XFillRectangle(s_display, child, gc, 0, 0, 100, 80);
    XFreeGC(s_display, gc);
    // Makes sure the server has carried out the blue fill before the repaint starts. Otherwise the
    // blue could land last and hide a presenter that paints over the child.
    XSync(s_display, False);
    // Our windows repaint all of themselves.
    ws::redraw(top, nullptr, ws::rd::invalidate | ws::rd::erase | ws::rd::all_children | ws::rd::update_now);
    // The point (205, 205) is 5 pixels inside the top-level and outside the child, so green there
    // shows that the repaint has reached the screen.
    ASSERT_TRUE(PumpUntil([&] { return RootPixel(s_display, 205, 205) == 0x00FF00; }));
    // Leaves time for any late drawing that could still cover the child.
    PumpFor(50);
    // The centre of the child: 200 + 40 + 50 = 290 across and 200 + 30 + 40 = 270 down.
    EXPECT_EQ(RootPixel(s_display, 200 + 40 + 50, 200 + 30 + 40), 0x0000FFu);
    const std::string path = (std::filesystem::temp_directory_path() / "ws-x11-window-grab.png").string();
    ASSERT_TRUE(ws::x11::grab_window_png(top, path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 240);
    EXPECT_EQ(cairo_image_surface_get_height(png), 180);
    const auto* pixels = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // The same centre in the window's own coordinates, x 90 and y 70, at 4 bytes a pixel. The grab
    // must therefore include the foreign child and not just what the presenter drew.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(pixels + 70 * stride + 90 * 4) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(pixels + 5 * stride + 5 * 4) & 0xFFFFFF, 0x00FF00u);
    cairo_surface_destroy(png);
    std::filesystem::remove(path);

    // It follows the window it lies over when told.
    ws::move(content, ws::Rect{10, 20, 130, 110}, true);
    // Moving the ws window is followed by this explicit call. The new rectangle runs from 10 to
    // 130 and from 20 to 110, hence 120 by 90.
    ws::place_native_child(child, content);
    state = ChildState(s_display, child);
    EXPECT_EQ(state.x, 10);
    EXPECT_EQ(state.y, 20);
    EXPECT_EQ(state.w, 120);
    EXPECT_EQ(state.h, 90);

    ws::destroy_native_child(child);
    EXPECT_EQ(ChildCount(s_display, shown), 0u);
    // One left over goes with its top-level; destroying it later is harmless.
    const ws::NativeId left = ws::create_native_child(content);
    ASSERT_NE(left, 0u);
    EXPECT_EQ(ChildCount(s_display, shown), 1u);
    ws::destroy_window(top);
    PumpFor(20);
    // Both handles are dead by now, as the content window went with its top-level too. Neither
    // call may fail on that.
    ws::destroy_native_child(left);
    ws::place_native_child(left, content);
}

} // namespace
