/*
 * Counts heap allocations while a copy link and a timed link follow the same source through
 * repeated captures. All setup comes before the first count, so the loop measures updates and
 * ticks alone.
 */
#include "datamodel/links/CCaptureParamTimeLink.h"
#include "datamodel/links/TCaptureObjectLink.h"

#include "LinkTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using Morvo::DataModel::Objects::CCaptureParam;

TEST(LinkAllocationTest, CopyUpdatesAndTimeLinkTicksAllocateNothing)
{
    CCaptureParam source, target, animated;
    LinkTests::Configure(source, 0.0);
    LinkTests::Configure(target, 0.0);
    LinkTests::Configure(animated, 0.0);
    Morvo::DataModel::TCaptureObjectLink<Morvo::DataModel::IConstCaptureParam, Morvo::DataModel::ICaptureParam>
        copy(&source, &target);
    LinkTests::FakeTimers timers;
    LinkTests::FakeCounter counter;
    Morvo::DataModel::Objects::CCaptureParamTimeLink timed(&timers, &source, &animated, &counter);
    copy.SetEnabled(true);
    timed.SetEnabled(true);
    // Taken out once and executed directly, because FakeTimers::Tick copies its map and would add
    // allocations of its own.
    Morvo::Core::ICommand* tick = timers.timers.begin()->first;

    const long before = TestSupport::AllocationCount();
    for (int i = 1; i <= 20; ++i)
    {
        source.BeginCapture();
        source.SetValue(i % 2 ? 1.0 : 0.0);
        source.EndCapture();
        // Six steps of 50 counts give the timed link 300 ms for each new value. The last round, i
        // = 20, is even and writes 0, the value both targets must end on.
        for (int step = 1; step <= 6; ++step)
        {
            counter.now += 50;
            tick->Execute();
        }
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_EQ(target.GetValue(), 0.0);
    EXPECT_EQ(animated.GetValue(), 0.0);
    copy.Disconnect();
    timed.Disconnect();
}
