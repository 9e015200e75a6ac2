/*
 * Checks how the timer proxies for captured objects answer reads, writes and period changes, using
 * a fake source and a fake timer provider that count what reaches them. A read either serves the
 * cached copy or asks the source, and the source's `copies` counter tells the two apart. The write
 * test also follows `writes` and the changed event. The period tests look at what the timer
 * provider was asked for, with and without a CTimerSerializer in between. Source and timers are
 * declared before the proxy, so they outlive the object built on their addresses.
 */
#include "datamodel/proxies/TConstCaptureObjectTimerProxy.h"

#include "DataModelTestSupport.h"
#include "core/threads/CTimerSerializer.h"
#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"
#include "dsp/descriptions/CObjectInfo.h"
#include "objects/ProxyTestSupport.h"
#include "proxies/TimerProxyTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace TimerProxyTests;
using DataModelTests::FakeTimerProvider;
using Morvo::DataModel::CObjectInfo;
using Morvo::DataModel::IConstObjectInfo;
using Morvo::DataModel::Objects::CEmptyDynamicPropertyValue;

namespace
{

// Without a copy from the source, an object kind shows its description's
// default and asks the source again at every read until it gives one.
template <class NoCopyKind, class DefaultOf>
void ExpectDescriptionDefaultWithoutACopy(DefaultOf defaultOf)
{
    SourceOf<NoCopyKind> source;
    FakeTimerProvider timers;
    ProxyOf<NoCopyKind> proxy(&source, &timers);
    source.giveNull = true;
    // Addresses are compared, so an equal clone of the default would fail here.
    EXPECT_EQ(&proxy.GetValue(), &defaultOf(source.info));
    EXPECT_EQ(&proxy.GetValue(), &defaultOf(source.info));
    EXPECT_EQ(source.copies, 2);

    source.giveNull = false;
    const auto object = NoCopyKind::Make(3);
    source.Store(NoCopyKind::Pass(object));
    EXPECT_EQ(NoCopyKind::Read(proxy.GetValue()), 3);
    EXPECT_EQ(NoCopyKind::Read(proxy.GetValue()), 3);
    // Two null reads cost two copies and the first real read a third; the second real read comes
    // from the cache.
    EXPECT_EQ(source.copies, 3);
}

// An object kind over a description that has no default.
template <class T>
using BareSource = FakeSource<T, IConstObjectInfo, CObjectInfo>;
template <class T>
using BareProxy = Morvo::DataModel::TConstCaptureObjectTimerProxy<T, IConstObjectInfo>;

template <class T>
const std::remove_cvref_t<T>* SharedDefaultOf()
{
    // Nothing is stored, so both reads go back to the source. All three locals die at the return,
    // so the pointer is usable by the caller only because the object shown belongs to none of
    // them.
    BareSource<T> source;
    FakeTimerProvider timers;
    BareProxy<T> proxy(&source, &timers);
    const auto* shown = &proxy.GetValue();
    EXPECT_EQ(&proxy.GetValue(), shown);
    EXPECT_EQ(source.copies, 2);
    return shown;
}

} // namespace

TEST(TimerProxyNoObjectTest, AnObjectKindWithoutACopyShowsItsDescriptionsDefault)
{
    // The `-> auto&` matters: a plain lambda would return by value, leaving no address to compare.
    ExpectDescriptionDefaultWithoutACopy<CurveKind>(
        [](const auto& info) -> auto& { return info.GetDefaultFunction(); });
    ExpectDescriptionDefaultWithoutACopy<SurfaceKind>(
        [](const auto& info) -> auto& { return info.GetDefaultFunction(); });
    ExpectDescriptionDefaultWithoutACopy<CustomPropertyKind>(
        [](const auto& info) -> auto& { return info.GetDefaultValue(); });
}

TEST(TimerProxyNoObjectTest, WithoutADescriptionDefaultTheSharedEmptyObjectsAreShown)
{
    const auto* curve = SharedDefaultOf<const Morvo::Math::IFunction&>();
    // The second call builds a new source and proxy, so an equal address shows that the object is
    // shared between proxies.
    EXPECT_EQ(curve, SharedDefaultOf<const Morvo::Math::IFunction&>()) << "one object for all";
    EXPECT_EQ(curve->Evaluate(0.3), 0.0);
    const auto* surface = SharedDefaultOf<const Morvo::Math::IBinaryFunction&>();
    EXPECT_EQ(surface->Evaluate(0.3, 0.7), 0.0);
    const auto* property = SharedDefaultOf<const Morvo::DataModel::Objects::IDynamicPropertyValue&>();
    EXPECT_STREQ(property->GetTypeId(), CEmptyDynamicPropertyValue::ClassId);
}

