/*
 * Tests how a learner copies incoming controller messages into a setting while it is enabled. Each
 * test moves the message by hand and reads the setting's call log, which shows the order of the
 * setter calls as well as their values. The message and the setting are declared before the
 * learner, so they outlive it; the learner stays subscribed to the message until it is destroyed.
 */
#include "plugin/midi/CMIDILearner.h"

#include "DataModelTestSupport.h"
#include "MIDIFakes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Audio::Plugin;
using DataModelTests::EventLog;
using PluginTests::ManualMIDICCMessage;
using PluginTests::RecordingMIDICCSetting;
using Calls = std::vector<std::string>;

TEST(CMIDILearnerTest, LearnsEveryControllerNumberBeforeChannel)
{
    ManualMIDICCMessage message;
    RecordingMIDICCSetting setting;
    CMIDILearner learner(&message, &setting, false);
    learner.SetEnabled(true);
    EXPECT_TRUE(setting.calls.empty()); // nothing at switch-on

    message.Send(2, 10);
    message.Send(5, 74);
    EXPECT_EQ(setting.calls, (Calls{"SetNumber 10", "SetChannel 2", "SetNumber 74", "SetChannel 5"}));
    EXPECT_EQ(setting.GetNumber(), 74);
    EXPECT_EQ(setting.GetChannel(), 5);
}

TEST(CMIDILearnerTest, IgnoresMessagesWhileNotLearning)
{
    ManualMIDICCMessage message;
    RecordingMIDICCSetting setting;
    CMIDILearner learner(&message, &setting, true);
    learner.SetEnabled(false);
    message.Send(3, 20);
    EXPECT_TRUE(setting.calls.empty());
    EXPECT_TRUE(message.IsWatched()); // stays subscribed
}

TEST(CMIDILearnerTest, EnabledChangedFiresOnlyOnAChange)
{
    ManualMIDICCMessage message;
    RecordingMIDICCSetting setting;
    CMIDILearner learner(&message, &setting, false);
    EventLog log;
    log.Watch(&learner.GetEnabledChangedEvent(), "enabled");
    learner.SetEnabled(true);
    learner.SetEnabled(true);
    EXPECT_TRUE(learner.IsEnabled());
    learner.SetEnabled(false);
    // Two entries for three calls: off to on and on to off each fire once, and the repeated
    // SetEnabled(true) fires nothing.
    EXPECT_EQ(log.entries, (Calls{"enabled", "enabled"}));
}

TEST(CMIDILearnerTest, DeletedLearnerUnsubscribesAndTheSettingKeepsWhatWasLearned)
{
    ManualMIDICCMessage message;
    RecordingMIDICCSetting setting;
    auto learner = std::make_unique<CMIDILearner>(&message, &setting, true);
    message.Send(7, 33);
    learner.reset();
    EXPECT_FALSE(message.IsWatched());
    // Sent after the learner is gone: channel 9 and number 1 must not replace the learned 7 and
    // 33.
    message.Send(9, 1);
    EXPECT_EQ(setting.GetChannel(), 7);
    EXPECT_EQ(setting.GetNumber(), 33);
}
