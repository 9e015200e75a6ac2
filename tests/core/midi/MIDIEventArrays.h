#pragma once

#include "core/midi/CMIDIEvent.h"
#include "core/midi/SortMIDIEvents.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Arrays of MIDI records for the sort tests. Each record carries its input
// position in its four bytes and a size derived from it, so a test can tell
// whether equal times kept their order and whether whole records moved.
namespace MIDIEventArrays
{
using Morvo::Audio::MIDI::CMIDIEvent;

inline CMIDIEvent MakeRecord(double time, std::uint32_t position)
{
    CMIDIEvent event;
    std::memcpy(event.GetData(), &position, 4);
    event.SetSize(static_cast<int>(position % 5));
    event.SetTime(time);
    return event;
}

// `distinctTimes` of 0 gives every record its own time.
inline std::vector<CMIDIEvent> RandomRecords(std::size_t count, int distinctTimes, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<double> times(count);
    for (std::size_t i = 0; i < count; ++i)
        times[i] =
            distinctTimes > 0 ? static_cast<double>(random() % distinctTimes) : 0.5 * static_cast<double>(i);
    if (distinctTimes == 0)
        std::shuffle(times.begin(), times.end(), random);

    std::vector<CMIDIEvent> events;
    events.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        events.push_back(MakeRecord(times[i], static_cast<std::uint32_t>(i)));
    return events;
}

inline std::vector<CMIDIEvent> StableReference(std::vector<CMIDIEvent> events)
{
    std::stable_sort(events.begin(), events.end(), Morvo::Audio::MIDI::MIDIEventTimeLess);
    return events;
}

inline bool SameRecords(const std::vector<CMIDIEvent>& a, const std::vector<CMIDIEvent>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(a[i].GetData(), b[i].GetData(), 4) != 0 || a[i].GetSize() != b[i].GetSize() ||
            a[i].GetTime() != b[i].GetTime())
            return false;
    return true;
}
} // namespace MIDIEventArrays