TEST(TimerProxyStringTest, ANullTextReadsAsNullAndTheSourceIsAskedAgain)
{
    SourceOf<StringKind> source;
    FakeTimerProvider timers;
    ProxyOf<StringKind> proxy(&source, &timers);
    EXPECT_EQ(proxy.GetValue(), nullptr);
    EXPECT_EQ(proxy.GetValue(), nullptr);
    EXPECT_EQ(source.copies, 2);
    source.Store("abc");
    EXPECT_STREQ(proxy.GetValue(), "abc");
    EXPECT_STREQ(proxy.GetValue(), "abc");
    // A null answer is not cached but a text is: two null reads, then one copy for both reads of
    // "abc".
    EXPECT_EQ(source.copies, 3);
}

TEST(TimerProxyStringTest, AnEqualTextKeepsTheCachedArrayButStillReachesTheSource)
{
    SourceOf<StringKind> source;
    source.Store("abc");
    FakeTimerProvider timers;
    ProxyOf<StringKind> proxy(&source, &timers);
    int fired = 0;
    // Declared after the proxy and the counter, so it is destroyed before both.
    DataModelTests::EventLog log;
    log.Watch(proxy.GetValueChangedEvent(), "changed", [&fired] { ++fired; });

    const char* cached = proxy.GetValue();
    // A separate array with the same letters, so that only a comparison by text can find it equal
    // to the cached one.
    char equal[] = "abc";
    proxy.SetValue(equal);
    EXPECT_EQ(proxy.GetValue(), cached);
    EXPECT_EQ(source.writes, 1);
    EXPECT_EQ(fired, 1);

    // The proxy keeps its own copy of a new text.
    char other[] = "xyz";
    proxy.SetValue(other);
    // Overwrites the caller's buffer after the write; a proxy that kept just the pointer would now
    // read "---".
    std::strcpy(other, "---");
    EXPECT_STREQ(proxy.GetValue(), "xyz");

    // Null equals only null: the cache empties and the source is asked.
    const int copies = source.copies;
    proxy.SetValue(nullptr);
    EXPECT_EQ(proxy.GetValue(), nullptr);
    EXPECT_EQ(source.copies, copies + 1);
    // The equal text, "xyz" and null each count as one write and one event, so neither equality
    // nor null cuts a write short.
    EXPECT_EQ(source.writes, 3);
    EXPECT_EQ(fired, 3);
}

TEST(TimerProxyRefreshTimeTest, EveryCallReRegistersWithThePeriodAsGiven)
{
    SourceOf<CurveKind> source;
    FakeTimerProvider timers;
    ProxyOf<CurveKind> proxy(&source, &timers);
    // The repeated 55 shows that an unchanged period is registered again too; 0 and -5 show that
    // the proxy does not clamp.
    for (const int ms : {55, 55, 0, -5})
    {
        const int removals = timers.deletedRemovals;
        proxy.SetRefreshTime(ms);
        EXPECT_EQ(timers.deletedRemovals, removals + 1);
        EXPECT_EQ(timers.OnlyPeriod(), ms);
        EXPECT_EQ(proxy.GetRefreshTime(), ms);
    }
}

TEST(TimerProxyRefreshTimeTest, TheTimerSerializerRoundsWhatTheProxyKeepsAsGiven)
{
    const struct
    {
        // The expected periods fit rounding up to a multiple of ten with ten as the least: 55
        // becomes 60, 50 stays, 0 and -5 become 10.
        int ms, period;
    } cases[] = {{55, 60}, {0, 10}, {-5, 10}, {50, 50}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ms);
        FakeTimerProvider base;
        Morvo::System::CTimerSerializer serializer(&base);
        SourceOf<CurveKind> source;
        ProxyOf<CurveKind> proxy(&source, &serializer);
        proxy.SetRefreshTime(c.ms);
        EXPECT_EQ(base.OnlyPeriod(), c.period);
        // Rounding happens behind the proxy, so it still answers 55 where the base timer runs at
        // 60.
        EXPECT_EQ(proxy.GetRefreshTime(), c.ms);
    }
}

// The running command is deleted and replaced from inside its own tick.
TEST(TimerProxyRefreshTimeTest, AListenerMayChangeThePeriodDuringTheTick)
{
    FakeTimerProvider base;
    Morvo::System::CTimerSerializer serializer(&base);
    SourceOf<CurveKind> source;
    ProxyOf<CurveKind> proxy(&source, &serializer);
    int fired = 0;
    DataModelTests::EventLog log;
    log.Watch(proxy.GetValueChangedEvent(), "changed",
              [&]
              {
                  ++fired;
                  // Each event switches the period, so every tick replaces the command that is
                  // running. Three ticks set 30, 20 and 30, given a starting period other than 30.
                  proxy.SetRefreshTime(proxy.GetRefreshTime() == 30 ? 20 : 30);
              });
    for (int i = 1; i <= 3; ++i)
    {
        source.Store(CurveKind::Make(i));
        base.Tick();
        // Exactly one event per tick: re-registering inside the tick must neither lose the event
        // nor run it twice.
        EXPECT_EQ(fired, i);
    }
    EXPECT_EQ(proxy.GetRefreshTime(), 30);
    EXPECT_EQ(base.OnlyPeriod(), 30);
}
