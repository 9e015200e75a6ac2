#pragma once

#include "core/containers/TCollection.h"
#include "core/midi/CMIDIEvent.h"

namespace Morvo::Audio::MIDI
{

// A fixed set of events owned by value: copies of the given events, or
// default events. Zero events is the empty MIDI input of a bypassed filter.
using CMIDIEvents = CoreUtilities::TCollection<CMIDIEvent, IConstMIDIEvent, Containers::IConstVector<IConstMIDIEvent>>;

} // namespace Morvo::Audio::MIDI
