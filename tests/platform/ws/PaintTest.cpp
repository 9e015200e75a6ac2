/*
 * Checks when windows are asked to paint and which pixels end up in the top-level store. The
 * fixture hooks the paint message so that a window fills its update area with its entry in
 * colours, or just validates if it has none. Tests invalidate, then pump or capture, and compare
 * the recorded message order or single pixels. Messages from creating windows are pumped away or
 * dropped with recorder.Take() where they would spoil a count.
 */
#include "Recorder.h"

#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"

#include <cairo.h>

#include <atomic>
#include <thread>

namespace
{

using namespace ws::msg;
using Step = std::pair<ws::WindowId, uint32_t>;

// Read as 0xAARRGGBB, so both colours are opaque.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

struct Paint : WsTest
{
    static constexpr uint32_t kChild = ws::styles::child | ws::styles::visible | ws::styles::clip_siblings;

    // Colours that windows fill their update area with when they paint.
    std::map<ws::WindowId, uint32_t> colours;

    ws::WindowId host = MakeAt(nullptr, {0, 0, 200, 100}, ws::styles::popup | ws::styles::visible);

    Paint()
    {
        // The hook looks colours up at paint time, so a test may change the map after windows
        // exist.
        recorder.hooks[paint] = [this](ws::WindowId w, uintptr_t, intptr_t)
        {
            // begin_paint validates the update area, so it runs for windows without a colour too;
            // otherwise they would be asked to paint without end.
            const ws::PaintInfo info = ws::begin_paint(w);
            auto found = colours.find(w);
            if (found != colours.end())
                if (cairo_t* cr = ws::dc_context(info.dc))
                {
                    const uint32_t c = found->second;
                    // Each channel is scaled from 0..255 to 0..1: kRed becomes 1, 0, 0.
                    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                         (c & 0xFF) / 255.0);
                    cairo_paint(cr);
                    cairo_destroy(cr);
                }
            ws::end_paint(w, info);
            return intptr_t(0);
        };
    }

    size_t Count(ws::WindowId w, uint32_t code)
    {
        size_t n = 0;
        for (const auto& [window, c] : Sequence())
            n += window == w && c == code;
        return n;
    }
};

TEST_F(Paint, ComesAfterPostedMessagesAndInputParentsFirstUntilValidated)
{
    ws::WindowId child = MakeAt(host, {10, 10, 60, 60}, kChild);
    recorder.Take();
    // The point lies in host but right of the child, which ends at x 60. Input is injected before
    // the post, yet the posted message is expected first.
    ws::input::mouse_move({150, 50});
    ws::post(host, kPing, 0, 0);
    session.pump();
    EXPECT_EQ(Sequence({nc_hit_test, erase_background, set_cursor}),
              (std::vector<Step>{{host, kPing}, {host, mouse_move}, {host, paint}, {child, paint}}));

    // A paint handler that never validates gets paint again and again.
    recorder.hooks[paint] = [](ws::WindowId, uintptr_t, intptr_t)
    {
        return intptr_t(0);
    };
    ws::invalidate(child, nullptr, false);
    recorder.Take();
    // The limit of 3 is needed: with this hook the area stays invalid and an unlimited pump would
    // find paint messages forever.
    EXPECT_EQ(ws::pump(3), 3u);
    EXPECT_EQ(Count(child, paint), 3u);
}

TEST_F(Paint, BeginPaintSendsEraseWhenMarkedAndValidates)
{
    session.pump();
    recorder.Take();
    ws::invalidate(host, nullptr, true);
    const ws::Rect part{5, 5, 20, 20};
    // This part lies inside the area already marked, so one rectangle remains, and passing false
    // does not cancel the earlier erase mark.
    ws::invalidate(host, &part, false);
    EXPECT_EQ(ws::update_rects(host).size(), 1u);
    session.pump();
    // Paint precedes erase because begin_paint sends the erase from within the paint handler.
    EXPECT_EQ(Sequence(), (std::vector<Step>{{host, paint}, {host, erase_background}}));
    EXPECT_TRUE(ws::update_rects(host).empty());
    recorder.Take();
    ws::invalidate(host, &part, false);
    session.pump();
    EXPECT_EQ(Sequence(), (std::vector<Step>{{host, paint}}));
}

