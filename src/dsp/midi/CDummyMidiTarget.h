/*
 * Stands in where a MIDI target is required but the events go nowhere: both calls report success
 * without looking at their argument.
 */
#pragma once

#include "dsp/midi/IMIDITarget.h"

// Accepts everything and keeps nothing.
class CDummyMidiTarget : public virtual Morvo::Audio::MIDI::IMIDITarget
{
public:
    bool ReceiveEvent(const Morvo::Audio::MIDI::IConstMIDIEvent&) override { return true; }
    bool ReceiveEvents(const Morvo::Containers::IConstVector<Morvo::Audio::MIDI::IConstMIDIEvent>&) override
    {
        return true;
    }
};
