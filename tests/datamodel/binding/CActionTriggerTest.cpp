/*
 * Tests a trigger that listens to an event and runs an action when it fires, either at once or
 * through an invoker, subject to a pause and a condition. While a capture is under way, the
 * trigger also puts a begin and an end of its own around the run. The fixture connects all parts;
 * a test then fires the event, pumps the queue if the run was posted, and compares counts. The
 * rule behind most capture tests is that each begin gets exactly one end, whether the action ran
 * or not.
 */
#include "datamodel/binding/CActionTrigger.h"

#include "RunTimeFakes.h"
#include "datamodel/binding/CAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

using Morvo::Core::CEventProvider;
using Morvo::DataModel::Objects::CAction;
using RunTimeTests::CountingCapture;
using RunTimeTests::CountingCondition;
using RunTimeTests::QueueInvoker;

namespace TriggerTests
{

// Counts its runs; the hook runs inside.
struct CountingCommand : Morvo::Core::ICommand
{
    void Execute() override
    {
        ++runs;
        if (hook)
            hook();
    }
    int runs = 0;
    std::function<void()> hook;
};

// A trigger on `event` running `action`, with the fakes around it.
struct Fixture
{
    // Members are built in the order of their declaration, and the trigger comes last. It is
    // therefore destroyed first, while the event, invoker and capture it uses still exist.
    Fixture() : action(&command), trigger(&invoker, &capture)
    {
        trigger.SetEvent(&event);
        trigger.SetAction(&action);
    }

