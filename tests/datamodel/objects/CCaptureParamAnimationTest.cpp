/*
 * Checks a parameter that stands in front of a target and moves it over time. SetValue stores the
 * destination at once, and timer ticks then write steps to the target, worked out from the elapsed
 * time on the counter; changes made to the target by others come back as the new destination. The
 * rig fakes both clock and timers, so a test drives a transition by calling TickAt. Disconnecting
 * and destruction are checked for listeners or timers left behind.
 */
#include "datamodel/objects/CCaptureParamAnimation.h"

#include "SourceListenerChecks.h"
#include "links/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CCaptureParamAnimation;
using Entries = std::vector<std::string>;

namespace AnimationTests
{

// A target over 0..10 at 2, described as "Drive" in "dB", an animator on it
// with the counter at 0 ms; the log, unless left out, has the target's
// writes and captures and the animator's values.
struct AnimatorRig
{
    explicit AnimatorRig(bool watch = true)
    {
        // The target is set up before the animator is built, since connecting takes over its value
        // and description as they stand.
        LinkTests::Configure(target, 2.0, 0.0, 10.0);
        target.GetParamInfo().SetName("Drive");
        target.GetParamInfo().SetUnit("dB");
        animator = std::make_unique<CCaptureParamAnimation>(&timers, &target, &counter);
        // The log listens to the target too, so tests that expect no listener left on it must go
        // without.
        if (!watch)
            return;
        LinkTests::WatchTarget(log, target);
        log.Watch(animator->GetValueChangedEvent(), [this] { return LinkTests::Text("value", Value()); });
    }

    double Value() const { return animator->GetValue(); }
    void TickAt(int64_t ms)
    {
        // The clock moves first because the tick works out its step from the counter.
        counter.now = ms;
        timers.Tick();
    }

