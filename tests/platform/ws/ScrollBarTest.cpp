/*
 * Checks the built-in vertical scroll bar: how its values are limited, and which requests the
 * window gets when the pointer works the bar. The Bar fixture sets up one visible window with a
 * known range and clears the log; tests then move a simulated pointer, advance the session's clock
 * and read the requests back. The bar only asks: the window's own v_scroll handler has to move the
 * position. Repeats depend on the session's clock, so the timings are exact.
 */
#include "Recorder.h"

#include "ws/controls.h"
#include "ws/input.h"

#include <algorithm>

namespace
{

using ScrollBars = WsTest;

TEST_F(ScrollBars, RangePageAndPositionClamp)
{
    ws::WindowId w = MakeAt(nullptr, {0, 0, 200, 200}, ws::styles::v_scroll);
    struct Case
    {
        int min, max;
        uint32_t page;
        int pos;
        int want_max;
        uint32_t want_page;
        int want_pos;
    } cases[] = {
        {0, 99, 10, 95, 99, 10, 90},     // the last page ends at max
        {0, 99, 0, 150, 99, 0, 99},      // no page: up to max
        {0, 40, 300, 20, 40, 41, 0},     // content below a page: 0
        {10, 5, 4, 7, 10, 1, 10},        // inverted: to min
        {-50, 50, 1, -80, 50, 1, -50},   // below min
        {0, 100, 100, 1, 100, 100, 1},   // page 100 of 101
    };
    for (const Case& c : cases)
    {
        ws::ScrollInfo in;
        in.min = c.min;
        in.max = c.max;
        in.page = c.page;
        in.pos = c.pos;
        // The return value is the position after limiting, not the one asked for; reading the
        // values back confirms that they were stored the same way.
        EXPECT_EQ(ws::set_scroll_info(w, ws::sb::vert, in, false), c.want_pos) << c.min << ".." << c.max;
        ws::ScrollInfo out;
        ASSERT_TRUE(ws::scroll_info(w, ws::sb::vert, out));
        EXPECT_EQ(out.max, c.want_max) << c.min << ".." << c.max;
        EXPECT_EQ(out.page, c.want_page) << c.min << ".." << c.max;
        EXPECT_EQ(out.pos, c.want_pos) << c.min << ".." << c.max;
    }
}

// The range 0..99 with a page of 50 leaves positions 0 to 50. The window is 217 wide and the bar
// takes the last 17, so x 208 lies inside the bar and x 100 in the client area. Creation and
// activation messages are pumped and dropped, so tests start with an empty log.
struct Bar : ScrollBars
{
    ws::WindowId w = nullptr;

    Bar()
    {
        w = MakeAt(nullptr, {0, 0, 217, 200}, ws::styles::v_scroll | ws::styles::visible);
        ws::activate(w);
        ws::ScrollInfo in;
        in.max = 99;
        in.page = 50;
        ws::set_scroll_info(w, ws::sb::vert, in, false);
        session.pump();
        recorder.Take();
    }

    // Splits p1 into the request code in the low 16 bits and the position in the high 16, read as
    // signed. It empties the log through Take, so each call reports only what is new since the
    // last one.
    std::vector<std::pair<uintptr_t, int>> Requests()
    {
        std::vector<std::pair<uintptr_t, int>> out;
        for (const Recorder::Entry& e : recorder.Take())
            if (e.code == ws::msg::v_scroll)
                out.emplace_back(e.p1 & 0xFFFF, int(int16_t(e.p1 >> 16)));
        return out;
    }
};

TEST_F(Bar, ClicksInTheBarSendLineAndPageRequests)
{
    using R = std::vector<std::pair<uintptr_t, int>>;
    // The window is 200 high with an arrow of 17 at each end, so y 5 is the upper arrow and y 195
    // the lower. The thumb covers 17 to 100, which puts y 150 in the page area below it.
    ws::test::Pointer p(w);
    p.move_to({208, 5}).click();
    EXPECT_EQ(Requests(), (R{{ws::sb::line_up, 0}, {ws::sb::end_scroll, 0}}));
    // Moves the clock on so that the next press cannot count as a double click with the last one.
    session.advance(1000);
    p.move_to({208, 195}).click();
    EXPECT_EQ(Requests(), (R{{ws::sb::line_down, 0}, {ws::sb::end_scroll, 0}}));
    session.advance(1000);
    p.move_to({208, 150}).click();
    EXPECT_EQ(Requests(), (R{{ws::sb::page_down, 0}, {ws::sb::end_scroll, 0}}));
    p.move_to({100, 100}).click(); // the client area is no bar
    EXPECT_TRUE(Requests().empty());
}

TEST_F(Bar, DraggingTheThumbTracksThenSetsThePosition)
{
    // Track 17..183 (166 px), thumb 83 px at the top: 83 px of travel for 50 positions.
    ws::test::Pointer p(w);
    p.move_to({208, 30}).press();
    // The full travel: 166 px of track less the 83 px thumb leaves 83 px, which stand for position
    // 50.
    p.move_by(0, 83);
    p.release();
    const auto requests = Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests.front().first, ws::sb::thumb_track);
    // Counted from the end, because the number of track requests before the last one is left open.
    EXPECT_EQ(requests[requests.size() - 3], (std::pair<uintptr_t, int>{ws::sb::thumb_track, 50}));
    EXPECT_EQ(requests[requests.size() - 2], (std::pair<uintptr_t, int>{ws::sb::thumb_position, 50}));
    EXPECT_EQ(requests.back().first, ws::sb::end_scroll);
    ws::ScrollInfo out;
    ws::scroll_info(w, ws::sb::vert, out);
    EXPECT_EQ(out.track_pos, 50);
    EXPECT_EQ(out.pos, 0); // the window's own handler moves it
}

