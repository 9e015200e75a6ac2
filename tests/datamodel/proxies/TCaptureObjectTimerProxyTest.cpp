/*
 * Runs one set of tests on the timer proxy for curves, surfaces, custom properties and strings.
 * Source changes are noted as they happen and announced at the next tick, and the value is copied
 * when somebody reads it. The fixture's source holds 1; a test sets up the source, calls
 * `MakeProxy`, changes things through `Store` or the source's own begin and end, ticks the fake
 * timer and compares what `Take` returns. `Take` empties the log, so each check sees just the
 * events since the one before.
 */
#include "datamodel/proxies/TCaptureObjectTimerProxy.h"

#include "DataModelTestSupport.h"
#include "objects/ProxyTestSupport.h"
#include "proxies/TimerProxyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace TimerProxyTests;
using DataModelTests::EventLog;
using DataModelTests::FakeTimerProvider;
using TimerProxyEvents = std::vector<std::string>;

namespace
{

// A source holding 1 and a read-write proxy over it. The log names the
// proxy's events; a value change also logs the capture state it sees.
template <class Kind>
struct TimerProxyKindTest : testing::Test
{
    SourceOf<Kind> source;
    FakeTimerProvider timers;
    std::unique_ptr<ProxyOf<Kind>> proxy;
    EventLog log;

    TimerProxyKindTest() { Store(1); }
    ~TimerProxyKindTest() override { Release(); }

    // The made object dies when this returns, so the source has to keep a copy of its own.
    void Store(int n)
    {
        const auto object = Kind::Make(n);
        source.Store(Kind::Pass(object));
    }

    // Kept out of the constructor so that a test can first set the source's capture state, which
    // the proxy takes over when it is made.
    void MakeProxy()
    {
        proxy = std::make_unique<ProxyOf<Kind>>(&source, &timers);
        log.Watch(proxy->GetBeginCaptureEvent(), "begun");
        // The callback runs before the name is logged, so a change delivered during a capture
        // reads "capturing", "changed".
        log.Watch(proxy->GetValueChangedEvent(), "changed",
                  [this]
                  {
                      if (proxy->IsCapturing())
                          log.entries.push_back("capturing");
                  });
        log.Watch(proxy->GetEndCaptureEvent(), "ended");
    }

    // The log listens to events that belong to the proxy, so it must let go before the proxy is
    // destroyed. Tests that loop over cases also call this before the first proxy exists.
    void Release()
    {
        log.Forget();
        proxy.reset();
    }

    int Read() { return Kind::Read(proxy->GetValue()); }
    TimerProxyEvents Take() { return std::exchange(log.entries, {}); }
};

using Kinds = testing::Types<CurveKind, SurfaceKind, CustomPropertyKind, StringKind>;
TYPED_TEST_SUITE(TimerProxyKindTest, Kinds);

} // namespace

TYPED_TEST(TimerProxyKindTest, ConstructionListensRegistersAndCopiesNothing)
{
    this->source.capturing = true;
    this->MakeProxy();
    EXPECT_TRUE(this->proxy->IsCapturing());
    EXPECT_EQ(this->source.copies, 0);
    EXPECT_TRUE(this->source.changed.HasListeners());
    EXPECT_TRUE(this->source.begun.HasListeners());
    EXPECT_TRUE(this->source.ended.HasListeners());
    EXPECT_EQ(this->timers.OnlyPeriod(), 50);
    EXPECT_EQ(this->proxy->GetRefreshTime(), 50);
    EXPECT_FALSE(this->proxy->IsPaused());
    EXPECT_EQ(&this->proxy->GetInfo(), &this->source.GetInfo());
    // The capture that was already running is taken over as state, so the first tick does not
    // announce it as a begin.
    this->timers.Tick();
    EXPECT_EQ(this->Take(), TimerProxyEvents{});
}

TYPED_TEST(TimerProxyKindTest, ManyChangesFireOnceAndAreCopiedOnceWhenRead)
{
    this->MakeProxy();
    EXPECT_EQ(this->Read(), 1);
    EXPECT_EQ(this->Read(), 1);
    // The first read copies from the source and the second is served from the cache.
    EXPECT_EQ(this->source.copies, 1);

    for (int i = 2; i <= 101; ++i)
        this->Store(i);
    EXPECT_EQ(this->Read(), 1) << "the cache holds until the tick";
    this->timers.Tick();
    EXPECT_EQ(this->Take(), TimerProxyEvents{"changed"});
    // The tick drops the cached value but copies nothing itself; the read below makes the second
    // copy.
    EXPECT_EQ(this->source.copies, 1);
    EXPECT_EQ(this->Read(), 101);
    EXPECT_EQ(this->Read(), 101);
    EXPECT_EQ(this->source.copies, 2);
    this->timers.Tick();
    EXPECT_EQ(this->Take(), TimerProxyEvents{});

    // Nobody reads: the change is announced, nothing is copied.
    this->Store(7);
    this->timers.Tick();
    EXPECT_EQ(this->Take(), TimerProxyEvents{"changed"});
    EXPECT_EQ(this->source.copies, 2);
}

