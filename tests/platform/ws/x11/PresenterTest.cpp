/*
 * Checks the link between ws windows and the X server from both ends: window state and pixels are
 * read back over the fixture's second connection, and input sent through XTest is followed into a
 * window procedure. Recording appends the messages it gets to g_seen, which the input tests query
 * with Count and Last. Input reaches the window only while the test's thread pumps, so a test
 * sends its events, waits in PumpUntil and checks afterwards.
 */
#include "PresenterFixture.h"

#include "ws/input.h"
#include "ws/paint.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <filesystem>
#include <vector>

namespace
{

struct SEntry
{
    uint32_t code;
    uintptr_t p1;
    intptr_t p2;
};
// Grows until a test clears it, as the fixture does not. Clear it after Make, or the messages of
// window creation are counted too.
std::vector<SEntry> g_seen;

// Hands each message on to the default procedure, so a recorded window still behaves like an
// ordinary one.
intptr_t Recording(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    g_seen.push_back({code, p1, p2});
    return ws::default_proc(w, code, p1, p2);
}

// Fills its client area red.
intptr_t PaintsRed(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    if (code != ws::msg::paint)
        return ws::default_proc(w, code, p1, p2);
    // Every begin_paint is matched by end_paint, even when no context is available; the context is
    // destroyed before that.
    const ws::PaintInfo info = ws::begin_paint(w);
    if (cairo_t* cr = ws::dc_context(info.dc))
    {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    ws::end_paint(w, info);
    return 0;
}

size_t Count(uint32_t code)
{
    size_t n = 0;
    for (const SEntry& e : g_seen)
        n += e.code == code;
    return n;
}

// Null when no such message was seen. The pointer refers into g_seen, so use it before pumping
// again: a further push_back may move the entries.
const SEntry* Last(uint32_t code)
{
    for (auto it = g_seen.rbegin(); it != g_seen.rend(); ++it)
        if (it->code == code)
            return &*it;
    return nullptr;
}

// The cast to int16_t keeps the sign: 0xFFFF gives -1, not 65535.
int LowX(intptr_t p)
{
    return int16_t(uint32_t(p) & 0xFFFF);
}

// Narrowing to 32 bits first drops the upper half of a 64-bit value. For 0x001E0014 this gives 30,
// and LowX gives 20.
int HighY(intptr_t p)
{
    return int16_t(uint32_t(p) >> 16);
}

TEST_F(PresenterTest, AShownTopLevelHasOneXWindowThatFollowsHideMoveSizeTitleAndDestroy)
{
    const ws::WindowId hidden = Make({40, 50, 140, 90}, &ws::default_proc, false);
    EXPECT_EQ(ws::x11::x_window(hidden), 0u);

    const ws::WindowId w = Make({100, 120, 400, 320});
    SXState s = XState(w);
    EXPECT_TRUE(s.viewable);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 120);
    EXPECT_EQ(s.w, 300);
    EXPECT_EQ(s.h, 200);

    // Nothing is pumped between a call and its check: the change must have reached the server when
    // the call returns, or the second connection would still see the old state.
    ws::show(w, ws::sw::hide);
    EXPECT_FALSE(XState(w).viewable);
    ws::show(w, ws::sw::show);
    EXPECT_TRUE(XState(w).viewable);

    ws::move(w, ws::Rect{200, 60, 450, 210}, true);
    s = XState(w);
    EXPECT_EQ(s.x, 200);
    EXPECT_EQ(s.y, 60);
    // The rectangle holds edges, not sizes: 450 - 200 = 250 and 210 - 60 = 150.
    EXPECT_EQ(s.w, 250);
    EXPECT_EQ(s.h, 150);

    ws::set_text(w, "renamed");
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(s_display, ws::x11::x_window(w), &name));
    EXPECT_STREQ(name, "renamed");
    XFree(name);

    // Kept before the window goes, because x_window answers 0 afterwards.
    const ::Window xid = ws::x11::x_window(w);
    ws::destroy_window(w);
    EXPECT_EQ(ws::x11::x_window(w), 0u);
    XWindowAttributes a{};
    XSync(s_display, False);
    EXPECT_FALSE(XGetWindowAttributes(s_display, xid, &a) && a.map_state == IsViewable);
}

