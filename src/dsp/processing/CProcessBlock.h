#pragma once

#include "core/containers/IVector.h"

namespace Morvo::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDITarget;
} // namespace Morvo::Audio::MIDI

namespace Morvo::Audio::DSP
{

class IAudioStream;
class IConstFilterPropertiesVariations;
class ITransportInfo;

// One block handed to a filter. Copied by value wherever a wrapper changes
// a field. Every pointer but `outputs` may be null.
struct CProcessBlock
{
    // One stream per input channel, side-chain channels after the main ones;
    // the filter only reads them.
    Containers::IVector<IAudioStream>* inputs = nullptr;
    // One stream per output channel.
    Containers::IVector<IAudioStream>* outputs = nullptr;
    int samplesCount = 0;
    // Null when no input changed since the previous block.
    const IConstFilterPropertiesVariations* propertiesVariations = nullptr;
    // Time stamps are sample offsets within the block.
    const Containers::IConstVector<MIDI::IConstMIDIEvent>* midiInput = nullptr;
    // Null when the host collects no MIDI.
    MIDI::IMIDITarget* midiOutput = nullptr;
    // Null when the host gives no transport.
    const ITransportInfo* transportInfo = nullptr;
};

} // namespace Morvo::Audio::DSP
