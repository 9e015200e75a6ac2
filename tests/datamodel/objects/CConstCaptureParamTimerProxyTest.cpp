/*
 * Checks a proxy that caches a capture parameter's value and capture state and passes changes on
 * at timer ticks instead of at once. FakeTimerProvider lets a test fire the ticks by hand, so a
 * test changes the source, calls Tick and compares the events collected since the last Take.
 * ProxyRig builds the source first and the proxy on request, which leaves room to prepare the
 * source beforehand. The last test uses a source written by a second thread while the main thread
 * ticks.
 */
#include "datamodel/objects/CConstCaptureParamTimerProxy.h"

#include "DataModelTestSupport.h"
#include "ProxyTestSupport.h"
#include "core/runtime/TTypeInfo.h"
#include "core/threads/CMTEventProvider.h"
#include "datamodel/objects/CCaptureParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;
using DataModelTests::FakeTimerProvider;
using Events = std::vector<std::string>;

namespace
{
// Reaches the concrete provider behind the interface for SetEnabled and HasListeners. The
// reference cast throws std::bad_cast if the event is of another type, so a wrong assumption fails
// the test loudly.
Morvo::Core::CEventProvider& Provider(Morvo::Core::IEventProvider* event)
{
    return dynamic_cast<Morvo::Core::CEventProvider&>(*event);
}

// A source of range 0..1 at 0.7 and a proxy over it; the log records the
// proxy's events, value changes with the value and capture state read by
// the listener.
struct ProxyRig
{
    CCaptureParam source;
    FakeTimerProvider timers;
    std::unique_ptr<CConstCaptureParamTimerProxy> proxy;
    std::unique_ptr<EventLog> log;

    ProxyRig()
    {
        source.GetParamInfo().SetMax(1.0);
        source.SetValue(0.7);
    }
    ~ProxyRig() { Release(); }

    // Kept out of the constructor so that a test can put the source into a state, such as an open
    // capture, before the proxy first sees it.
    void MakeProxy()
    {
        proxy = std::make_unique<CConstCaptureParamTimerProxy>(&source, &timers);
        log = std::make_unique<EventLog>();
        log->Watch(proxy->GetBeginCaptureEvent(), "begun");
        log->Watch(proxy->GetValueChangedEvent(), "changed",
                   [this]
                   {
                       // Reads the proxy from inside the event, which shows what a listener finds
                       // at that moment. std::to_string(0.3) gives "0.300000", cut to "0.3"; the
                       // cut suits values from 0 up to below 10. This entry lands ahead of the
                       // "changed" entry.
                       log->entries.push_back(std::to_string(proxy->GetValue()).substr(0, 3) +
                                              (proxy->IsCapturing() ? " capturing" : ""));
                   });
        log->Watch(proxy->GetEndCaptureEvent(), "ended");
    }
    // The log goes first because it watches the proxy's events and its callback reads through
    // proxy. Source and timers stay alive, so a test can check afterwards what the proxy left on
    // them.
    void Release()
    {
        log.reset();
        proxy.reset();
    }

    // Empties the log as it returns it, so each expectation covers just the events since the
    // previous call.
    Events Take() { return std::exchange(log->entries, {}); }
};

struct CConstCaptureParamTimerProxyTest : testing::Test, ProxyRig
{
};
} // namespace

TEST(ProxyInterfacesTest, RefreshTimeHasItsTypeRecord)
{
    const auto* info = Morvo::Runtime::TTypeInfo<Morvo::Core::IRefreshTime>::GetInstance();
    // The comparison is case-sensitive, so the lower-case a in the third group matters.
    EXPECT_STREQ(info->GetId(), "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}");
    EXPECT_STREQ(info->GetName(), "IRefreshTime");
}