TEST_F(PresenterTest, TheWindowManagersCloseRequestClosesTheWindow)
{
    const ws::WindowId w = Make({10, 10, 110, 110});
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = ws::x11::x_window(w);
    e.xclient.message_type = XInternAtom(s_display, "WM_PROTOCOLS", False);
    // Format 32 selects the long members of the data union: the protocol atom goes first, the time
    // stamp second.
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(s_display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, here the presenter.
    XSendEvent(s_display, e.xclient.window, False, NoEventMask, &e);
    XSync(s_display, False);
    EXPECT_TRUE(PumpUntil([&] { return !ws::is_window(w); }));
}

TEST_F(PresenterTest, ThePaintedStoreShowsOnTheScreenAndInTheRootGrab)
{
    const ws::WindowId w = Make({300, 300, 360, 340}, &PaintsRed);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // The middle of the 60 by 40 window. A failed grab counts as pixel 0, so the loop
            // simply tries again.
            XImage* image = XGetImage(s_display, ws::x11::x_window(w), 30, 20, 1, 1, AllPlanes, ZPixmap);
            const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
            if (image)
                XDestroyImage(image);
            return (pixel & 0xFFFFFF) == 0xFF0000;
        }));
    const std::string path = (std::filesystem::temp_directory_path() / "ws-x11-root-grab.png").string();
    ASSERT_TRUE(ws::x11::grab_root_png(path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), DisplayWidth(s_display, DefaultScreen(s_display)));
    const auto* pixels = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // Screen position (330, 320) is the window's origin (300, 300) plus the pixel (30, 20) tested
    // above; a pixel takes 4 bytes, and the mask below ignores the top one.
    const uint32_t at = *reinterpret_cast<const uint32_t*>(pixels + 320 * stride + 330 * 4);
    EXPECT_EQ(at & 0xFFFFFF, 0xFF0000u);
    cairo_surface_destroy(png);
    std::filesystem::remove(path);
}

TEST_F(PresenterTest, XButtonsWheelAndKeysTravelThroughTheInputPipeline)
{
    const ws::WindowId w = Make({500, 400, 700, 500}, &Recording);
    ws::set_focus(w);
    g_seen.clear();
    MoveTo(520, 430);
    struct
    {
        unsigned int button;
        uint32_t down, up;
    } buttons[] = {{1, ws::msg::l_button_down, ws::msg::l_button_up},
                   {2, ws::msg::m_button_down, ws::msg::m_button_up},
                   {3, ws::msg::r_button_down, ws::msg::r_button_up}};
    for (const auto& b : buttons)
    {
        Button(b.button, true);
        Button(b.button, false);
        ASSERT_TRUE(PumpUntil([&] { return Count(b.up) == 1; })) << "button " << b.button;
        EXPECT_EQ(Count(b.down), 1u);
        // Client coordinates: 520 - 500 = 20 and 430 - 400 = 30.
        EXPECT_EQ(LowX(Last(b.down)->p2), 20);
        EXPECT_EQ(HighY(Last(b.down)->p2), 30);
    }
    // X reports wheel steps as presses of button 4 (up) and button 5 (down).
    Button(4, true);
    Button(4, false);
    Button(5, true);
    Button(5, false);
    ASSERT_TRUE(PumpUntil([&] { return Count(ws::msg::mouse_wheel) == 2; }));
    // The wheel distance sits in the upper word of p1. Button 5 came last, hence the negative
    // step.
    EXPECT_EQ(int16_t(g_seen.size() ? Last(ws::msg::mouse_wheel)->p1 >> 16 : 0), -120);

    // A key the presenter does not map is dropped; the next one arrives.
    const auto press = [](KeySym sym)
    {
        const KeyCode code = XKeysymToKeycode(s_display, sym);
        // A failed assertion leaves only this lambda, so the test is marked as failed but goes on
        // after the press.
        ASSERT_NE(code, 0);
        XTestFakeKeyEvent(s_display, code, True, CurrentTime);
        XTestFakeKeyEvent(s_display, code, False, CurrentTime);
        XSync(s_display, False);
    };
    press(XK_Pause);
    press(XK_a);
    press(XK_F5);
    // Three keys were pressed but two releases are expected, since Pause is dropped.
    ASSERT_TRUE(PumpUntil([&] { return Count(ws::msg::key_up) == 2; }));
    std::vector<uintptr_t> keys;
    for (const SEntry& e : g_seen)
        if (e.code == ws::msg::key_down)
            keys.push_back(e.p1);
    EXPECT_EQ(keys, (std::vector<uintptr_t>{'A', ws::key::f1 + 4}));
}

TEST_F(PresenterTest, ABurstOfMotionIsCoalescedAndEndsWhereThePointerStopped)
{
    const ws::WindowId w = Make({0, 600, 1000, 700}, &Recording);
    MoveTo(1, 601);
    // Lets the first move arrive before the list is cleared.
    PumpFor(50);
    g_seen.clear();
    // x sweeps from 2 to 991 and starts over, which stays inside the 1000 wide window.
    for (int i = 0; i < 5000; ++i)
        XTestFakeMotionEvent(s_display, -1, 2 + i % 990, 650, CurrentTime);
    XTestFakeMotionEvent(s_display, -1, 777, 655, CurrentTime);
    XSync(s_display, False);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // The sweep passes x 777 too, but at client y 50; only the final motion gives 655 -
            // 600 = 55.
            const SEntry* last = Last(ws::msg::mouse_move);
            return last && LowX(last->p2) == 777 && HighY(last->p2) == 55;
        }));
    EXPECT_LT(Count(ws::msg::mouse_move), 100u);
    EXPECT_TRUE(ws::is_window(w));
}

} // namespace
