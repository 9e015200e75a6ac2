#pragma once

#include "core/midi/IMIDIEvent.h"

namespace Morvo::Audio::MIDI
{

// One timed MIDI message of at most four bytes: the element of every MIDI
// event array. A plain value that owns nothing; copies carry all four bytes,
// the byte count and the time. The pointer GetData hands out points into the
// record and lives as long as the record stays where it is.
class CMIDIEvent : public virtual IMIDIEvent, public virtual IConstMIDIEvent
{
public:
    // Four zero bytes, byte count 3, time 0.0.
    CMIDIEvent() = default;
    // Takes the other's byte count, then its time, then all four bytes it
    // hands out, whatever its byte count says.
    CMIDIEvent(const IConstMIDIEvent& other);
    CMIDIEvent(const CMIDIEvent& other) = default;
    CMIDIEvent& operator=(const CMIDIEvent& other) = default;

    // The byte count is stored as given: no range test, no clamping.
    int GetSize() const override { return m_size; }
    void SetSize(int size) override { m_size = size; }

    const unsigned char* GetData() const override { return m_bytes; }
    unsigned char* GetData() override { return m_bytes; }

    // Samples from the start of the current processing block.
    double GetTime() const override { return m_time; }
    void SetTime(double time) override { m_time = time; }

private:
    unsigned char m_bytes[4] = {0, 0, 0, 0};
    int m_size = 3;
    double m_time = 0.0;
};

} // namespace Morvo::Audio::MIDI
