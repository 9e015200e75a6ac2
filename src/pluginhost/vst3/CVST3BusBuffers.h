#pragma once

#include "pluginhost/vst3/CVST3BusConfigurations.h"
#include "pluginhost/vst3/abi/IAudioProcessor.h"
#include "pluginhost/vst3/abi/IComponent.h"

#include <vector>

namespace Morvo::Audio::VST3Host
{

// The audio bus buffers of one direction: for each bus the channel pointers
// handed to process, and a second set of null pointers for calls that only
// carry parameter changes. Sized when the processor is initialised, so that
// a block only writes pointers.
class CVST3BusBuffers
{
public:
    // Allocates; the busses have no channels until Activate.
    void SetBusCount(int buses);
    // Gives every bus the channels of its arrangement in the record (whose
    // entries for this direction start at `recordOffset`) and activates it
    // with its record flag; a bus whose predecessors already hold the
    // connected channels (when that count is 0 or more) is deactivated.
    // Answers the channels of all busses, active or not.
    int Activate(ABI::IComponent& component, ABI::int32 direction,
                 const CVST3BusConfigurations::Record& record, int recordOffset, int connectedChannels);

    int GetBusCount() const { return static_cast<int>(m_buffers.size()); }
    int GetChannels(int bus) const { return m_buffers[static_cast<size_t>(bus)].numChannels; }
    float*& Channel(int bus, int channel)
    {
        return m_channels[static_cast<size_t>(bus)][static_cast<size_t>(channel)];
    }
    // Every channel pointer moves on by n samples.
    void Advance(int n);

    ABI::AudioBusBuffers* Buffers() { return m_buffers.data(); }
    ABI::AudioBusBuffers* FlushBuffers() { return m_flushBuffers.data(); }

private:
    std::vector<ABI::AudioBusBuffers> m_buffers;
    std::vector<ABI::AudioBusBuffers> m_flushBuffers;
    std::vector<std::vector<float*>> m_channels;
    std::vector<std::vector<float*>> m_flushChannels;
};

} // namespace Morvo::Audio::VST3Host
