#pragma once

#include "pluginhost/vst3/abi/IEventList.h"

namespace Morvo::Audio::MIDI
{
class CMIDIEvent;
class IConstMIDIEvent;
} // namespace Morvo::Audio::MIDI

namespace Morvo::Audio::VST3Host
{

// Conversions between the framework's MIDI messages and a plug-in's note
// events. The event's channel field counts 0..15 where MIDI counts 1..16.

// Note on, note off and polyphonic pressure on bus 0 at the given offset;
// false for any other message or one lacking its data bytes.
bool MidiToNoteEvent(const MIDI::IConstMIDIEvent& message, ABI::int32 sampleOffset, ABI::Event& event);

// A 3-byte message timed at the event's offset; false for event types
// without a MIDI form. Pitch and value are held to 0..127; an event channel
// outside 0..15 leaves the message on channel 1.
bool NoteEventToMidi(const ABI::Event& event, MIDI::CMIDIEvent& message);

} // namespace Morvo::Audio::VST3Host
