/*
 * Checks an adapter that turns many Execute calls into at most one run of its command per timer
 * tick. Execute marks the adapter as pending, and the next tick of the fake provider does the run
 * and clears the mark. The adapter stays registered with the provider for its whole life, with a
 * period of 50 unless changed.
 */
#include "TimerFakes.h"

#include "core/threads/CTimerCommandAdapter.h"

#include <gtest/gtest.h>

#include <functional>

using Morvo::System::CTimerCommandAdapter;
using ThreadTest::FakeTimerProvider;

namespace
{

// Counts runs and deletions in variables of the test, so they can still be read after the command
// has been deleted.
struct Counted : Morvo::Core::ICommand
{
    int* runs;
    int* deleted;
    std::function<void()> during;
    Counted(int* r, int* d) : runs(r), deleted(d) {}
    ~Counted() override { ++*deleted; }
    void Execute() override
    {
        ++*runs;
        if (during)
            during();
    }
};

TEST(CTimerCommandAdapter, RunsOncePerTickWhenPending)
{
    FakeTimerProvider provider;
    int runs = 0, deleted = 0;
    {
        CTimerCommandAdapter adapter(provider, new Counted(&runs, &deleted), true);
        ASSERT_EQ(provider.timers.size(), 1u);
        EXPECT_EQ(provider.timers.begin()->second, 50);
        EXPECT_EQ(adapter.GetRefreshTime(), 50);

        // Two requests before a tick merge into one run, and the second tick finds nothing
        // pending.
        adapter.Execute();
        adapter.Execute();
        EXPECT_EQ(runs, 0);
        provider.TickAll();
        EXPECT_EQ(runs, 1);
        provider.TickAll();
        EXPECT_EQ(runs, 1);

        adapter.SetRefreshTime(10);
        // Still one timer: the new period replaces the old registration and does not add another.
        ASSERT_EQ(provider.timers.size(), 1u);
        EXPECT_EQ(provider.timers.begin()->second, 10);
        EXPECT_EQ(adapter.GetRefreshTime(), 10);
    }
    EXPECT_TRUE(provider.timers.empty());
    EXPECT_EQ(deleted, 1);
}

TEST(CTimerCommandAdapter, CommandMayChangeThePeriodDuringItsRun)
{
    FakeTimerProvider provider;
    int runs = 0, deleted = 0;
    Counted command(&runs, &deleted);
    CTimerCommandAdapter adapter(provider, &command, false);
    // Set after construction because the closure needs the adapter, which in turn needs the
    // command.
    command.during = [&adapter]
    {
        adapter.SetRefreshTime(adapter.GetRefreshTime() + 10);
    };
    adapter.Execute();
    provider.TickAll();
    adapter.Execute();
    provider.TickAll();
    EXPECT_EQ(runs, 2);
    // Each of the two runs adds 10 to the initial 50: 50, 60, 70.
    EXPECT_EQ(adapter.GetRefreshTime(), 70);
    ASSERT_EQ(provider.timers.size(), 1u);
    EXPECT_EQ(provider.timers.begin()->second, 70);
    command.during = nullptr;
}

} // namespace
