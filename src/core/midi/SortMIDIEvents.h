#pragma once

namespace Morvo::Audio::MIDI
{

class CMIDIEvent;

// True when a's time is less than b's (a's time is read first). The only
// ordering the sort uses.
bool MIDIEventTimeLess(const CMIDIEvent& a, const CMIDIEvent& b);

// Orders the first `count` records of `events` by time, in place. Stable:
// records with equal times keep their order. Allocates nothing on the heap
// and uses a fixed amount of stack (a cache of at most 512 records), so it
// may run on the audio thread. A null array or a count of 0 or less is
// ignored. Times that are not numbers give an unspecified order.
void SortMIDIEvents(CMIDIEvent* events, int count);

} // namespace Morvo::Audio::MIDI