TYPED_TEST(TimerProxyKindTest, ADeliveredChangeReplacesWhatWasReadBefore)
{
    this->MakeProxy();
    EXPECT_EQ(this->Read(), 1);
    this->Store(2);
    this->timers.Tick();
    EXPECT_EQ(this->Read(), 2);
    EXPECT_EQ(this->source.copies, 2);
}

TYPED_TEST(TimerProxyKindTest, CaptureMovesBracketTheValueOfTheirTick)
{
    enum Step
    {
        Begin,
        End,
        Change
    };
    struct Case
    {
        const char* name;
        bool capturingAtStart;
        std::vector<Step> steps;
        TimerProxyEvents events;
    };
    // A tick compares the capture state with the one last delivered, and fires a begin before the
    // value and an end after it. Begin, Change, End from idle finishes idle, so just the change is
    // announced. End, Change, Begin finishes capturing as it started, so the change is logged with
    // "capturing" and no move is reported.
    const Case cases[] = {
        {"begin with a change", false, {Begin, Change}, {"begun", "capturing", "changed"}},
        {"last change and end", true, {Change, End}, {"changed", "ended"}},
        {"end alone", true, {End}, {"ended"}},
        {"begin and end around a change", false, {Begin, Change, End}, {"changed"}},
        {"begin and end", false, {Begin, End}, {}},
        {"end and begin", true, {End, Change, Begin}, {"capturing", "changed"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The starting capture state is read when the proxy is made, so each case needs a new one.
        this->Release();
        this->source.capturing = c.capturingAtStart;
        this->MakeProxy();
        for (Step step : c.steps)
        {
            if (step == Begin)
                this->source.BeginOnItsOwn();
            else if (step == End)
                this->source.EndOnItsOwn();
            else
                this->Store(5);
        }
        this->timers.Tick();
        EXPECT_EQ(this->Take(), c.events);
        // A second tick with nothing new must stay silent.
        this->timers.Tick();
        EXPECT_EQ(this->Take(), TimerProxyEvents{});
    }
}

TYPED_TEST(TimerProxyKindTest, PausedTicksDeliverNothingAndResumingDeliversOnce)
{
    this->MakeProxy();
    this->proxy->SetPaused(true);
    EXPECT_TRUE(this->proxy->IsPaused());
    for (int i = 2; i < 6; ++i)
    {
        this->source.BeginOnItsOwn();
        this->Store(i);
        // The last round leaves its capture open, so the source ends up capturing and holding 5
        // while the proxy still reports the idle state from before the pause.
        if (i < 5)
            this->source.EndOnItsOwn();
        this->timers.Tick();
    }
    EXPECT_EQ(this->Take(), TimerProxyEvents{});
    EXPECT_FALSE(this->proxy->IsCapturing());
    EXPECT_EQ(this->Read(), 5) << "reads still copy from the source";

    this->proxy->SetPaused(false);
    EXPECT_EQ(this->timers.OnlyPeriod(), 50);
    this->timers.Tick();
    // Four rounds shrink to one begin and one change, and the read made during the pause did not
    // use up the pending change.
    EXPECT_EQ(this->Take(), (TimerProxyEvents{"begun", "capturing", "changed"}));
    this->timers.Tick();
    EXPECT_EQ(this->Take(), TimerProxyEvents{});
}

TYPED_TEST(TimerProxyKindTest, DisabledUpdatesHoldValueChangesButNotCaptures)
{
    // A held change can be released in two ways once updates are enabled: by an explicit
    // `UpdateValue` or by the next tick. Both must give the same events.
    for (const bool byTheModel : {false, true})
    {
        SCOPED_TRACE(byTheModel ? "enabled as the skin model does" : "enabled, then a tick");
        this->Release();
        this->MakeProxy();
        this->proxy->EnableUpdates(false);
        this->source.BeginOnItsOwn();
        this->Store(3);
        this->timers.Tick();
        // While updates are disabled this call delivers nothing either, so just the begin gets
        // through.
        this->proxy->UpdateValue();
        EXPECT_EQ(this->Take(), TimerProxyEvents{"begun"});
        this->proxy->EnableUpdates(true);
        if (byTheModel)
            this->proxy->UpdateValue();
        else
            this->timers.Tick();
        EXPECT_EQ(this->Take(), (TimerProxyEvents{"capturing", "changed"}));
        this->timers.Tick();
        EXPECT_EQ(this->Take(), TimerProxyEvents{});
        this->source.EndOnItsOwn();
        this->timers.Tick();
        EXPECT_EQ(this->Take(), TimerProxyEvents{"ended"});
    }
}

TYPED_TEST(TimerProxyKindTest, AWriteReachesTheSourceFirstAndFiresOnceAtOnce)
{
    this->MakeProxy();
    int seenBySource = 0;
    // Looks at the source from inside the proxy's change event: finding 8 there proves that the
    // source was written before listeners were told.
    this->log.Watch(this->proxy->GetValueChangedEvent(), "",
                    [this, &seenBySource]
                    {
                        // `Peek` hands over an object that the caller must delete, an array in the
                        // case of strings, hence the two branches. It does not add to `copies`,
                        // which is still 0 at the end.
                        auto* held = this->source.Peek();
                        if constexpr (std::is_same_v<typename TypeParam::T, const char*>)
                        {
                            seenBySource = TypeParam::Read(held);
                            delete[] held;
                        }
                        else
                        {
                            seenBySource = TypeParam::Read(*held);
                            delete held;
                        }
                    });
    {
        const auto written = TypeParam::Make(8);
        this->proxy->SetValue(TypeParam::Pass(written));
    }
    EXPECT_EQ(seenBySource, 8);
    // One event reached two listeners, the fixture's "changed" and the unnamed one above.
    EXPECT_EQ(this->Take(), (TimerProxyEvents{"changed", ""}));
    EXPECT_EQ(this->source.writes, 1);
    // The source reports the write back to the proxy, and this tick must not announce it again.
    this->timers.Tick();
    EXPECT_EQ(this->Take(), TimerProxyEvents{});
    // The written value outlives the caller's object and needs no copy.
    EXPECT_EQ(this->Read(), 8);
    EXPECT_EQ(this->source.copies, 0);
}

TYPED_TEST(TimerProxyKindTest, GesturesAlwaysReachTheSourceAndFireOnTransitions)
{
    // One gesture made through the proxy. `reports` says whether the source signals the gesture
    // back, and the two lists hold what fires during the call and at the following tick.
    struct Case
    {
        const char* name;
        bool capturingAtStart;
        bool reports;
        bool begin;
        TimerProxyEvents atOnce;
        TimerProxyEvents atTick;
    };
    const Case cases[] = {
        {"begin", false, true, true, {"begun"}, {}},
        {"end", true, true, false, {"ended"}, {}},
        {"begin while capturing", true, true, true, {}, {}},
        {"end while idle", false, true, false, {}, {}},
        // The next tick takes the state back to what the source last said.
        {"begin, unreported", false, false, true, {"begun"}, {"ended"}},
        {"end, unreported", true, false, false, {"ended"}, {"begun"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        this->Release();
        this->source.capturing = c.capturingAtStart;
        this->source.reportsGestures = c.reports;
        // The source is shared by the cases, so its counts start again for each.
        this->source.toldBegin = this->source.toldEnd = 0;
        this->MakeProxy();
        if (c.begin)
            this->proxy->BeginCapture();
        else
            this->proxy->EndCapture();
        // The source is told even when the proxy's state does not change and no event fires.
        EXPECT_EQ(this->source.toldBegin, c.begin ? 1 : 0);
        EXPECT_EQ(this->source.toldEnd, c.begin ? 0 : 1);
        EXPECT_EQ(this->proxy->IsCapturing(), c.begin);
        EXPECT_EQ(this->Take(), c.atOnce);
        this->timers.Tick();
        EXPECT_EQ(this->Take(), c.atTick);
    }
}

TYPED_TEST(TimerProxyKindTest, TearDownLeavesNoListenerAndNoTimer)
{
    this->MakeProxy();
    this->proxy->SetRefreshTime(20);
    EXPECT_EQ(this->Read(), 1);
    this->Release();
    EXPECT_FALSE(this->source.HasListeners());
    EXPECT_TRUE(this->timers.timers.empty());
    // Moving to a period of 20 removes the first timer registration, and releasing the proxy
    // removes the second.
    EXPECT_EQ(this->timers.deletedRemovals, 2);
}

TYPED_TEST(TimerProxyKindTest, ReadOnlyProxyTakesAReadOnlySource)
{
    // The pointer has the read-only interface type, so this compiles only if the proxy asks for no
    // write access.
    Morvo::DataModel::TIConstCaptureObjectFactory<typename TypeParam::T, typename TypeParam::Info>* readOnly =
        &this->source;
    ConstProxyOf<TypeParam> proxy(readOnly, &this->timers);
    // This read caches 1, so the 4 at the end shows that the tick dropped it.
    EXPECT_EQ(TypeParam::Read(proxy.GetValue()), 1);
    this->source.BeginOnItsOwn();
    this->Store(4);
    EventLog log;
    log.Watch(proxy.GetBeginCaptureEvent(), "begun");
    log.Watch(proxy.GetValueChangedEvent(), "changed");
    this->timers.Tick();
    EXPECT_EQ(log.entries, (TimerProxyEvents{"begun", "changed"}));
    EXPECT_EQ(TypeParam::Read(proxy.GetValue()), 4);
}
