#pragma once

#include "core/midi/IConstMIDIEvent.h"

namespace Morvo::Audio::MIDI
{

// Writable view of a timed MIDI message; writers fill the bytes through
// GetData and set the byte count and the time.
class IMIDIEvent : public virtual IConstMIDIEvent
{
public:
    using IConstMIDIEvent::GetData;

    virtual void SetSize(int size) = 0;
    virtual unsigned char* GetData() = 0;
    virtual void SetTime(double time) = 0;
};

} // namespace Morvo::Audio::MIDI
