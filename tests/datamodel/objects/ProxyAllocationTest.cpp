/*
 * Counts heap allocations while a captured parameter reports to its timer proxy and the proxy
 * ticks. Each round makes two value changes, each followed by a tick, inside one begin and end of
 * a capture. The listener counts prove that the measured span really delivered events.
 */
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CConstCaptureParamTimerProxy.h"

#include "ProxyTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
struct Counter : Morvo::Core::ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};
} // namespace

// The source's events run on the audio thread, so the proxy's handlers must
// not allocate; nor may its tick.
TEST(ProxyAllocationTest, SourceReportsAndTicksAllocateNothing)
{
    using Morvo::DataModel::Objects::CCaptureParam;
    CCaptureParam source;
    source.GetParamInfo().SetMax(1.0);
    // Starting at 1.0 makes the first write of the loop, 0.0, a real change; without it the count
    // of 200 could fall short.
    source.SetValue(1.0);
    DataModelTests::FakeTimerProvider timers;
    Morvo::DataModel::Objects::CConstCaptureParamTimerProxy proxy(&source, &timers);
    Counter changed, begun, ended;
    proxy.GetValueChangedEvent()->AddListener(changed);
    proxy.GetBeginCaptureEvent()->AddListener(begun);
    proxy.GetEndCaptureEvent()->AddListener(ended);

    // Read after the listeners are added, so that the setup is outside the measured span.
    const long before = TestSupport::AllocationCount();
    for (int i = 0; i < 100; ++i)
    {
        source.BeginCapture();
        source.SetValue(i * 0.01);
        // Called directly and not through timers.Tick(), which copies its map of timers and would
        // itself allocate.
        proxy.OnTimer();
        source.SetValue(i * 0.01 + 0.005);
        source.EndCapture();
        proxy.OnTimer();
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_EQ(changed.count, 200);
    EXPECT_EQ(begun.count, 100);
    EXPECT_EQ(ended.count, 100);

    // The counters are declared after the proxy and are destroyed before it, so they must leave
    // its events first.
    proxy.GetValueChangedEvent()->RemoveListener(&changed);
    proxy.GetBeginCaptureEvent()->RemoveListener(&begun);
    proxy.GetEndCaptureEvent()->RemoveListener(&ended);
}
