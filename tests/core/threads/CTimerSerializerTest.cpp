/*
 * Tests a timer that serves many commands through one registration with an underlying provider.
 * Periods are rounded to a grid of 10, the registration uses their greatest common divisor, and
 * each tick advances every entry by that base and runs those that are due. Adding, removing,
 * enabling or switching provider must keep the registration in step with the entries. The fake
 * provider is ticked by hand, so the log gives an exact order.
 */
#include "ThreadTestSupport.h"
#include "TimerFakes.h"

#include "core/events/TCommand.h"
#include "core/threads/CTimerSerializer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Morvo;
using namespace Morvo::System;
using namespace ThreadTest;

namespace
{

struct CTimerSerializerTest : testing::Test
{
    FakeTimerProvider provider;
    CTimerSerializer serializer{&provider};
    std::string log;

    // The fixture owns what this returns, so such a command must be removed with false; passing
    // true would free it twice.
    CountedCommand* Named(char name)
    {
        auto* command = new CountedCommand([this, name] { log += name; });
        owned.emplace_back(command);
        return command;
    }
    std::vector<std::unique_ptr<CountedCommand>> owned;
};

TEST_F(CTimerSerializerTest, PeriodsRoundUpToTheTenMillisecondGrid)
{
    // Periods round up to the next multiple of 10, with 10 as the minimum. INT_MAX is 2147483647,
    // and rounding it up would not fit an int, so the largest multiple that does is stored.
    const struct
    {
        int requested, stored;
    } cases[] = {{-5, 10}, {0, 10}, {3, 10}, {10, 10}, {11, 20}, {30, 30}, {45, 50}, {INT_MAX, 2147483640}};
    for (const auto& c : cases)
    {
        CountedCommand* command = Named('x');
        serializer.AddTimer(c.requested, command);
        EXPECT_EQ(serializer.GetPeriod(command), c.stored) << c.requested;
    }
}

TEST_F(CTimerSerializerTest, BasePeriodIsTheGreatestCommonDivisorAndRegistersThere)
{
    // -1 stands for having no entries and therefore no base.
    EXPECT_EQ(serializer.GetBasePeriod(), -1);
    serializer.AddTimer(30, Named('a'));
    EXPECT_EQ(serializer.GetBasePeriod(), 30);
    EXPECT_EQ(provider.PeriodOf(&serializer), 30);
    serializer.AddTimer(45, Named('b')); // stored as 50
    // The divisor of 30 and 50 is 10. Taken from the unrounded 45 it would have been 15.
    EXPECT_EQ(serializer.GetBasePeriod(), 10);
    EXPECT_EQ(provider.PeriodOf(&serializer), 10);
}

TEST_F(CTimerSerializerTest, EntryRunsOnEveryThirdTickOfATenMillisecondBase)
{
    serializer.AddTimer(10, Named('t'));
    serializer.AddTimer(30, Named('T'));
    for (int i = 0; i < 6; ++i)
        provider.TickAll();
    // The 10 entry runs on each of the six ticks, the 30 entry on the third and sixth, and entries
    // due together run in the order they were added.
    EXPECT_EQ(log, "tttTtttT");
}

TEST_F(CTimerSerializerTest, RemovingEntriesRecomputesTheBaseAndTheLastUnregisters)
{
    CountedCommand* a = Named('a');
    serializer.AddTimer(20, a);
    serializer.AddTimer(30, Named('b'));
    EXPECT_EQ(serializer.GetBasePeriod(), 10);
    serializer.RemoveTimer(a, false);
    // With 20 and 30 the base was 10; once the 20 is gone, 30 alone sets it.
    EXPECT_EQ(serializer.GetBasePeriod(), 30);
    EXPECT_EQ(provider.PeriodOf(&serializer), 30);
    // The second command made by Named, which is 'b'.
    serializer.RemoveTimer(owned[1].get(), false);
    EXPECT_EQ(serializer.GetBasePeriod(), -1);
    EXPECT_EQ(provider.PeriodOf(&serializer), -1);
}

TEST_F(CTimerSerializerTest, RemoveWithDeleteDeletesTheCommand)
{
    // Made without Named, because here the serializer does the deleting.
    auto* command = new CountedCommand;
    serializer.AddTimer(10, command);
    serializer.RemoveTimer(command, true);
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CTimerSerializerTest, AddingACommandAgainChangesItsPeriod)
{
    CountedCommand* a = Named('a');
    serializer.AddTimer(10, a);
    serializer.AddTimer(20, a);
    EXPECT_EQ(serializer.GetPeriod(a), 20);
    EXPECT_EQ(serializer.GetBasePeriod(), 20);
    // The base is now 20, so one tick makes the entry due once.
    provider.TickAll();
    EXPECT_EQ(log, "a"); // one entry, not two
    serializer.RemoveTimer(a, false);
    EXPECT_EQ(serializer.GetPeriod(a), -1);
}

TEST_F(CTimerSerializerTest, EntriesMayRemoveThemselvesAndOthersDuringATick)
{
    CountedCommand* b = Named('b');
    CountedCommand* self = nullptr;
    self = new CountedCommand(
        [&]
        {
            log += 's';
            serializer.RemoveTimer(b, false);
            serializer.RemoveTimer(self, true); // last: it frees this closure
        });
    serializer.AddTimer(10, Named('a'));
    serializer.AddTimer(10, self);
    serializer.AddTimer(10, b);
    serializer.AddTimer(10, Named('c'));
    provider.TickAll();
    provider.TickAll();
    // In the first tick 's' removes 'b' before its turn and then itself, and 'c' still runs. The
    // second tick finds just 'a' and 'c'.
    EXPECT_EQ(log, "asc"
                   "ac");
}

TEST_F(CTimerSerializerTest, DisablingUnregistersAndEnablingRegistersAtTheBase)
{
    CountedCommand changed;
    serializer.GetEnabledChangedEvent().AddListener(changed);
    serializer.AddTimer(20, Named('a'));
    // Adding the first entry may itself raise the event, so later checks compare against this
    // starting count.
    const int changesFromRegistration = changed.runs;
    serializer.SetEnabled(false);
    EXPECT_FALSE(serializer.IsEnabled());
    EXPECT_EQ(provider.PeriodOf(&serializer), -1);
    serializer.SetEnabled(false); // unchanged: nothing
    EXPECT_EQ(changed.runs, changesFromRegistration + 1);
    serializer.AddTimer(30, Named('b')); // base changes while disabled: stays off
    EXPECT_EQ(provider.PeriodOf(&serializer), -1);
    serializer.SetEnabled(true);
    // The base of 20 and 30 was worked out while disabled and takes effect on enabling.
    EXPECT_EQ(provider.PeriodOf(&serializer), 10);
    EXPECT_EQ(changed.runs, changesFromRegistration + 2);
}

TEST_F(CTimerSerializerTest, ResetElapsedRestartsEveryEntry)
{
    serializer.AddTimer(10, Named('t'));
    serializer.AddTimer(30, Named('T'));
    provider.TickAll();
    provider.TickAll();
    // Two ticks have brought the 30 entry to 20. Without the reset the third tick would run it and
    // the log would end in 'T'.
    serializer.ResetElapsed();
    provider.TickAll();
    EXPECT_EQ(log, "ttt");
}

TEST_F(CTimerSerializerTest, SetTimerProviderMovesTheRegistration)
{
    serializer.AddTimer(20, Named('a'));
    FakeTimerProvider other;
    serializer.SetTimerProvider(&other);
    EXPECT_EQ(provider.PeriodOf(&serializer), -1);
    EXPECT_EQ(other.PeriodOf(&serializer), 20);
}

} // namespace
