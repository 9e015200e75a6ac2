/*
 * Reads and writes the parts of a channel message in place, in the event's own bytes. Every access
 * goes through the two Bytes helpers, which compare the event's size with the bytes about to be
 * touched. The one-byte fields share ReadDataByte and WriteDataByte and differ only in position,
 * while kind, channel and pitch bend do their own bit work.
 */
#include "dsp/midi/MIDIMessageFunctions.h"

#include "core/midi/IMIDIEvent.h"

namespace Morvo::Audio::MIDI
{

namespace
{
// The event's bytes when it holds at least `count` of them, else null.
const unsigned char* Bytes(const IConstMIDIEvent& event, int count)
{
    const unsigned char* data = event.GetData();
    return data && event.GetSize() >= count ? data : nullptr;
}

unsigned char* Bytes(IMIDIEvent& event, int count)
{
    unsigned char* data = event.GetData();
    return data && event.GetSize() >= count ? data : nullptr;
}

// Position index needs index + 1 bytes: a velocity at position 2 takes a 3-byte event, and a
// 2-byte one gives -1. Masking the top bit keeps answers within 0 to 127.
int ReadDataByte(const IConstMIDIEvent& event, int index)
{
    const unsigned char* data = Bytes(event, index + 1);
    return data ? data[index] & 0x7F : -1;
}

void WriteDataByte(IMIDIEvent& event, int index, int value)
{
    if (unsigned char* data = Bytes(event, index + 1))
        data[index] = static_cast<unsigned char>(value & 0x7F);
}

// Indexed by EMIDIMessageKind, so the order must follow the enum: entry 2 is control change, 0xB0.
// kMIDIOther has no entry, hence the upper limit in SetMIDIMessageKind.
const unsigned char kStatusOfKind[] = {0x80, 0x90, 0xB0, 0xC0, 0xE0, 0xA0, 0xD0};
} // namespace

int GetMIDIMessageKind(const IConstMIDIEvent& event)
{
    const unsigned char* data = Bytes(event, 1);
    if (!data)
        return kMIDIOther;
    switch (data[0] & 0xF0)
    {
    case 0x80:
        return kMIDINoteOff;
    case 0x90:
        return kMIDINoteOn;
    case 0xB0:
        return kMIDIControlChange;
    case 0xC0:
        return kMIDIProgramChange;
    case 0xE0:
        return kMIDIPitchBend;
    case 0xA0:
        return kMIDIPolyAftertouch;
    case 0xD0:
        return kMIDIChannelAftertouch;
    default:
        return kMIDIOther;
    }
}

void SetMIDIMessageKind(IMIDIEvent& event, int kind)
{
    unsigned char* data = Bytes(event, 1);
    if (!data || kind < 0 || kind > kMIDIChannelAftertouch)
        return;
    // Kind 2 on a first byte of 0x93 gives 0xB0 | 0x03 = 0xB3.
    data[0] = static_cast<unsigned char>(kStatusOfKind[kind] | (data[0] & 0x0F));
}

int GetMIDIChannel(const IConstMIDIEvent& event)
{
    const unsigned char* data = Bytes(event, 1);
    return data ? (data[0] & 0x0F) + 1 : 0;
}

void SetMIDIChannel(IMIDIEvent& event, int channel)
{
    unsigned char* data = Bytes(event, 1);
    if (!data || channel <= 0)
        return;
    data[0] = static_cast<unsigned char>((data[0] & 0xF0) | ((channel - 1) & 0x0F));
}

int GetNoteNumber(const IConstMIDIEvent& event)
{
    return ReadDataByte(event, 1);
}

void SetNoteNumber(IMIDIEvent& event, int value)
{
    WriteDataByte(event, 1, value);
}

int GetNoteVelocity(const IConstMIDIEvent& event)
{
    return ReadDataByte(event, 2);
}

void SetNoteVelocity(IMIDIEvent& event, int value)
{
    WriteDataByte(event, 2, value);
}

int GetControllerNumber(const IConstMIDIEvent& event)
{
    return ReadDataByte(event, 1);
}

void SetControllerNumber(IMIDIEvent& event, int value)
{
    WriteDataByte(event, 1, value);
}

int GetControllerValue(const IConstMIDIEvent& event)
{
    return ReadDataByte(event, 2);
}

void SetControllerValue(IMIDIEvent& event, int value)
{
    WriteDataByte(event, 2, value);
}

int GetProgramNumber(const IConstMIDIEvent& event)
{
    return ReadDataByte(event, 1);
}

void SetProgramNumber(IMIDIEvent& event, int value)
{
    WriteDataByte(event, 1, value);
}

int GetPitchBend(const IConstMIDIEvent& event)
{
    const unsigned char* data = Bytes(event, 3);
    // Bytes 0 and 64 give 0; 127 and 127 give 127 + 63 * 128 = 8191.
    return data ? (data[1] & 0x7F) + ((data[2] & 0x7F) - 64) * 128 : 0;
}

void SetPitchBend(IMIDIEvent& event, int value)
{
    unsigned char* data = Bytes(event, 3);
    if (!data)
        return;
    // In 64 bits: the value may be anything an outside caller passes.
    const long long r = static_cast<long long>(value) + 8192;
    // A value of 1 becomes 8193, stored as 1 and 64. Past 8191 the masks wrap: 8192 becomes 16384,
    // stored as 0 and 0, which reads back as -8192.
    data[1] = static_cast<unsigned char>(r & 0x7F);
    data[2] = static_cast<unsigned char>((r / 128) & 0x7F);
}

int GetChannelPressure(const IConstMIDIEvent& event)
{
    return ReadDataByte(event, 1);
}

void SetChannelPressure(IMIDIEvent& event, int value)
{
    WriteDataByte(event, 1, value);
}

} // namespace Morvo::Audio::MIDI
