/*
 * Translates note on, note off and polyphonic pressure between MIDI messages and plug-in event
 * records, one at a time and with no state kept between calls. On the way in, data bytes become
 * floats from 0 to 1 and channels drop by one; on the way out, floats are scaled back to bytes.
 * Both directions turn down other kinds before they write to the output, so a refused call leaves
 * it as it was.
 */
#include "pluginhost/vst3/VST3MidiEvents.h"

#include "core/midi/CMIDIEvent.h"
#include "dsp/midi/MIDIMessageFunctions.h"

#include <algorithm>
#include <cmath>

namespace Morvo::Audio::VST3Host
{

namespace
{

unsigned char DataByte(double value)
{
    // The negated test sends NaN to 0 along with zero and negative values; NaN must not reach the
    // integer cast below, which is undefined for it.
    if (!(value > 0.0))
        return 0;
    // Rounds to the nearest byte: 0.5 gives 63.5 + 0.5 = 64. The cap comes before the added half,
    // so 1.0 and above end at 127.5 and are cut to 127.
    return static_cast<unsigned char>(std::min(value * 127.0, 127.0) + 0.5);
}

unsigned char Pitch(ABI::int16 pitch)
{
    return static_cast<unsigned char>(std::clamp<int>(pitch, 0, 127));
}

} // namespace

bool MidiToNoteEvent(const MIDI::IConstMIDIEvent& message, ABI::int32 sampleOffset, ABI::Event& event)
{
    const int kind = MIDI::GetMIDIMessageKind(message);
    if (kind != MIDI::kMIDINoteOn && kind != MIDI::kMIDINoteOff && kind != MIDI::kMIDIPolyAftertouch)
        return false;
    const int pitch = MIDI::GetNoteNumber(message);
    const int value = MIDI::GetNoteVelocity(message);
    if (pitch < 0 || value < 0)
        return false;
    // Clears the flags and the musical position too, so a reused event keeps nothing from its last
    // use.
    event = {};
    event.busIndex = 0;
    event.sampleOffset = sampleOffset;
    const auto channel = static_cast<ABI::int16>(MIDI::GetMIDIChannel(message) - 1);
    const float scaled = static_cast<float>(value / 127.0);
    switch (kind)
    {
    case MIDI::kMIDINoteOn:
        event.type = ABI::Event::kNoteOnEvent;
        event.noteOn = {channel, static_cast<ABI::int16>(pitch), 0.0f, scaled, 0, 0};
        break;
    case MIDI::kMIDINoteOff:
        event.type = ABI::Event::kNoteOffEvent;
        event.noteOff = {channel, static_cast<ABI::int16>(pitch), scaled, 0, 0.0f};
        break;
    // Polyphonic pressure is the one kind left here, as the test at the top lets only three
    // through.
    default:
        event.type = ABI::Event::kPolyPressureEvent;
        event.polyPressure = {channel, static_cast<ABI::int16>(pitch), scaled, 0};
        break;
    }
    return true;
}

bool NoteEventToMidi(const ABI::Event& event, MIDI::CMIDIEvent& message)
{
    unsigned char status = 0;
    ABI::int16 channel = 0;
    ABI::int16 pitch = 0;
    double value = 0.0;
    switch (event.type)
    {
    case ABI::Event::kNoteOnEvent:
        status = 0x90;
        channel = event.noteOn.channel;
        pitch = event.noteOn.pitch;
        value = event.noteOn.velocity;
        break;
    case ABI::Event::kNoteOffEvent:
        status = 0x80;
        channel = event.noteOff.channel;
        pitch = event.noteOff.pitch;
        value = event.noteOff.velocity;
        break;
    case ABI::Event::kPolyPressureEvent:
        status = 0xA0;
        channel = event.polyPressure.channel;
        pitch = event.polyPressure.pitch;
        value = event.polyPressure.pressure;
        break;
    default:
        return false;
    }
    // The channel goes into the low four bits of the status: a note on for event channel 9 becomes
    // 0x99.
    if (channel >= 0 && channel <= 15)
        status = static_cast<unsigned char>(status | channel);
    unsigned char* bytes = message.GetData();
    bytes[0] = status;
    bytes[1] = Pitch(pitch);
    bytes[2] = DataByte(value);
    bytes[3] = 0;
    message.SetSize(3);
    message.SetTime(event.sampleOffset);
    return true;
}

} // namespace Morvo::Audio::VST3Host
