#pragma once

#include <rtaskit/RTKABI.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VandrelHost
{

// MIDI for a render, as text: one event per line, "TIME HEXBYTES...", such
// as "0.5 B0 07 64" or "1200smp 90 3C 64". The time is in seconds, or in
// samples with "smp"; one to four bytes of two hex digits or one; '#'
// starts a comment. Events are delivered in the block they fall in, with
// their offset into it, in time order (file order among equal times).
class CMIDIText
{
public:
    struct SEvent
    {
        int line = 0;
        bool inSamples = false;
        double seconds = 0.0;
        int64_t sample = 0; // set by Schedule when the time is in seconds
        uint8_t data[4] = {};
        uint32_t length = 0;
    };

    // False with "line N: ..." on the first malformed line; the events
    // held stay as they were.
    bool Parse(std::string_view text, std::string& error);
    // Parse of a file; the error names the file.
    bool Load(const std::string& path, std::string& error);

    // Places the events at a sample rate, sorts them and rewinds.
    void Schedule(double sampleRate);
    void Rewind() { m_next = 0; }

    // The events before start + frames not yet delivered, each at its
    // offset into the block (0 for one that lies before start), at most
    // `capacity`; call again for the same block while it fills them all.
    int NextBlock(int64_t start, int frames, RTKMIDIPacket* packets, int capacity);

    const std::vector<SEvent>& Events() const { return m_events; }

private:
    std::vector<SEvent> m_events;
    size_t m_next = 0;
};

} // namespace VandrelHost
