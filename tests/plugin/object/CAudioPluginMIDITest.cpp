/*
 * Feeds raw MIDI messages to a plug-in object and checks the bank, preset and parameter values
 * that follow, then checks the controller messages made from an effect's output values. Incoming
 * events go through Send to ProcessMIDIInput. A program change updates the bank at once, but its
 * preset is picked up later by timer 2 or, with programChangesOnGUIThread, by the periodic
 * command. The fixture stops the message loop, so a test has to run that step itself before it can
 * expect a new preset index.
 */
#include "object/PluginObjectFixtures.h"

#include "core/midi/CMIDIEvent.h"
#include "plugin/midi/CMIDICCMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

using namespace Morvo;
using PluginTests::CFakeEffect;
using PluginTests::CPluginFixture;

namespace
{

// The mask drops the channel, so 0xC2 is treated like 0xC0: a program change has one data byte and
// a size of 2. Other statuses get 3, which fits the control changes and notes sent here.
Audio::MIDI::CMIDIEvent Event(unsigned char status, unsigned char first, unsigned char second = 0)
{
    Audio::MIDI::CMIDIEvent event;
    event.GetData()[0] = status;
    event.GetData()[1] = first;
    event.GetData()[2] = second;
    event.SetSize((status & 0xF0) == 0xC0 ? 2 : 3);
    return event;
}

// An effect with one output parameter, "Meter" (0..1), at `value`.
class CMeterEffect : public CFakeEffect, Containers::IConstValueVector<double>
{
public:
    CMeterEffect() : CFakeEffect(false)
    {
        m_outputParamsInfo.SetCount(1);
        m_outputParamsInfo.GetItem(0).Copy(DataModel::Objects::CParamInfo(2, 0.0, 1.0, 0.0, "Meter"));
    }
    // The effect is its own one-element vector, so setting `value` changes what the next read of
    // the outputs returns. The vector base is private, so this conversion works only inside the
    // class.
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override { return *this; }
    int GetCount() const override { return 1; }
    double GetValue(int) const override { return value; }

    double value = 0.0;
};

// A plug-in object whose program changes come on any channel; the timers
// are stopped and run by hand.
struct CMIDIFixture : CPluginFixture
{
    // `programChannel` counts from 1, so 3 matches status 0xC2, while -1 turns bank and program
    // changes off. The callback writes the preset files because the tests rely on Alpha (index 0)
    // and Beta (index 1) being listed without a call to RefreshPresets.
    explicit CMIDIFixture(const char* name, int programChannel = 0, CFakeEffect* effect = new CFakeEffect(false),
                          Audio::Plugin::CAudioPluginOptions options = {})
        : CPluginFixture(effect, name, nullptr, options,
                         [programChannel](PluginTests::CTestConfig& s)
                         {
                             s.config.GetDefaultSettings().SetProgramChangeChannel(programChannel);
                             const std::string factory = s.config.GetFilePaths().GetFactoryPresetsPath();
                             std::filesystem::create_directories(factory);
                             for (const char* name : {"Alpha", "Beta"})
                                 std::ofstream(factory + name + ".preset")
                                     << "<Preset version=\"4\" progName=\"" << name << "\"/>";
                         })
    {
        // With the loop running, a timer could take a pending program change between a Send and
        // the check after it.
        plugin.GetMessageLoop().Stop();
    }

    // The result is true for a controller mapped to a parameter and false for a note. The decoded
    // message stays in `message` for the test to read afterwards.
    bool Send(const Audio::MIDI::CMIDIEvent& event) { return plugin.ProcessMIDIInput(event, message); }

    Audio::Plugin::CMIDICCMessage message;
};

} // namespace

TEST(CAudioPluginMIDITest, BankSelectAndProgramChanges)
{
    CMIDIFixture f("midi-banks");
    // Controller 0 carries the high part of the bank and controller 32 the low part: 1 * 128 + 2 =
    // 130.
    f.Send(Event(0xB0, 0, 1));
    f.Send(Event(0xB0, 32, 2));
    f.Send(Event(0xC0, 5));
    EXPECT_EQ(f.plugin.GetCurrentBank(), 130);
    // No bank select comes before this program change, so the bank chosen earlier stays.
    f.Send(Event(0xC0, 6));
    EXPECT_EQ(f.plugin.GetCurrentBank(), 130);
    // Only the LSB known: the bank is the LSB.
    f.Send(Event(0xB0, 32, 3));
    // The high part from the first selection is not carried over; otherwise the bank would be 1 *
    // 128 + 3 = 131.
    f.Send(Event(0xC0, 1));
    EXPECT_EQ(f.plugin.GetCurrentBank(), 3);
    // The program beyond the presets selects nothing when the timer runs.
    f.plugin.GetTimer(2)->Execute();
    EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), -1);
}

TEST(CAudioPluginMIDITest, AControllerCancelsAPendingProgramChange)
{
    CMIDIFixture f("midi-cancel", 3);
    ASSERT_EQ(f.plugin.GetPresets().GetCount(), 2);
    f.Send(Event(0xC2, 1));
    f.plugin.GetTimer(2)->Execute();
    EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), 1);
    f.Send(Event(0xC2, 0));
    // The controller arrives on the program channel before the timer runs, so the pending program
    // 0 is dropped and the index stays 1.
    f.Send(Event(0xB2, 7, 5));
    f.plugin.GetTimer(2)->Execute();
    EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), 1);
    // Another channel than the program channel changes nothing.
    f.Send(Event(0xC0, 0));
    f.plugin.GetTimer(2)->Execute();
    EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), 1);
    // Program 0 can be selected when nothing interferes, so the two unchanged results above come
    // from the controller and the wrong channel.
    f.Send(Event(0xC2, 0));
    f.plugin.GetTimer(2)->Execute();
    EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), 0);
}

