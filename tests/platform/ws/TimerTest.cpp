/*
 * Checks window timers against a virtual clock that stands still until session.advance moves it,
 * so the tests can state exactly which timer messages must have arrived. A test arms timers with
 * set_timer, advances the clock, and then calls Fired, which drains the recorder and keeps just
 * the ids of the timer messages in the order they came.
 */
#include "Recorder.h"

#include "ws/queue.h"
#include "ws/timer.h"

namespace
{

using ws::msg::timer;

struct Timers : WsTest
{
    ws::WindowId w = Make();

    std::vector<uintptr_t> Fired()
    {
        std::vector<uintptr_t> ids;
        for (const Recorder::Entry& e : recorder.Take())
            if (e.code == timer)
                ids.push_back(e.p1);
        return ids;
    }
};

TEST_F(Timers, PeriodicTimerFiresOncePerPeriodOfVirtualTime)
{
    ASSERT_TRUE(ws::set_timer(w, 7, 50));
    session.pump();
    EXPECT_TRUE(Fired().empty()); // the clock stands still
    session.advance(1000);
    EXPECT_EQ(Fired(), std::vector<uintptr_t>(20, 7));
    EXPECT_EQ(ws::clock::now_ms(), 1000u);
}

TEST_F(Timers, SettingAgainTakesOverPeriodAndDueTime)
{
    ws::set_timer(w, 1, 50);
    session.advance(100);
    EXPECT_EQ(Fired().size(), 2u);
    ws::set_timer(w, 1, 20);
    // Covers 100 to 200 ms, so the new period fires at 120, 140, 160, 180 and 200. If the old 50
    // ms schedule had survived, there would be more than five.
    session.advance(100);
    EXPECT_EQ(Fired().size(), 5u);
}

TEST_F(Timers, PeriodsBelowTheFloorRunEveryTenMilliseconds)
{
    ws::set_timer(w, 1, 0);
    ws::set_timer(w, 2, 3);
    session.pump(); // a zero period must not spin the thread
    session.advance(100);
    const auto fired = Fired();
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 1u), 10);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 2u), 10);
}

TEST_F(Timers, TimersDueTogetherFireInTheOrderTheyWereSet)
{
    ws::set_timer(w, 2, 30);
    ws::set_timer(w, 1, 30);
    ws::set_timer(w, 3, 15);
    // Timer 3 fires at 15 ms and is due again at 30, where it comes after 2 and 1.
    session.advance(30);
    EXPECT_EQ(Fired(), (std::vector<uintptr_t>{3, 2, 1, 3}));
}

TEST_F(Timers, KilledInItsOwnHandlerAndGoneWithItsWindow)
{
    recorder.hooks[timer] = [](ws::WindowId window, uintptr_t id, intptr_t)
    {
        EXPECT_TRUE(ws::kill_timer(window, id));
        return intptr_t(0);
    };
    ws::set_timer(w, 1, 10);
    session.advance(100);
    EXPECT_EQ(Fired().size(), 1u);
    EXPECT_FALSE(ws::kill_timer(w, 1));

    recorder.hooks.clear();
    ws::set_timer(w, 2, 10);
    EXPECT_NE(ws::test::dump_tree().find("every 10 ms"), std::string::npos);
    ws::destroy_window(w);
    session.advance(100);
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(ws::test::dump_tree().find("every 10 ms"), std::string::npos);
    EXPECT_FALSE(ws::set_timer(w, 3, 10));
}

} // namespace
