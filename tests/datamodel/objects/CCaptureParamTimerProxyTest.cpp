/*
 * Checks a proxy that shows a cached copy of a source parameter and catches up with it at timer
 * ticks. Writes and captures made through the proxy reach the source at once, and the proxy shows
 * the written value as given; the next tick replaces it with what the source holds and fires
 * changed if the two differ. The tests run the ticks by hand through a fake timer provider.
 */
#include "datamodel/objects/CCaptureParamTimerProxy.h"

#include "DataModelTestSupport.h"
#include "ProxyTestSupport.h"
#include "datamodel/objects/CCaptureParam.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>

using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;
using DataModelTests::FakeTimerProvider;
using Events = std::vector<std::string>;

namespace
{
// A source of range 0..1 and a read-write proxy over it, with logs of the
// proxy's events and the source's captures.
struct WritableProxyRig
{
    CCaptureParam source;
    FakeTimerProvider timers;
    std::unique_ptr<CCaptureParamTimerProxy> proxy;
    EventLog log;
    EventLog sourceLog;

    explicit WritableProxyRig(double start = 0.7)
    {
        // The maximum goes first; with the initial 0..0 range the start value would be clamped to
        // 0.
        source.GetParamInfo().SetMax(1.0);
        source.SetValue(start);
        proxy = std::make_unique<CCaptureParamTimerProxy>(&source, &timers);
        log.Watch(proxy->GetBeginCaptureEvent(), "begun");
        log.Watch(proxy->GetValueChangedEvent(), "changed");
        log.Watch(proxy->GetEndCaptureEvent(), "ended");
        sourceLog.Watch(source.GetBeginCaptureEvent(), "source begun");
        sourceLog.Watch(source.GetEndCaptureEvent(), "source ended");
    }
    Events Take() { return std::exchange(log.entries, {}); }
};

struct CCaptureParamTimerProxyTest : testing::Test, WritableProxyRig
{
};

struct SetValueCase
{
    const char* name;
    double start;       // the source and the proxy before the call
    bool pendingChange; // the source moved to 0.3 unseen before the call
    double argument;
    Events now;
    double proxyValue;
    double sourceValue;
    Events atTick;
    double afterTick;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Writing 2 shows 2 in the proxy while the source holds 1, and the tick brings the proxy to 1.
// This must work too when the source was at 1 already and so did not change. Writing the cached
// 0.7 is silent, unless the source has moved to 0.3 unseen: then it fires, puts the source back to
// 0.7 and leaves the tick nothing to report.
const SetValueCase kSetValueCases[] = {
    {"in range", 0.7, false, 0.4, {"changed"}, 0.4, 0.4, {}, 0.4},
    {"the cached value", 0.7, false, 0.7, {}, 0.7, 0.7, {}, 0.7},
    {"the cached value over a pending change", 0.7, true, 0.7, {"changed"}, 0.7, 0.7, {}, 0.7},
    {"clamped by the source", 0.7, false, 2.0, {"changed"}, 2.0, 1.0, {"changed"}, 1.0},
    {"clamped to what the source held", 1.0, false, 2.0, {"changed"}, 2.0, 1.0, {"changed"}, 1.0},
    {"refused by the source", 0.7, false, kNaN, {"changed"}, kNaN, 0.7, {"changed"}, 0.7},
};
} // namespace

TEST_F(CCaptureParamTimerProxyTest, SetValueReachesTheSourceAtOnceAndTheTickShowsWhatItHolds)
{
    for (const SetValueCase& c : kSetValueCases)
    {
        SCOPED_TRACE(c.name);
        WritableProxyRig f(c.start);
        if (c.pendingChange)
            f.source.SetValue(0.3);
        f.proxy->SetValue(c.argument);
        EXPECT_EQ(f.Take(), c.now);
        // NaN is unequal to itself, so this test picks out that case, which is checked by
        // comparing two reads.
        if (c.proxyValue == c.proxyValue)
            EXPECT_EQ(f.proxy->GetValue(), c.proxyValue);
        else
            EXPECT_NE(f.proxy->GetValue(), f.proxy->GetValue());
        EXPECT_EQ(f.source.GetValue(), c.sourceValue);
        f.timers.Tick();
        EXPECT_EQ(f.Take(), c.atTick);
        EXPECT_EQ(f.proxy->GetValue(), c.afterTick);
    }
}

TEST_F(CCaptureParamTimerProxyTest, CapturesReachTheSourceAtOnceAndAreNotAnnouncedAgainAtTheTick)
{
    proxy->BeginCapture();
    EXPECT_TRUE(proxy->IsCapturing());
    EXPECT_TRUE(source.IsCapturing());
    // Captures do not nest: the second begin is ignored, and one end below closes the gesture on
    // both sides.
    proxy->BeginCapture();
    timers.Tick();
    EXPECT_EQ(Take(), Events{"begun"});
    EXPECT_EQ(sourceLog.entries, Events{"source begun"});

    proxy->EndCapture();
    EXPECT_FALSE(proxy->IsCapturing());
    EXPECT_FALSE(source.IsCapturing());
    // With no capture running this is ignored, and the tick must not report the end a second time.
    proxy->EndCapture();
    timers.Tick();
    EXPECT_EQ(Take(), Events{"ended"});
    EXPECT_EQ(sourceLog.entries, (Events{"source begun", "source ended"}));
}
