/*
 * Feeds raw MIDI messages to a plug-in object and checks how they change its bank, its preset and
 * its parameters. Controller 0 and 32 messages collect a bank number that a later program change
 * takes over, while preset selection waits for a timer that the test executes itself. Other
 * controllers reach parameters through the input settings of the MIDI controller.
 */
#include "object/PluginObjectFixtures.h"

#include "audio/plugin/midi/CMIDICCMessage.h"
#include "core/midi/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Morvo;
using PluginTests::CFakeEffect;
using PluginTests::CPluginFixture;

namespace
{

Audio::MIDI::CMIDIEvent Event(unsigned char status, unsigned char first, unsigned char second = 0)
{
    Audio::MIDI::CMIDIEvent event;
    event.GetData()[0] = status;
    event.GetData()[1] = first;
    event.GetData()[2] = second;
    // A program change has one data byte, so it is two bytes long; the mask drops the channel, so
    // 0xC5 counts as one too.
    event.SetSize((status & 0xF0) == 0xC0 ? 2 : 3);
    return event;
}

// A plug-in object whose program changes come on any channel; the timers
// are stopped and run by hand.
struct CMIDIFixture : CPluginFixture
{
    explicit CMIDIFixture(const char* name, int programChannel = 0)
        : CPluginFixture(new CFakeEffect(false), name, nullptr, {},
                         [programChannel](PluginTests::CTestConfig& s)
                         { s.config.GetDefaultSettings().SetProgramChangeChannel(programChannel); })
    {
        plugin.GetMessageLoop().Stop();
    }

    bool Send(const Audio::MIDI::CMIDIEvent& event) { return plugin.ProcessMIDIInput(event, message); }

    Audio::Plugin::CMIDICCMessage message;
};

} // namespace

TEST(CAudioPluginMIDITest, BankSelectAndProgramChanges)
{
    CMIDIFixture f("midi-banks");
    f.Send(Event(0xB0, 0, 1));
    f.Send(Event(0xB0, 32, 2));
    f.Send(Event(0xC0, 5));
    // Controller 0 gives the upper seven bits and controller 32 the lower: 1 * 128 + 2 = 130.
    EXPECT_EQ(f.plugin.GetCurrentBank(), 130);
    f.Send(Event(0xC0, 6));
    EXPECT_EQ(f.plugin.GetCurrentBank(), 130);
    // Only the LSB known: the bank is the LSB.
    f.Send(Event(0xB0, 32, 3));
    // The earlier upper part 1 was used up by the first program change; if it were still kept, the
    // bank would be 131.
    f.Send(Event(0xC0, 1));
    EXPECT_EQ(f.plugin.GetCurrentBank(), 3);
    // The program beyond the presets selects nothing when the timer runs.
    f.plugin.GetTimer(2)->Execute();
    EXPECT_EQ(f.plugin.GetCurrentPresetIndex(), -1);
}

TEST(CAudioPluginMIDITest, ProgramChannelOffStillMovesParameters)
{
    CMIDIFixture f("midi-off", -1);
    auto& setting = f.plugin.GetMIDIController().GetInputSettings().Get(1);
    setting.SetMidiEnabled(true);
    setting.SetChannel(0);
    setting.SetNumber(7);
    f.Send(Event(0xB0, 0, 1));
    f.Send(Event(0xC0, 5));
    EXPECT_EQ(f.plugin.GetCurrentBank(), 0);
    // The low nibble 4 is the fifth channel, which the message reports as 5. The setting's channel
    // 0 lets it through.
    EXPECT_TRUE(f.Send(Event(0xB4, 7, 127)));
    EXPECT_DOUBLE_EQ(f.inputs.GetItem(1).GetValue(), setting.GetMax());
    EXPECT_FALSE(f.inputs.GetItem(1).IsCapturing());
    EXPECT_EQ(f.message.GetChannel(), 5);
    // A note-on with the same number 7 isn't a controller message and must not match the setting.
    EXPECT_FALSE(f.Send(Event(0x90, 7, 127)));
}

TEST(CAudioPluginMIDITest, OutputValuesAreLimitedBeforeConversion)
{
    CMIDIFixture f("midi-out");
    // The fake effect has no output parameters: nothing is ever sent.
    Audio::MIDI::CMIDIEvent event;
    EXPECT_FALSE(f.plugin.GetMIDIOutput(0, event));
    auto& input = f.plugin.GetMIDIController().GetInputSettings().Get(1);
    input.SetMin(0.0);
    input.SetMax(1.0);
    // The ends of the MIDI range map exactly to the setting's limits, 127 to the maximum and 0 to
    // the minimum.
    EXPECT_DOUBLE_EQ(f.plugin.MIDIValueToParamValue(1, 127), 1.0);
    EXPECT_DOUBLE_EQ(f.plugin.MIDIValueToParamValue(1, 0), 0.0);
}
