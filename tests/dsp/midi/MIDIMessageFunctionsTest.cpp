/*
 * Checks how fields are read from and written to the status and data bytes of short MIDI events,
 * with the event's size deciding which bytes count. One helper fills three bytes whatever the
 * size, so a read or write past the end shows up. The last test covers event collections and a
 * target that accepts them.
 */
#include "core/midi/CMIDIEvent.h"
#include "dsp/midi/CDummyMidiTarget.h"
#include "dsp/midi/MIDIEvents.h"
#include "dsp/midi/MIDIMessageFunctions.h"

#include <gtest/gtest.h>

using namespace Morvo::Audio::MIDI;

namespace
{
// Bytes past the given size are filled too, so they hold known values when a test checks that they
// are ignored.
CMIDIEvent Event(int size, unsigned char status, unsigned char b1 = 0, unsigned char b2 = 0)
{
    CMIDIEvent event;
    event.SetSize(size);
    event.GetData()[0] = status;
    event.GetData()[1] = b1;
    event.GetData()[2] = b2;
    return event;
}
} // namespace

TEST(MIDIMessageFunctionsTest, GettersAnswerNoDataForShortEvents)
{
    struct Case
    {
        CMIDIEvent event;
        // The note column serves three getters of the first data byte and velocity two getters of
        // the second; -1 means the event is too short.
        int kind, channel, note, velocity, bend, pressure;
    };
    // Data getters go by size, not by kind. The bend is b1 + (b2 - 64) * 128, so 60 and 100 give
    // 4668, and it is 0 when the second data byte is missing.
    const Case cases[] = {
        {Event(3, 0x93, 60, 100), 1, 4, 60, 100, 60 + (100 - 64) * 128, 60},
        {Event(1, 0xF8), 7, 9, -1, -1, 0, -1},
        {Event(3, 0x40, 1, 2), 7, 1, 1, 2, 1 + (2 - 64) * 128, 1},
        {Event(0, 0x93, 60, 100), 7, 0, -1, -1, 0, -1},
        {Event(2, 0x9F, 0xFF, 100), 1, 16, 0x7F, -1, 0, 0x7F},
        {Event(3, 0xE0, 0x00, 0x40), 4, 1, 0, 0x40, 0, 0},
        {Event(3, 0xE0, 0x7F, 0x7F), 4, 1, 0x7F, 0x7F, 8191, 0x7F},
        {Event(3, 0xE0, 0x00, 0x00), 4, 1, 0, 0, -8192, 0},
        {Event(-5, 0x90, 1, 1), 7, 0, -1, -1, 0, -1},
        {Event(2, 0xA0), 5, 1, 0, -1, 0, 0},
        {Event(2, 0xD5), 6, 6, 0, -1, 0, 0},
        {Event(3, 0xB0), 2, 1, 0, 0, -8192, 0},
        {Event(2, 0xC0), 3, 1, 0, -1, 0, 0},
        {Event(3, 0x80), 0, 1, 0, 0, -8192, 0},
    };
    for (const Case& c : cases)
    {
        const IConstMIDIEvent& e = c.event;
        const int status = e.GetData()[0];
        EXPECT_EQ(GetMIDIMessageKind(e), c.kind) << status;
        EXPECT_EQ(GetMIDIChannel(e), c.channel) << status;
        EXPECT_EQ(GetNoteNumber(e), c.note) << status;
        EXPECT_EQ(GetControllerNumber(e), c.note) << status;
        EXPECT_EQ(GetProgramNumber(e), c.note) << status;
        EXPECT_EQ(GetNoteVelocity(e), c.velocity) << status;
        EXPECT_EQ(GetControllerValue(e), c.velocity) << status;
        EXPECT_EQ(GetPitchBend(e), c.bend) << status;
        EXPECT_EQ(GetChannelPressure(e), c.pressure) << status;
    }
}

TEST(MIDIMessageFunctionsTest, SettersWriteOnlyWithinTheEvent)
{
    // Status 0x93 is kind 1 on channel 4. A new kind replaces the high nibble and keeps the 3;
    // kinds 9 and -1 change nothing.
    CMIDIEvent event = Event(3, 0x93, 1, 2);
    SetMIDIMessageKind(event, 5);
    EXPECT_EQ(event.GetData()[0], 0xA3);
    SetMIDIMessageKind(event, 6);
    EXPECT_EQ(event.GetData()[0], 0xD3);
    SetMIDIMessageKind(event, 9);
    SetMIDIMessageKind(event, -1);
    EXPECT_EQ(event.GetData()[0], 0xD3);
    // 17 wraps round to channel 1, but 0 and -3 do not wrap to the top.
    SetMIDIChannel(event, 17);
    EXPECT_EQ(GetMIDIChannel(event), 1);
    SetMIDIChannel(event, 0);
    SetMIDIChannel(event, -3);
    EXPECT_EQ(GetMIDIChannel(event), 1);
    SetMIDIChannel(event, 16);
    EXPECT_EQ(event.GetData()[0], 0xDF);

    SetPitchBend(event, 0);
    EXPECT_EQ(event.GetData()[1], 0x00);
    EXPECT_EQ(event.GetData()[2], 0x40);
    // The bend is stored with 8192 added, low seven bits first: 1000 becomes 9192, which is 71 *
    // 128 + 104.
    for (int bend : {8191, -8192, 1, -1, 1000})
    {
        SetPitchBend(event, bend);
        EXPECT_EQ(GetPitchBend(event), bend);
    }
    SetNoteNumber(event, 0x1FF);
    EXPECT_EQ(GetNoteNumber(event), 0x7F);
    // Five setters share two bytes, so the last write to each wins: 9 in the first, 7 in the
    // second.
    SetNoteVelocity(event, 5);
    SetControllerNumber(event, 6);
    SetControllerValue(event, 7);
    SetProgramNumber(event, 8);
    SetChannelPressure(event, 9);
    EXPECT_EQ(event.GetData()[1], 9);
    EXPECT_EQ(event.GetData()[2], 7);

    // A bend needs both data bytes, so here it leaves even the first one alone.
    CMIDIEvent shortEvent = Event(2, 0x90, 1, 2);
    SetNoteVelocity(shortEvent, 100);
    SetPitchBend(shortEvent, 100);
    SetControllerValue(shortEvent, 100);
    EXPECT_EQ(shortEvent.GetData()[2], 2);
    EXPECT_EQ(shortEvent.GetData()[1], 1);
    CMIDIEvent none = Event(0, 0x90, 1, 2);
    SetMIDIChannel(none, 5);
    SetMIDIMessageKind(none, 0);
    SetNoteNumber(none, 5);
    EXPECT_EQ(none.GetData()[0], 0x90);
    EXPECT_EQ(none.GetData()[1], 1);
}

TEST(MIDIEventsTest, CollectionsAndTheDummyTarget)
{
    const CMIDIEvent source[] = {Event(3, 0x90, 60, 1), Event(2, 0xC0, 5)};
    const CMIDIEvents events(2, source);
    EXPECT_EQ(events.GetCount(), 2);
    EXPECT_EQ(events.Get(1).GetSize(), 2);
    EXPECT_EQ(GetProgramNumber(events.Get(1)), 5);
    const CMIDIEvents defaults(1);
    EXPECT_EQ(defaults.Get(0).GetSize(), 3);
    const CMIDIEvents empty(0);

    CDummyMidiTarget target;
    EXPECT_TRUE(target.ReceiveEvent(source[0]));
    EXPECT_TRUE(target.ReceiveEvents(events));
    EXPECT_TRUE(target.ReceiveEvents(empty));
}
