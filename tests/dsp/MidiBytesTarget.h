#pragma once

#include "core/containers/IVector.h"
#include "dsp/midi/IMIDITarget.h"

#include <vector>

namespace DspTests
{

// Keeps the status byte of every event it receives, in order.
class MidiBytesTarget : public Morvo::Audio::MIDI::IMIDITarget
{
public:
    bool ReceiveEvent(const Morvo::Audio::MIDI::IConstMIDIEvent& event) override
    {
        bytes.push_back(event.GetData()[0]);
        return true;
    }
    bool
    ReceiveEvents(const Morvo::Containers::IConstVector<Morvo::Audio::MIDI::IConstMIDIEvent>& events) override
    {
        for (int i = 0; i < events.GetCount(); ++i)
            ReceiveEvent(events.Get(i));
        return true;
    }
    std::vector<unsigned char> bytes;
};

} // namespace DspTests
