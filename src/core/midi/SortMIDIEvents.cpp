#include "core/midi/SortMIDIEvents.h"

#include "core/midi/CMIDIEvent.h"
#include "core/midi/detail/BlockMergeSort.h"

namespace Morvo::Audio::MIDI
{

bool MIDIEventTimeLess(const CMIDIEvent& a, const CMIDIEvent& b)
{
    const double timeA = a.GetTime();
    return timeA < b.GetTime();
}

void SortMIDIEvents(CMIDIEvent* events, int count)
{
    if (events == nullptr || count <= 0)
        return;
    // A cache that grows with the count keeps the stack small for the usual
    // short blocks.
    CMIDIEvent* end = events + count;
    auto less = [](const CMIDIEvent& a, const CMIDIEvent& b)
    {
        return MIDIEventTimeLess(a, b);
    };
    if (count < 64)
        detail::BlockMergeSort<64>(events, end, less);
    else if (count < 256)
        detail::BlockMergeSort<256>(events, end, less);
    else
        detail::BlockMergeSort<512>(events, end, less);
}

} // namespace Morvo::Audio::MIDI
