#pragma once

#include "core/containers/IVector.h"
#include "core/midi/IConstMIDIEvent.h"

namespace Morvo::Audio::MIDI
{

// Where a filter sends the MIDI it produces.
class IMIDITarget
{
public:
    // False when the event was not accepted (no room or no destination).
    virtual bool ReceiveEvent(const IConstMIDIEvent& event) = 0;
    // False when not every event was accepted.
    virtual bool ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events) = 0;
    virtual ~IMIDITarget() = default;
};

} // namespace Morvo::Audio::MIDI
