/*
 * Checks how the provider starts, reschedules and drops timers, by advancing the session's time
 * and counting how often a command ran. The owner's window procedure joins the parts: creating the
 * window starts the timers registered so far, and a timer message is passed on to OnTimer with the
 * command's address as its id.
 */
#include "NativeOwner.h"

#include "ws/queue.h"
#include "ws/test.h"

#include <gtest/gtest.h>

using namespace GUITest;

namespace
{

struct TGUIWin32TimerProviderTest : testing::Test
{
    // Declared before the owner so that it is destroyed after it: the owner's destructor still
    // calls ws::destroy_window.
    ws::test::Session session;
    NativeOwner owner;

    void SetUp() override { CountedCommand::alive = 0; }
};

TEST_F(TGUIWin32TimerProviderTest, MapStartsWithElevenBucketsAndLoadFactorOne)
{
    EXPECT_GE(owner.timers.GetBucketCount(), 11u);
    EXPECT_FLOAT_EQ(owner.timers.GetMaxLoadFactor(), 1.0f);
}

TEST_F(TGUIWin32TimerProviderTest, TimerAddedBeforeTheWindowStartsAtCreation)
{
    CountedCommand tick;
    EXPECT_EQ(owner.timers.AddTimer(50, &tick), &tick);
    EXPECT_EQ(owner.timers.AddTimer(50, nullptr), nullptr);
    session.advance(500);
    EXPECT_EQ(tick.runs, 0);
    ASSERT_NE(owner.Create(), nullptr);
    // 1000 / 50 gives 20 runs; the 500 that passed without a window are not made up for.
    session.advance(1000);
    EXPECT_EQ(tick.runs, 20);
}

TEST_F(TGUIWin32TimerProviderTest, ReAddedTimerKeepsItsNewPeriodOnANewWindow)
{
    CountedCommand tick;
    ws::WindowId window = owner.Create();
    owner.timers.AddTimer(50, &tick);
    // Replaces the period of the same command: 100 / 20 is 5 runs, where two timers side by side
    // would give 7.
    owner.timers.AddTimer(20, &tick);
    session.advance(100);
    EXPECT_EQ(tick.runs, 5);
    ws::destroy_window(window);
    session.advance(100);
    EXPECT_EQ(tick.runs, 5);
    window = owner.Create();
    session.advance(100);
    EXPECT_EQ(tick.runs, 10);
    ws::destroy_window(window);
}

TEST_F(TGUIWin32TimerProviderTest, ZeroPeriodTicksAtTheShortestPeriod)
{
    CountedCommand tick;
    owner.Create();
    owner.timers.AddTimer(0, &tick);
    // 10 runs in 100 mean that a period of 0 is raised to 10.
    session.advance(100);
    EXPECT_EQ(tick.runs, 10);
}

TEST_F(TGUIWin32TimerProviderTest, ReleasedTimerIgnoresItsLateMessage)
{
    const ws::WindowId window = owner.Create();
    auto* command = new CountedCommand;
    owner.timers.AddTimer(30, command);
    // Taken before the removal deletes the command; afterwards the address serves as a number and
    // is not dereferenced.
    const auto id = reinterpret_cast<uintptr_t>(command);
    owner.timers.RemoveTimer(command, true);
    EXPECT_EQ(CountedCommand::alive, 0);
    EXPECT_FALSE(owner.timers.OnTimer(id));
    ws::send(window, ws::msg::timer, id, 0);
    session.advance(100);
    EXPECT_FALSE(owner.timers.HasTimer(command));
}

TEST_F(TGUIWin32TimerProviderTest, RemovedWithoutReleaseStopsButLives)
{
    owner.Create();
    CountedCommand tick;
    owner.timers.AddTimer(10, &tick);
    session.advance(30);
    owner.timers.RemoveTimer(&tick, false);
    session.advance(100);
    EXPECT_EQ(tick.runs, 3);
}

TEST_F(TGUIWin32TimerProviderTest, CommandRemovingItselfWithReleaseIsDeletedAfterItRan)
{
    owner.Create();
    auto* self = new CountedCommand;
    CountedCommand other;
    self->action = [&]
    {
        // The provider is still inside this command's Execute, so the deletion has to wait until
        // it returns.
        owner.timers.RemoveTimer(self, true);
        EXPECT_EQ(CountedCommand::alive, 2); // still running
        EXPECT_FALSE(owner.timers.HasTimer(self));
        self->runs += 100; // touches itself after the removal
    };
    owner.timers.AddTimer(10, self);
    owner.timers.AddTimer(10, &other);
    session.advance(50);
    EXPECT_EQ(CountedCommand::alive, 1);
    EXPECT_EQ(other.runs, 5);
}

} // namespace