TEST_F(CConstCaptureParamTimerProxyTest,
       ConstructionCachesTheValueCopiesTheCaptureStateAndRegistersAFiftyMsTimer)
{
    // Begun before the proxy exists, so the proxy can't learn of the capture from an event and has
    // to read the state when it is constructed.
    source.BeginCapture();
    MakeProxy();
    EXPECT_EQ(proxy->GetValue(), 0.7);
    EXPECT_TRUE(proxy->IsCapturing());
    // Compares addresses: the proxy hands out the source's own description, not a copy.
    EXPECT_EQ(&proxy->GetInfo(), &source.GetInfo());
    EXPECT_EQ(timers.OnlyPeriod(), 50);
    EXPECT_EQ(proxy->GetRefreshTime(), 50);
    EXPECT_FALSE(proxy->IsPaused());
    // The state found at construction is the baseline; a tick without a later change announces
    // neither the value nor the open capture.
    timers.Tick();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(CConstCaptureParamTimerProxyTest, ChangesBetweenTicksFireOnceAtTheTickWithTheLastValue)
{
    MakeProxy();
    source.SetValue(0.1);
    source.SetValue(0.2);
    source.SetValue(0.3);
    EXPECT_EQ(Take(), Events{});
    // Until the tick the proxy answers with its cached value, although the source already stands
    // at 0.3.
    EXPECT_EQ(proxy->GetValue(), 0.7);
    timers.Tick();
    EXPECT_EQ(Take(), (Events{"0.3", "changed"}));
    // The first tick used up the pending change, so a second one has nothing to fire.
    timers.Tick();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(CConstCaptureParamTimerProxyTest, PollSourceDecidesBetweenTrustingReportsAndComparingValues)
{
    struct Case
    {
        bool poll;
        bool reported;
        Events events;
        double value;
    };
    // Reported: the source goes to 0.3 and back to 0.7. Unreported: the
    // source moves to 0.2 with its event silenced.
    const Case cases[] = {
        {false, true, {"0.7", "changed"}, 0.7},
        {true, true, {}, 0.7},
        {false, false, {}, 0.7},
        {true, false, {"0.2", "changed"}, 0.2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "poll " << c.poll << ", reported " << c.reported);
        // A fresh rig for each case, because a cached value or pending change from one case would
        // alter the next. The fixture's own source and proxy are not used here.
        ProxyRig rig;
        CCaptureParam& changing = rig.source;
        rig.MakeProxy();
        rig.proxy->SetPollSource(c.poll);
        if (c.reported)
        {
            changing.SetValue(0.3);
            changing.SetValue(0.7);
        }
        else
        {
            // Silencing the source's event leaves the comparison at the tick as the one way to
            // notice the move to 0.2.
            Provider(changing.GetValueChangedEvent()).SetEnabled(false);
            changing.SetValue(0.2);
            Provider(changing.GetValueChangedEvent()).SetEnabled(true);
        }
        rig.timers.Tick();
        EXPECT_EQ(rig.Take(), c.events);
        EXPECT_EQ(rig.proxy->GetValue(), c.value);
    }
}

TEST_F(CConstCaptureParamTimerProxyTest, ACaptureOverATickBracketsThatTicksValue)
{
    MakeProxy();
    source.BeginCapture();
    source.SetValue(0.3);
    EXPECT_FALSE(proxy->IsCapturing());
    timers.Tick();
    // The begin is announced before the value, so a listener to the change already sees the proxy
    // capturing.
    EXPECT_EQ(Take(), (Events{"begun", "0.3 capturing", "changed"}));
    EXPECT_TRUE(proxy->IsCapturing());

    source.SetValue(0.4);
    source.EndCapture();
    timers.Tick();
    // At the end the order turns round: the value comes before "ended". IsCapturing is already
    // false when the change arrives, hence "0.4" without " capturing".
    EXPECT_EQ(Take(), (Events{"0.4", "changed", "ended"}));
    EXPECT_FALSE(proxy->IsCapturing());
}

TEST_F(CConstCaptureParamTimerProxyTest, ACaptureInsideOneIntervalIsNotAnnouncedButItsValueIs)
{
    MakeProxy();
    source.BeginCapture();
    source.SetValue(0.2);
    source.EndCapture();
    timers.Tick();
    // Capture state is compared from tick to tick. It is false at both ends of this interval, so
    // no begin or end is due, while the value did move from 0.7 to 0.2.
    EXPECT_EQ(Take(), (Events{"0.2", "changed"}));
}

TEST_F(CConstCaptureParamTimerProxyTest, WhilePausedNothingFiresAndResumingBringsTheNetChange)
{
    MakeProxy();
    proxy->SetPaused(true);
    EXPECT_TRUE(proxy->IsPaused());
    source.BeginCapture();
    source.SetValue(0.1);
    // Ticks during the pause must neither fire nor refresh the cache, which is why the proxy still
    // reads 0.7 below.
    timers.Tick();
    source.EndCapture();
    source.BeginCapture();
    source.SetValue(0.2);
    timers.Tick();
    EXPECT_EQ(Take(), Events{});
    EXPECT_EQ(proxy->GetValue(), 0.7);

    proxy->SetPaused(false);
    timers.Tick();
    // Two begins and two values went by during the pause; one begin and the last value remain.
    EXPECT_EQ(Take(), (Events{"begun", "0.2 capturing", "changed"}));

    // A whole capture while paused nets to nothing.
    proxy->SetPaused(true);
    // The proxy already reports a capture here, so an end followed by a begin leads back to the
    // state it holds.
    source.EndCapture();
    source.BeginCapture();
    timers.Tick();
    proxy->SetPaused(false);
    timers.Tick();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(CConstCaptureParamTimerProxyTest, WithUpdatesDisabledCapturesAreAnnouncedAndTheChangeWaits)
{
    MakeProxy();
    // Holds back the value alone. Both capture edges still go out at their ticks, with a tick
    // between them so that each is seen.
    proxy->EnableUpdates(false);
    source.BeginCapture();
    source.SetValue(0.2);
    timers.Tick();
    source.EndCapture();
    timers.Tick();
    EXPECT_EQ(Take(), (Events{"begun", "ended"}));
    EXPECT_EQ(proxy->GetValue(), 0.7);

    // The source does not change again after this, so the "0.2" below can come just from the
    // change kept while updates were off.
    proxy->EnableUpdates(true);
    timers.Tick();
    EXPECT_EQ(Take(), (Events{"0.2", "changed"}));
}

TEST_F(CConstCaptureParamTimerProxyTest, SetRefreshTimeReplacesTheTimerAndReleaseLeavesNothingBehind)
{
    MakeProxy();
    proxy->SetRefreshTime(20);
    EXPECT_EQ(timers.OnlyPeriod(), 20);
    // The old timer has to be removed when the new period is set; otherwise two timers would drive
    // the proxy.
    EXPECT_EQ(timers.deletedRemovals, 1);
    EXPECT_EQ(proxy->GetRefreshTime(), 20);
    source.SetValue(0.5);
    timers.Tick();
    EXPECT_EQ(Take(), (Events{"0.5", "changed"}));

    Release();
    // The source and the timer provider outlive the proxy, so a timer or listener left on them
    // would call into a destroyed object.
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_EQ(timers.deletedRemovals, 2);
    EXPECT_FALSE(Provider(source.GetValueChangedEvent()).HasListeners());
    EXPECT_FALSE(Provider(source.GetBeginCaptureEvent()).HasListeners());
    EXPECT_FALSE(Provider(source.GetEndCaptureEvent()).HasListeners());
}

namespace
{
// A source safe to change on one thread while another reads it.
class ThreadSafeSource : public virtual Morvo::DataModel::IConstCaptureParam
{
public:
    double GetValue() const override { return m_value; }
    const IConstParamInfo& GetInfo() const override { return m_info; }
    Morvo::Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_capturing; }

    void Set(double value)
    {
        // Stored before the notification, so a thread that reacts to the event reads this value or
        // a later one, not the one before.
        m_value = value;
        m_valueChanged.Notify();
    }
    void Capture(bool capturing)
    {
        // The flag changes before its event, for the same reason as in Set.
        m_capturing = capturing;
        (capturing ? m_captureBegun : m_captureEnded).Notify();
    }

private:
    CParamInfo m_info;
    std::atomic<double> m_value{0.0};
    std::atomic<bool> m_capturing{false};
    // The getters are const but hand out non-const pointers to the events, so the providers have
    // to be mutable.
    mutable Morvo::System::CMTEventProvider m_valueChanged;
    mutable Morvo::System::CMTEventProvider m_captureBegun;
    mutable Morvo::System::CMTEventProvider m_captureEnded;
};
} // namespace

TEST(CConstCaptureParamTimerProxyThreadTest, ChangesFromAnotherThreadReachTheTickerInOrderAndNoneIsLost)
{
    constexpr int kChanges = 20000;
    ThreadSafeSource source;
    FakeTimerProvider timers;
    CConstCaptureParamTimerProxy proxy(&source, &timers);
    std::vector<double> seen;
    EventLog log;
    // The vector has no lock, so this callback must run on the thread that calls Tick and not on
    // the writer.
    log.Watch(proxy.GetValueChangedEvent(), "changed", [&] { seen.push_back(proxy.GetValue()); });

    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            // Each hundredth change is wrapped in a capture. The last one, 20000, is among them,
            // so the source finishes with its capture closed.
            for (int i = 1; i <= kChanges; ++i)
            {
                if (i % 100 == 0)
                    source.Capture(true);
                source.Set(i);
                if (i % 100 == 0)
                    source.Capture(false);
            }
            // Set after the last change, so the loop below keeps ticking for as long as the writer
            // may still be working.
            done = true;
        });
    int ticks = 0;
    while (!done)
    {
        timers.Tick();
        ++ticks;
    }
    writer.join();
    // The writer may have made its last change after the loop's final tick; this tick collects it,
    // and without it the check for the last value could fail at random.
    timers.Tick();
    ++ticks;

    ASSERT_FALSE(seen.empty());
    // Whole numbers up to 20000 are exact in a double, so comparing for equality is sound.
    EXPECT_EQ(seen.back(), kChanges);
    // Many changes may merge into one tick, but a tick fires at most one change.
    EXPECT_LE(seen.size(), static_cast<size_t>(ticks));
    // The writer counts upwards, so a smaller value after a larger one would mean that a stale
    // value was delivered.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(proxy.IsCapturing());
}