    CountingCommand command;
    CAction action;
    QueueInvoker invoker;
    CountingCapture capture;
    CEventProvider event;
    CActionTrigger trigger;
};

TEST(CActionTriggerTest, FiringsWhilePausedRunOnceOnResume)
{
    Fixture f;
    f.trigger.Pause(true);
    // The three firings are remembered as one pending run, not counted. The first resume uses it
    // up, so the second has nothing to do.
    for (int i = 0; i < 3; ++i)
        f.event.Notify();
    EXPECT_EQ(f.command.runs, 0);
    f.trigger.Pause(false);
    f.trigger.Pause(false);
    EXPECT_EQ(f.command.runs, 1);
    f.event.Notify();
    EXPECT_EQ(f.command.runs, 2);
}

TEST(CActionTriggerTest, TheActionRunsWhenTheConditionIsNotZero)
{
    // -0.0 compares equal to zero and blocks the action. 1e-300 runs it, so there is no tolerance
    // around zero, and NaN runs it because it compares unequal to everything.
    const struct
    {
        double value;
        int runs;
    } cases[] = {
        {0.0, 0}, {-0.0, 0}, {1e-300, 1}, {std::nan(""), 1}, {-2.0, 1}};
    for (const auto& c : cases)
    {
        Fixture f;
        f.trigger.SetCondition(std::make_shared<CountingCondition>(c.value));
        f.event.Notify();
        EXPECT_EQ(f.command.runs, c.runs) << c.value;
    }
}

TEST(CActionTriggerTest, OutsideAGestureTheCaptureIsNeverCalled)
{
    for (const bool asynchronous : {false, true})
    {
        Fixture f;
        f.trigger.SetAsynchronous(asynchronous);
        f.event.Notify();
        f.invoker.Pump();
        EXPECT_EQ(f.command.runs, 1);
        // Neither count can be negative, so a sum of 0 means that both are 0.
        EXPECT_EQ(f.capture.begins + f.capture.ends, 0);
    }
}

TEST(CActionTriggerTest, AnAsynchronousRunKeepsTheGestureOpenUntilItHasRun)
{
    Fixture f;
    f.trigger.SetAsynchronous(true);
    f.capture.capturing = true;
    // Starts at -1 so that a hook that never ran cannot pass for one that saw 0 ends.
    int endsDuringRun = -1;
    f.command.hook = [&]
    {
        endsDuringRun = f.capture.ends;
    };

    f.event.Notify();
    // The begin is called when the event fires, although the run is only queued. The end has to
    // wait for the pump.
    EXPECT_EQ(f.capture.begins, 1);
    EXPECT_EQ(f.command.runs, 0);
    // An assertion that stops the test, since pumping any other number of entries would make the
    // counts below meaningless.
    ASSERT_EQ(f.invoker.queue.size(), 1u);

    f.invoker.Pump();
    EXPECT_EQ(f.command.runs, 1);
    EXPECT_EQ(endsDuringRun, 0);
    EXPECT_EQ(f.capture.ends, 1);
}

// Each case leaves the posted run unable to happen, or happening paused:
// the bracket it opened closes all the same and the action never runs.
TEST(CActionTriggerTest, ARunThatDoesNotHappenClosesItsBracket)
{
    // Each step happens after the run was posted and before the pump. The last one disconnects
    // twice to show that a bracket already closed is not closed again: the ends stay at 1.
    const std::function<void(Fixture&)> cases[] = {
        [](Fixture& f) { f.trigger.Pause(true); },
        [](Fixture& f) { f.trigger.Disconnect(); },
        [](Fixture& f)
        {
            f.trigger.Disconnect();
            f.trigger.Disconnect();
        },
    };
    for (const auto& between : cases)
    {
        Fixture f;
        f.trigger.SetAsynchronous(true);
        f.capture.capturing = true;
        f.event.Notify();
        between(f);
        f.invoker.Pump();
        EXPECT_EQ(f.command.runs, 0);
        EXPECT_EQ(f.capture.begins, 1);
        EXPECT_EQ(f.capture.ends, 1);
    }
}

TEST(CActionTriggerTest, AResumeAfterAPausedRunOpensAndClosesItsOwnBracket)
{
    Fixture f;
    f.trigger.SetAsynchronous(true);
    f.capture.capturing = true;
    f.event.Notify();
    // The pump now finds the trigger paused: it closes the first bracket and keeps the firing as
    // pending. The resume posts a second run with a bracket of its own, so one firing gives one
    // run but two begins and two ends.
    f.trigger.Pause(true);
    f.invoker.Pump();
    f.trigger.Pause(false);
    f.invoker.Pump();
    EXPECT_EQ(f.command.runs, 1);
    EXPECT_EQ(f.capture.begins, 2);
    EXPECT_EQ(f.capture.ends, 2);
}

TEST(CActionTriggerTest, ARefusedPostClosesItsBracketAtOnce)
{
    Fixture f;
    f.trigger.SetAsynchronous(true);
    f.capture.capturing = true;
    // With the post refused no pump will ever reach this run, so the end must be called before
    // Notify returns.
    f.invoker.refuse = true;
    f.event.Notify();
    EXPECT_EQ(f.capture.begins, 1);
    EXPECT_EQ(f.capture.ends, 1);
    EXPECT_EQ(f.command.runs, 0);
}

TEST(CActionTriggerTest, ARunPostedBeforeReleaseDoesNothing)
{
    QueueInvoker invoker;
    CountingCommand command;
    CAction action(&command);
    CEventProvider event;
    {
        // Declared in an inner block so that it goes with its run still queued, while the invoker,
        // action and event live on. The pump below must not reach the dead trigger.
        CActionTrigger trigger(&invoker, nullptr);
        trigger.SetAsynchronous(true);
        trigger.SetAction(&action);
        trigger.SetEvent(&event);
        event.Notify();
    }
    EXPECT_FALSE(event.HasListeners());
    invoker.Pump();
    EXPECT_EQ(command.runs, 0);
}

TEST(CActionTriggerTest, PostsAfterADisconnectRunAgain)
{
    Fixture f;
    f.trigger.SetAsynchronous(true);
    f.event.Notify();
    // Cancels the run already queued but not later ones. The action and event are set again, a
    // second run is posted, and the pump finds two entries of which only the second runs the
    // action.
    f.trigger.Disconnect();
    f.trigger.SetAction(&f.action);
    f.trigger.SetEvent(&f.event);
    f.event.Notify();
    f.invoker.Pump();
    EXPECT_EQ(f.command.runs, 1);
}

TEST(CActionTriggerTest, SetEventListensToTheNewProviderOnly)
{
    Fixture f;
    CEventProvider other;
    // Must take the listener off the old event as well as add it to the new one, or the next
    // firing would still run the action.
    f.trigger.SetEvent(&other);
    f.event.Notify();
    EXPECT_EQ(f.command.runs, 0);
    other.Notify();
    EXPECT_EQ(f.command.runs, 1);
    // Null is accepted and leaves the trigger listening to nothing.
    f.trigger.SetEvent(nullptr);
    EXPECT_FALSE(other.HasListeners());
}

TEST(CActionTriggerTest, ASharedConditionIsDisconnectedByEachAndDeletedOnce)
{
    // Sorted at the start because next_permutation stops after the last ordering in sequence; from
    // here it covers all 6 orders of release.
    std::array<int, 3> order = {0, 1, 2};
    do
    {
        int deletions = 0;
        std::array<std::unique_ptr<CActionTrigger>, 3> triggers;
        {
            // The inner block gives up the test's own share, so from its end only the triggers
            // keep the condition alive.
            auto condition =
                std::make_shared<CountingCondition>(1.0, &deletions);
            for (auto& trigger : triggers)
            {
                trigger = std::make_unique<CActionTrigger>(nullptr, nullptr);
                trigger->SetCondition(condition);
                trigger->Disconnect();
            }
            // Each trigger passes its Disconnect on to the shared condition but keeps its share of
            // it, as the deletion count below shows.
            EXPECT_EQ(condition->disconnects, 3);
        }
        for (int k = 0; k < 3; ++k)
        {
            // Read before each release, so the first two must leave the condition alive and only
            // the third may delete it.
            EXPECT_EQ(deletions, 0);
            triggers[order[k]].reset();
        }
        EXPECT_EQ(deletions, 1);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(CActionTriggerTest, ATriggerReleasedWithoutDisconnectLeavesNoListener)
{
    CEventProvider event;
    {
        CActionTrigger trigger(nullptr, nullptr);
        trigger.SetEvent(&event);
    }
    EXPECT_FALSE(event.HasListeners());
    // Would call into the destroyed trigger if its listener were still registered.
    event.Notify();
}

TEST(CActionTriggerTest, AnActionMayDisconnectOrPauseItsTriggerWhileItRuns)
{
    Fixture f;
    f.capture.capturing = true;
    f.command.hook = [&]
    {
        // The bracket is open at this point. It must still be closed exactly once, and the second
        // firing must find no listener.
        f.trigger.Disconnect();
    };
    f.event.Notify();
    f.event.Notify();
    EXPECT_EQ(f.command.runs, 1);
    EXPECT_EQ(f.capture.begins, 1);
    EXPECT_EQ(f.capture.ends, 1);

    Fixture g;
    g.command.hook = [&]
    {
        // The first firing runs the action and pauses the trigger, so the second is only
        // remembered. Resuming then runs it, which makes 2.
        g.trigger.Pause(true);
    };
    g.event.Notify();
    g.event.Notify();
    EXPECT_EQ(g.command.runs, 1);
    // Without this the resumed run would pause the trigger again.
    g.command.hook = nullptr;
    g.trigger.Pause(false);
    EXPECT_EQ(g.command.runs, 2);
}

} // namespace TriggerTests