TEST(CAudioPluginMIDITest, OnTheEditorsThreadAProgramChangeWaitsForItsIdleCommand)
{
    Audio::Plugin::CAudioPluginOptions options;
    options.programChangesOnGUIThread = true;
    CMIDIFixture f("midi-gui-idle", 0, new CFakeEffect(false), options);
    // With this option there is no timer 2; the periodic command does its work.
    ASSERT_EQ(f.plugin.GetTimer(2), nullptr);
    Core::ICommand* idle = f.plugin.GetConnections().GetPeriodicCommand();
    ASSERT_NE(idle, nullptr);
    f.Send(Event(0xC0, 1));
    // Sending only leaves the change pending, so no preset is selected yet.
    EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), -1);
    idle->Execute();
    EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), 1);
    EXPECT_EQ(PluginTests::PresetName(f.plugin), "Beta");
    // Taken once: a later idle run selects nothing again.
    f.plugin.SetCurrentPresetIndex(0);
    // The index was set to 0 by hand, so a second selection of program 1 would show up as 1.
    idle->Execute();
    EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), 0);
}

TEST(CAudioPluginMIDITest, ProgramChannelOffStillMovesParameters)
{
    CMIDIFixture f("midi-off", -1);
    auto& setting = f.plugin.GetMIDIController().GetInputSettings().Get(1);
    setting.SetMidiEnabled(true);
    // Channel 0 accepts the controller from other channels too: the 0xB4 sent below is channel 5
    // and still moves the parameter.
    setting.SetChannel(0);
    setting.SetNumber(7);
    f.Send(Event(0xB0, 0, 1));
    f.Send(Event(0xC0, 5));
    // With the program channel off, both the bank select and the program change are ignored.
    EXPECT_EQ(f.plugin.GetCurrentBank(), 0);
    EXPECT_TRUE(f.Send(Event(0xB4, 7, 127)));
    EXPECT_DOUBLE_EQ(f.inputs.GetItem(1).GetValue(), setting.GetMax());
    EXPECT_FALSE(f.inputs.GetItem(1).IsCapturing());
    // Channels are reported from 1, so the low nibble 4 of 0xB4 reads as 5.
    EXPECT_EQ(f.message.GetChannel(), 5);
    EXPECT_FALSE(f.Send(Event(0x90, 7, 127)));
}

TEST(CAudioPluginMIDITest, OutputValuesBecomeControllerChanges)
{
    auto* effect = new CMeterEffect();
    CMIDIFixture f("midi-out", 0, effect);
    Audio::MIDI::CMIDIEvent event;
    EXPECT_FALSE(f.plugin.GetMIDIOutput(0, event)); // not enabled
    auto& setting = f.plugin.GetMIDIController().GetOutputSettings().Get(0);
    setting.SetMidiEnabled(true);
    setting.SetNumber(20);
    setting.SetMin(0.0);
    setting.SetMax(1.0);
    struct Row
    {
        double value;
        int midi;
        bool sent; // false: the same MIDI value as the last one sent
    };
    // The order matters, as each `sent` depends on the last value sent. 0.5 * 127 = 63.5 rounds to
    // 64, NaN becomes 0, and -3.0 is clamped to 0, which has just been sent, so nothing goes out.
    // 7.0 is clamped to 127.
    const Row rows[] = {{1.0, 127, true}, {1.0, 127, false}, {0.5, 64, true},
                        {std::numeric_limits<double>::quiet_NaN(), 0, true}, {-3.0, 0, false}, {7.0, 127, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        effect->value = row.value;
        Audio::MIDI::CMIDIEvent fresh;
        const bool sent = f.plugin.GetMIDIOutput(0, fresh);
        ASSERT_EQ(sent, row.sent);
        // The conversion does not depend on what was sent before, so it is checked for the unsent
        // rows too.
        EXPECT_EQ(f.plugin.ParamValueToMIDIValue(0, row.value), row.midi);
        if (!sent)
            continue;
        EXPECT_EQ(fresh.GetData()[0], 0xB0); // channel 0 keeps the fresh event's channel 1
        EXPECT_EQ(fresh.GetData()[1], 20);
        EXPECT_EQ(fresh.GetData()[2], row.midi);
    }
    // A channel of its own, through an event last written for another one.
    setting.SetChannel(5);
    // 0.25 gives 32, which differs from the 127 sent last, so an event is due. Its old status 0xB8
    // (channel 9) must be replaced by 0xB4 (channel 5).
    effect->value = 0.25;
    Audio::MIDI::CMIDIEvent reused = Event(0xB8, 1, 1);
    ASSERT_TRUE(f.plugin.GetMIDIOutput(0, reused));
    EXPECT_EQ(reused.GetData()[0], 0xB4);
    // After Initialize the same value is sent again.
    EXPECT_FALSE(f.plugin.GetMIDIOutput(0, reused));
    f.plugin.Initialize(44100.0, Audio::DSP::CProcessSettings());
    EXPECT_TRUE(f.plugin.GetMIDIOutput(0, reused));
    auto& input = f.plugin.GetMIDIController().GetInputSettings().Get(1);
    input.SetMin(0.0);
    input.SetMax(1.0);
    EXPECT_DOUBLE_EQ(f.plugin.MIDIValueToParamValue(1, 127), 1.0);
    EXPECT_DOUBLE_EQ(f.plugin.MIDIValueToParamValue(1, 0), 0.0);
}