TEST_F(Paint, PixelsShowAtTheChildOffsetCutBySiblingsAbove)
{
    ws::WindowId below = MakeAt(host, {10, 10, 60, 60}, kChild);
    ws::WindowId above = MakeAt(host, {30, 10, 80, 60}, kChild);
    ws::set_pos(above, ws::place_top, {}, 0x631B);
    colours[below] = kRed;
    ws::invalidate(below, nullptr, true);
    ws::test::Image image = ws::test::capture(host);
    ASSERT_EQ(image.w, 200);
    EXPECT_EQ(image.argb(9, 20), 0u);
    EXPECT_EQ(image.argb(10, 20), kRed);
    // Below spans x 10 to 59 and above starts at 30, so 29 is the last column that shows.
    EXPECT_EQ(image.argb(29, 20), kRed);
    EXPECT_EQ(image.argb(30, 20), 0u); // under the sibling above
    EXPECT_EQ(ws::test::capture(below).argb(0, 0), kRed);

    ws::show(above, ws::sw::hide);
    image = ws::test::capture(host);
    EXPECT_EQ(image.argb(30, 20), kRed);
    EXPECT_EQ(image.argb(60, 20), 0u);
}

TEST_F(Paint, ResizeKeepsTheStoreTopLeft)
{
    colours[host] = kBlue;
    ws::invalidate(host, nullptr, true);
    session.pump();
    // With no colour left, blue found after the resize can only be the old content carried over.
    colours.clear(); // paints nothing from now on
    ws::move(host, {0, 0, 300, 150}, true);
    const ws::test::Image image = ws::test::capture(host);
    ASSERT_EQ(image.w, 300);
    ASSERT_EQ(image.h, 150);
    // (199, 99) is the last pixel of the old 200 by 100 store; x 200 and y 100 are the first new
    // column and row, still blank.
    EXPECT_EQ(image.argb(199, 99), kBlue);
    EXPECT_EQ(image.argb(200, 99), 0u);
    EXPECT_EQ(image.argb(0, 100), 0u);
}

TEST_F(Paint, HiddenWindowsKeepTheirRegionUntilShown)
{
    ws::WindowId child = MakeAt(host, {0, 0, 20, 20}, ws::styles::child);
    session.pump();
    recorder.Take();
    // The window is not visible, so no paint comes yet, but the request is held until show.
    ws::invalidate(child, nullptr, false);
    session.pump();
    EXPECT_EQ(Count(child, paint), 0u);
    ws::show(child, ws::sw::show);
    session.pump();
    EXPECT_EQ(Count(child, paint), 1u);
}

TEST_F(Paint, AnotherThreadsInvalidateReachesTheOwnerAndWakesIt)
{
    session.pump();
    recorder.Take();
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            const ws::Rect part{1, 1, 5, 5};
            EXPECT_TRUE(ws::invalidate(host, &part, false));
            EXPECT_TRUE(ws::redraw(host, nullptr, ws::rd::invalidate | ws::rd::all_children));
            // Set last, so the wait below cannot end before both calls have returned.
            done = true;
        });
    EXPECT_TRUE(session.pump_until([&] { return done && Count(host, paint) >= 1; }, 5000));
    worker.join();
    // The wait may be satisfied by a paint for the first call alone; this handles what the second
    // left.
    session.pump();
    EXPECT_TRUE(ws::update_rects(host).empty());
}

TEST_F(Paint, OversizedStoresAreNotAllocated)
{
    ws::WindowId huge = MakeAt(nullptr, {0, 0, 16385, 10}, ws::styles::popup | ws::styles::visible);
    colours[huge] = kRed;
    EXPECT_EQ(ws::test::capture(huge).w, 0);
    // Each side is shorter than the 16385 refused above, so it is the total of 70 million pixels
    // that is too much.
    ws::WindowId many = MakeAt(nullptr, {0, 0, 10000, 7000}, ws::styles::popup | ws::styles::visible);
    EXPECT_EQ(ws::test::capture(many).w, 0);
    // Painting must still work without a store: the pass opens and closes, but offers neither
    // context nor surface.
    const ws::PaintInfo info = ws::begin_paint(many);
    EXPECT_EQ(ws::dc_context(info.dc), nullptr);
    EXPECT_EQ(ws::dc_surface(info.dc).target, nullptr);
    ws::end_paint(many, info);
}