// The press itself gives one request, the next comes 400 ms later and the rest every 50 ms, so 100
// ms more bring two. Advancing by 399 and then 1 pins the pause to the millisecond.
TEST_F(Bar, HoldingAnArrowRepeatsAfterAPauseUntilReleased)
{
    using R = std::vector<std::pair<uintptr_t, int>>;
    ws::test::Pointer p(w);
    p.move_to({208, 195}).press();
    EXPECT_EQ(Requests(), (R{{ws::sb::line_down, 0}}));
    session.advance(399);
    EXPECT_TRUE(Requests().empty());
    session.advance(1);
    EXPECT_EQ(Requests(), (R{{ws::sb::line_down, 0}}));
    session.advance(100);
    EXPECT_EQ(Requests(), (R{{ws::sb::line_down, 0}, {ws::sb::line_down, 0}}));
    p.move_to({100, 100}); // off the arrow: held, but quiet
    session.advance(100);
    EXPECT_TRUE(Requests().empty());
    // Back on the arrow, though at another height: the repeat resumes without a new press.
    p.move_to({208, 190});
    session.advance(50);
    EXPECT_EQ(Requests(), (R{{ws::sb::line_down, 0}}));
    p.release();
    EXPECT_EQ(Requests(), (R{{ws::sb::end_scroll, 0}}));
    session.advance(1000);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(ws::capture(), nullptr);
}

// The hook answers the button release itself, so the default handling never sees it. The repeat
// must still stop and the capture be let go, or the window would go on scrolling.
TEST_F(Bar, AReleaseTheWindowKeepsToItselfStillEndsTheRepeat)
{
    using R = std::vector<std::pair<uintptr_t, int>>;
    recorder.hooks[ws::msg::l_button_up] = [](ws::WindowId, uintptr_t, intptr_t) { return intptr_t(0); };
    ws::test::Pointer(w).move_to({208, 195}).press().release();
    session.advance(1000);
    EXPECT_EQ(Requests(), (R{{ws::sb::line_down, 0}, {ws::sb::end_scroll, 0}}));
    EXPECT_EQ(ws::capture(), nullptr);
}

// Four pages are expected. At position 30 the thumb ends at about 149.8, just short of the pointer
// at 150; at 40 it covers about 83 to 166 and the repeat stops.
TEST_F(Bar, HoldingThePageAreaStopsWhenTheThumbReachesThePointer)
{
    // The window scrolls by 10 per page; the thumb (83 px) reaches y 150 at position 40.
    recorder.hooks[ws::msg::v_scroll] = [this](ws::WindowId, uintptr_t p1, intptr_t) {
        if ((p1 & 0xFFFF) == ws::sb::page_down)
        {
            ws::ScrollInfo info;
            // Limits the read and the write to the position, so the range and page from the
            // fixture stay in force.
            info.mask = ws::sif::pos;
            ws::scroll_info(w, ws::sb::vert, info);
            info.pos += 10;
            ws::set_scroll_info(w, ws::sb::vert, info, false);
        }
        return intptr_t(0);
    };
    ws::test::Pointer p(w);
    p.move_to({208, 150}).press();
    session.advance(1000);
    p.release();
    const auto requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), std::pair<uintptr_t, int>{ws::sb::page_down, 0}), 4);
    EXPECT_EQ(requests.back().first, ws::sb::end_scroll);
}

} // namespace
