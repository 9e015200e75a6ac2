/*
 * Checks the boolean parameter that mirrors a timer proxy's paused state: writing to it pauses or
 * resumes the proxy, and pausing the proxy directly shows in its value. One shared check runs over
 * read-only and read-write proxies of several source kinds, and a second test follows a pause
 * through the ticks of a fake timer.
 */
#include "datamodel/proxies/PausedParamWrapper.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureParamTimerProxy.h"
#include "objects/ProxyTestSupport.h"
#include "proxies/TimerProxyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace TimerProxyTests;
using DataModelTests::FakeTimerProvider;
using Morvo::DataModel::CreatePausedParamWrapper;
using Morvo::DataModel::IPausedParamWrapper;

namespace
{

// Writes through the companion of `proxy` and checks what the proxy and the
// companion show.
template <class Proxy>
void ExpectPausedCompanion(Proxy* proxy)
{
    // The caller owns the companion, which goes away here before the proxy it refers to.
    std::unique_ptr<IPausedParamWrapper> paused(CreatePausedParamWrapper(proxy));
    const auto& info = paused->GetInfo();
    EXPECT_EQ(info.GetType(), Morvo::DataModel::Objects::kParamBoolean);
    EXPECT_EQ(info.GetMin(), 0.0);
    EXPECT_EQ(info.GetMax(), 1.0);
    EXPECT_EQ(info.GetDefault(), 0.0);
    EXPECT_EQ(paused->GetValue(), 0.0);

    int fired = 0;
    DataModelTests::EventLog log;
    log.Watch(paused->GetValueChangedEvent(), "changed", [&fired] { ++fired; });
    // Each value but zero must read back as 1.0, not as written. NaN belongs here because it
    // compares unequal to zero.
    for (const double value : {1.0, 0.5, -3.0, std::nan("")})
    {
        SCOPED_TRACE(value);
        paused->SetValue(value);
        EXPECT_TRUE(proxy->IsPaused());
        EXPECT_EQ(paused->GetValue(), 1.0);
        paused->SetValue(0.0);
        EXPECT_FALSE(proxy->IsPaused());
        EXPECT_EQ(paused->GetValue(), 0.0);
    }
    // Four values, each with one pause and one resume, make eight events.
    EXPECT_EQ(fired, 8);
    proxy->SetPaused(true);
    EXPECT_EQ(paused->GetValue(), 1.0);
    proxy->SetPaused(false);
}

template <class PausedKind>
void ExpectPausedCompanionsOfKind()
{
    // The source and the timers are declared first so that they outlive the proxies that use them.
    SourceOf<PausedKind> source;
    FakeTimerProvider timers;
    ConstProxyOf<PausedKind> readOnly(&source, &timers);
    ProxyOf<PausedKind> readWrite(&source, &timers);
    ExpectPausedCompanion(&readOnly);
    ExpectPausedCompanion(&readWrite);
}

} // namespace

TEST(PausedParamWrapperTest, AnyNonZeroWritePausesAndZeroResumesEveryTimerProxy)
{
    ExpectPausedCompanionsOfKind<CurveKind>();
    ExpectPausedCompanionsOfKind<SurfaceKind>();
    ExpectPausedCompanionsOfKind<CustomPropertyKind>();
    ExpectPausedCompanionsOfKind<StringKind>();

    Morvo::DataModel::Objects::CCaptureParam param;
    FakeTimerProvider timers;
    Morvo::DataModel::Objects::CConstCaptureParamTimerProxy readOnly(&param, &timers);
    Morvo::DataModel::Objects::CCaptureParamTimerProxy readWrite(&param, &timers);
    ExpectPausedCompanion(&readOnly);
    ExpectPausedCompanion(&readWrite);
}

TEST(PausedParamWrapperTest, APausedProxyTicksWithoutDelivering)
{
    SourceOf<StringKind> source;
    FakeTimerProvider timers;
    ProxyOf<StringKind> proxy(&source, &timers);
    std::unique_ptr<IPausedParamWrapper> paused(CreatePausedParamWrapper(&proxy));
    int fired = 0;
    DataModelTests::EventLog log;
    log.Watch(proxy.GetValueChangedEvent(), "changed", [&fired] { ++fired; });
    paused->SetValue(1.0);
    // The change made during the pause is not lost: the tick below skips it, and the first tick
    // after resuming fires it once.
    source.Store("a");
    timers.Tick();
    EXPECT_EQ(fired, 0);
    paused->SetValue(0.0);
    timers.Tick();
    EXPECT_EQ(fired, 1);
}