TEST_F(Paint, SurfaceOriginAndClipOfAPaintDc)
{
    ws::WindowId child = MakeAt(host, {10, 20, 60, 60}, kChild);
    session.pump();
    const ws::Rect part{0, 0, 5, 5};
    ws::invalidate(child, &part, false);
    const ws::PaintInfo info = ws::begin_paint(child);
    const ws::DcSurface s = ws::dc_surface(info.dc);
    EXPECT_NE(s.target, nullptr);
    EXPECT_EQ(s.device_origin.x, 10);
    EXPECT_EQ(s.device_origin.y, 20);
    const pixman_box32_t* box = pixman_region32_extents(const_cast<pixman_region32_t*>(s.clip));
    // The clip is in store coordinates: the part 0..5 moved by the child's origin (10, 20) spans x
    // 10..15 and y 20..25.
    EXPECT_EQ(box->x1, 10);
    EXPECT_EQ(box->y2, 25);
    EXPECT_EQ(ws::dc_window(info.dc), child);
    cairo_surface_destroy(s.target);
    ws::end_paint(child, info);
    EXPECT_EQ(ws::dc_window(info.dc), nullptr);
}

TEST_F(Paint, MatchesPngComparesWithAGoldenAndWritesArtifacts)
{
    colours[host] = kBlue;
    ws::invalidate(host, nullptr, true);
    const ws::test::Image image = ws::test::capture(host);
    const std::string golden = ws::test::artifact_dir() + "/paint-golden.png";
    ASSERT_TRUE(image.write_png(golden));
    EXPECT_TRUE(ws::test::matches_png(image, golden, 0, 0));
    ws::test::Image changed = image;
    // One pixel goes from blue to red, far beyond a tolerance of 2, so the comparison passes only
    // when one differing pixel is allowed.
    changed.pixels[0] = kRed;
    EXPECT_FALSE(ws::test::matches_png(changed, golden, 2, 0));
    EXPECT_TRUE(ws::test::matches_png(changed, golden, 2, 1));
    EXPECT_FALSE(ws::test::matches_png(image, golden + ".missing", 0, 0));
}

TEST_F(Paint, UpdateNowPaintsAtOnceAndWindowDcsDrawOutsideAPass)
{
    ws::WindowId child = MakeAt(host, {10, 10, 60, 60}, kChild);
    session.pump();
    recorder.Take();
    colours[child] = kBlue;
    ws::redraw(host, nullptr, ws::rd::invalidate | ws::rd::erase | ws::rd::all_children | ws::rd::update_now);
    EXPECT_EQ(Count(host, paint), 1u); // sent before any pump
    // Only host was painted inside the call; the child's area waits for the next pump.
    EXPECT_FALSE(ws::update_rects(child).empty());
    session.pump();
    EXPECT_EQ(ws::test::capture(child).argb(0, 0), kBlue);

    const ws::DcId dc = ws::window_dc(child);
    cairo_t* cr = ws::dc_context(dc);
    ASSERT_NE(cr, nullptr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // A refused release leaves the DC valid, so the right window can still release it, once.
    EXPECT_FALSE(ws::release_dc(host, dc)); // not the window's DC
    EXPECT_TRUE(ws::release_dc(child, dc));
    EXPECT_FALSE(ws::release_dc(child, dc));
    const ws::test::Image image = ws::test::capture(host);
    // The child's (0, 0) is host's (10, 10), and only that one pixel was drawn over the blue.
    EXPECT_EQ(image.argb(10, 10), kRed);
    EXPECT_EQ(image.argb(11, 10), kBlue);
}

} // namespace
