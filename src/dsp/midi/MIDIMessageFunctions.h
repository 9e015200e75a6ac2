#pragma once

namespace Morvo::Audio::MIDI
{

class IConstMIDIEvent;
class IMIDIEvent;

// Kinds of channel messages, by status high nibble; everything else (system
// messages, a data byte first, no data) is kMIDIOther.
enum EMIDIMessageKind
{
    kMIDINoteOff = 0,
    kMIDINoteOn = 1,
    kMIDIControlChange = 2,
    kMIDIProgramChange = 3,
    kMIDIPitchBend = 4,
    kMIDIPolyAftertouch = 5,
    kMIDIChannelAftertouch = 6,
    kMIDIOther = 7,
};

// Readers and writers of the parts of a channel message. They never go past
// the event's byte count: a getter of an event with too few bytes answers its
// "no data" value (kMIDIOther, channel 0, -1, pitch bend 0) and a setter
// changes nothing. The kind is not checked against the field.

int GetMIDIMessageKind(const IConstMIDIEvent& event);
// Codes 0 to 6 replace the status high nibble; the channel is kept.
void SetMIDIMessageKind(IMIDIEvent& event, int kind);
// 1 to 16.
int GetMIDIChannel(const IConstMIDIEvent& event);
// Channel c > 0 becomes (c - 1) & 15, so 17 gives channel 1; c <= 0 changes
// nothing.
void SetMIDIChannel(IMIDIEvent& event, int channel);
int GetNoteNumber(const IConstMIDIEvent& event);
void SetNoteNumber(IMIDIEvent& event, int value);
int GetNoteVelocity(const IConstMIDIEvent& event);
void SetNoteVelocity(IMIDIEvent& event, int value);
int GetControllerNumber(const IConstMIDIEvent& event);
void SetControllerNumber(IMIDIEvent& event, int value);
int GetControllerValue(const IConstMIDIEvent& event);
void SetControllerValue(IMIDIEvent& event, int value);
int GetProgramNumber(const IConstMIDIEvent& event);
void SetProgramNumber(IMIDIEvent& event, int value);
// -8192 to 8191.
int GetPitchBend(const IConstMIDIEvent& event);
void SetPitchBend(IMIDIEvent& event, int value);
int GetChannelPressure(const IConstMIDIEvent& event);
void SetChannelPressure(IMIDIEvent& event, int value);

} // namespace Morvo::Audio::MIDI