    LinkTests::FakeCounter counter;
    LinkTests::FakeTimers timers;
    CCaptureParam target;
    std::unique_ptr<CCaptureParamAnimation> animator;
    LinkTests::Recorder log;
};

TEST(CCaptureParamAnimationTest, AFreshAnimatorIsBlankEnabledAndIdle)
{
    LinkTests::FakeTimers timers;
    CCaptureParamAnimation animator(&timers);
    EXPECT_EQ(animator.GetValue(), 0.0);
    EXPECT_TRUE(animator.IsEnabled());
    EXPECT_FALSE(animator.IsCapturing());
    EXPECT_EQ(animator.GetDuration(), 250);
    EXPECT_EQ(animator.GetRefreshTime(), 50);
    const auto& info = animator.GetInfo();
    EXPECT_EQ(info.GetType(), 2);
    EXPECT_EQ(info.GetMin(), 0.0);
    EXPECT_EQ(info.GetMax(), 0.0);
    EXPECT_EQ(info.GetDefault(), 0.0);
    EXPECT_STREQ(info.GetName(), "");
    EXPECT_STREQ(info.GetUnit(), "");

    // Unconnected, writes only store and notify; no clamping, and a NaN is
    // a change every time.
    LinkTests::Recorder log;
    log.Watch(animator.GetValueChangedEvent(), [] { return std::string("value"); });
    animator.SetValue(-3.0);
    animator.SetValue(-3.0);
    animator.SetValue(NAN);
    animator.SetValue(NAN);
    EXPECT_TRUE(std::isnan(animator.GetValue()));
    EXPECT_EQ(log.entries.size(), 3u);
}

TEST(CCaptureParamAnimationTest, ConnectTakesTheTargetsValueAndDescriptionWithoutATransition)
{
    AnimatorRig rig;
    EXPECT_EQ(rig.Value(), 2.0);
    EXPECT_STREQ(rig.animator->GetInfo().GetName(), "Drive");
    EXPECT_STREQ(rig.animator->GetInfo().GetUnit(), "dB");
    EXPECT_EQ(rig.animator->GetInfo().GetMax(), 10.0);
    rig.TickAt(50);
    rig.TickAt(300);
    EXPECT_TRUE(rig.log.entries.empty());
}

TEST(CCaptureParamAnimationTest, AWriteMovesTheTargetByElapsedTimeOverTheDuration)
{
    AnimatorRig rig;
    rig.animator->SetValue(7.0);
    // The move is 5 over 250 ms: at 50 ms 2 + 5 * 50 / 250 = 3, at 100 ms 4, at 200 ms 6 and at
    // 250 ms 7. The tick at 300 ms writes nothing more.
    for (int64_t ms : {50, 100, 200, 250, 300})
        rig.TickAt(ms);
    // The steps come back from the target without touching the destination.
    EXPECT_EQ(rig.log.entries, (Entries{"value 7", "write 3", "write 4", "write 6", "write 7"}));
    EXPECT_EQ(rig.Value(), 7.0);
}

// Off makes transitions immediate; on restores the stored duration, which
// SetDuration changes only while enabled.
TEST(CCaptureParamAnimationTest, EnablingSwitchesBetweenImmediateAndTheStoredDuration)
{
    AnimatorRig rig;
    LinkTests::Recorder enabled;
    enabled.Watch(&rig.animator->GetEnabledChangedEvent(), [] { return std::string("enabled"); });
    rig.animator->SetEnabled(false);
    rig.animator->SetEnabled(false);
    rig.animator->SetDuration(500);
    rig.animator->SetValue(7.0);
    // No tick has run: while disabled, the write reaches the target inside SetValue.
    EXPECT_EQ(rig.target.GetValue(), 7.0);

    rig.animator->SetEnabled(true);
    EXPECT_EQ(enabled.entries.size(), 2u);
    rig.animator->SetValue(2.0);
    rig.TickAt(250);
    // 250 of 500 ms have passed, 7 - 5 * 250 / 500 = 4.5, so the duration given while disabled is
    // the one in force now. With 250 ms the target would already be at 2.
    EXPECT_EQ(rig.target.GetValue(), 4.5);
}

TEST(CCaptureParamAnimationTest, OutsideChangesBecomeTheDestinationWithoutTransition)
{
    AnimatorRig rig;
    rig.target.SetValue(5.0);
    // The animator connected to the target before the log did, and its own event is recorded
    // first.
    EXPECT_EQ(rig.log.entries, (Entries{"value 5", "write 5"}));

    // During a transition too: it stops where the target was put.
    rig.animator->SetValue(9.0);
    rig.TickAt(50);
    rig.target.SetValue(1.0);
    // The outside write dropped the transition, which had reached 5 + 4 * 50 / 250 = 5.8. These
    // ticks leave the target at 1 and do not resume the move to 9.
    rig.TickAt(100);
    rig.TickAt(300);
    EXPECT_EQ(rig.log.entries, (Entries{"value 5", "write 5", "value 9", "write 5.8", "value 1", "write 1"}));
}

TEST(CCaptureParamAnimationTest, ACaptureEndsOnTheTargetOnlyAfterTheTransition)
{
    AnimatorRig rig;
    rig.animator->BeginCapture();
    rig.animator->SetValue(7.0);
    // The animator's own capture ends here, but the target's is held until the last step is
    // written, so the whole move belongs to one gesture.
    rig.animator->EndCapture();
    EXPECT_FALSE(rig.animator->IsCapturing());
    rig.TickAt(100);
    EXPECT_TRUE(rig.target.IsCapturing());
    rig.TickAt(250);
    EXPECT_EQ(rig.log.entries, (Entries{"begin", "value 7", "write 4", "write 7", "end"}));
}

TEST(CCaptureParamAnimationTest, PauseHoldsTheTargetAndResumeMovesIt)
{
    AnimatorRig rig;
    rig.animator->Pause(true);
    rig.animator->SetValue(7.0);
    rig.TickAt(300);
    EXPECT_EQ(rig.target.GetValue(), 2.0);
    rig.animator->Pause(false);
    // 550 is 250 ms after the resume at 300, enough for a whole transition counted from there.
    rig.TickAt(550);
    EXPECT_EQ(rig.target.GetValue(), 7.0);

    rig.animator->SetRefreshTime(20);
    EXPECT_EQ(rig.animator->GetRefreshTime(), 20);
    EXPECT_EQ(rig.timers.adds.back(), 20);
}

TEST(CCaptureParamAnimationTest, TheTargetsDescriptionChangesAreCopied)
{
    AnimatorRig rig;
    rig.target.GetParamInfo().SetMax(20.0);
    rig.target.GetParamInfo().SetName("Tone");
    EXPECT_EQ(rig.animator->GetInfo().GetMax(), 20.0);
    EXPECT_STREQ(rig.animator->GetInfo().GetName(), "Tone");
}

TEST(CCaptureParamAnimationTest, ASecondConnectLeavesTheFirstTarget)
{
    // Declared before rig so that it outlives the animator that gets connected to it.
    CCaptureParam second;
    LinkTests::Configure(second, 0.5);
    AnimatorRig rig(false);
    rig.animator->Connect(second);
    EXPECT_EQ(rig.Value(), 0.5);
    EXPECT_FALSE(DataModelTests::EventsListened(rig.target));
    rig.target.SetValue(9.0);
    rig.target.GetParamInfo().SetName("Gone");
    EXPECT_EQ(rig.Value(), 0.5);
    EXPECT_STREQ(rig.animator->GetInfo().GetName(), "");
}

TEST(CCaptureParamAnimationTest, DisconnectKeepsValueAndDescription)
{
    AnimatorRig rig(false);
    rig.animator->Disconnect();
    rig.animator->Disconnect();
    EXPECT_FALSE(DataModelTests::EventsListened(rig.target));
    rig.target.SetValue(9.0);
    // With no target this is just stored and starts no move, so the tick at 300 ms leaves the old
    // target at 9.
    rig.animator->SetValue(4.0);
    rig.TickAt(300);
    EXPECT_EQ(rig.target.GetValue(), 9.0);
    EXPECT_EQ(rig.Value(), 4.0);
    EXPECT_STREQ(rig.animator->GetInfo().GetName(), "Drive");
}

// Gone, connected or not, it leaves nothing behind on the target or the
// timer provider; the target's later changes reach nobody.
TEST(CCaptureParamAnimationTest, DestructionLeavesNoListenerAndNoTimer)
{
    for (bool disconnectFirst : {false, true})
    {
        AnimatorRig rig(false);
        rig.animator->SetValue(7.0);
        // At 100 of 250 ms the transition is still running, so the animator goes away in the
        // middle of a move.
        rig.TickAt(100);
        if (disconnectFirst)
            rig.animator->Disconnect();
        rig.animator.reset();
        EXPECT_FALSE(DataModelTests::EventsListened(rig.target)) << disconnectFirst;
        EXPECT_TRUE(rig.timers.timers.empty()) << disconnectFirst;
        // These changes and the last tick would call into the destroyed animator if a listener or
        // timer were left.
        rig.target.GetParamInfo().SetMax(1.0);
        rig.target.SetValue(0.5);
        rig.timers.Tick();
    }
}

} // namespace AnimationTests
