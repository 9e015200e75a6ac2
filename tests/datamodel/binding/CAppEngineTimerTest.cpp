/*
 * Drives a timer against a fake timer provider and checks that it is registered only while
 * enabled, that a new period replaces the registration, and that enabled changes and ticks reach
 * separate events. Tests act on the timer, then compare the provider's record of adds, removals
 * and deletions with the event log. One test puts a real serializer between the timer and the
 * fake.
 */
#include "datamodel/binding/CAppEngineTimer.h"

#include "DataModelTestSupport.h"
#include "core/threads/CTimerSerializer.h"
#include "links/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using DataModelTests::EventLog;
using LinkTests::FakeTimers;

namespace TimerTests
{

using Entries = std::vector<std::string>;

struct Fixture
{
    Fixture()
    {
        log.Watch(&timer.GetEnabledChangedEvent(), "enabled");
        log.Watch(&timer.GetElapsedEvent(), "elapsed");
    }

    // The provider comes first because the timer keeps its address: members die in reverse order,
    // so the timer goes while the provider still exists.
    FakeTimers timers;
    CAppEngineTimer timer{&timers};
    EventLog log;
};

TEST(CAppEngineTimerTest, RegistersWhileEnabledAtTheCurrentPeriod)
{
    Fixture f;
    EXPECT_FALSE(f.timer.IsEnabled());
    EXPECT_EQ(f.timer.GetRefreshTime(), 0);

    f.timer.SetEnabled(true);
    f.timer.SetEnabled(true);
    EXPECT_EQ(f.timers.adds, std::vector<int>({0}));
    // The first call swaps the registration, one removal and one add at 100; the repeat changes
    // nothing. Neither raises the enabled event.
    f.timer.SetRefreshTime(100);
    f.timer.SetRefreshTime(100);
    EXPECT_EQ(f.timers.adds, std::vector<int>({0, 100}));
    EXPECT_EQ(f.timers.removals, 1);
    EXPECT_EQ(f.log.entries, Entries({"enabled"}));

    f.timer.SetEnabled(false);
    EXPECT_TRUE(f.timers.timers.empty());
    EXPECT_EQ(f.timers.deletions, 0);
    EXPECT_EQ(f.log.entries, Entries({"enabled", "enabled"}));
}

TEST(CAppEngineTimerTest, APeriodSetWhileDisabledWaitsForTheEnable)
{
    Fixture f;
    f.timer.SetRefreshTime(40);
    EXPECT_TRUE(f.timers.adds.empty());
    EXPECT_TRUE(f.log.entries.empty());
    f.timer.SetEnabled(true);
    EXPECT_EQ(f.timers.adds, std::vector<int>({40}));
}

TEST(CAppEngineTimerTest, EachTickFiresElapsed)
{
    Fixture f;
    f.timer.SetEnabled(true);
    f.log.entries.clear();
    f.timers.Tick();
    f.timers.Tick();
    EXPECT_EQ(f.log.entries, Entries({"elapsed", "elapsed"}));
}

// The skin's timers run through the serializer; a listener switching the
// timer off from inside its tick.
TEST(CAppEngineTimerTest, ATickMayDisableItsOwnTimer)
{
    FakeTimers base;
    Morvo::System::CTimerSerializer serializer(&base);
    CAppEngineTimer timer(&serializer);
    EventLog log;
    log.Watch(&timer.GetElapsedEvent(), "elapsed",
              [&] { timer.SetEnabled(false); });
    timer.SetEnabled(true);
    serializer.Execute();
    // The first run already switched the timer off, so this one adds no entry, and the serializer,
    // left without timers, reports -1.
    serializer.Execute();
    EXPECT_EQ(log.entries, Entries({"elapsed"}));
    EXPECT_EQ(serializer.GetBasePeriod(), -1);
}

TEST(CAppEngineTimerTest, ReleaseUnregistersAndFiresNothing)
{
    FakeTimers timers;
    EventLog log;
    {
        CAppEngineTimer timer(&timers);
        timer.SetEnabled(true);
        log.Watch(&timer.GetEnabledChangedEvent(), "enabled");
    }
    log.Forget();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_EQ(timers.deletions, 0);
}

} // namespace TimerTests
