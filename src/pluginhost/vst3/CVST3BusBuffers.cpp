/*
 * Holds the bus structures and channel pointers that process receives for one direction.
 * SetBusCount must run first, since Activate walks the buffers it made. Each structure points into
 * its bus's channel vector, so a pointer written there or moved by Advance needs no further
 * update.
 */
#include "pluginhost/vst3/CVST3BusBuffers.h"

#include "pluginhost/vst3/VST3SpeakerArrangements.h"

namespace Morvo::Audio::VST3Host
{

void CVST3BusBuffers::SetBusCount(int buses)
{
    const size_t count = static_cast<size_t>(buses > 0 ? buses : 0);
    m_buffers.assign(count, ABI::AudioBusBuffers{});
    m_flushBuffers.assign(count, ABI::AudioBusBuffers{});
    m_channels.assign(count, {});
    m_flushChannels.assign(count, {});
}

int CVST3BusBuffers::Activate(ABI::IComponent& component, ABI::int32 direction,
                              const CVST3BusConfigurations::Record& record, int recordOffset,
                              int connectedChannels)
{
    int total = 0;
    for (size_t b = 0; b < m_buffers.size(); ++b)
    {
        const size_t entry = static_cast<size_t>(recordOffset) + b;
        const int channels = ChannelsOfArrangement(record.arrangements[entry]);
        bool active = record.active[entry];
        // With 2 connected channels and two stereo busses, the first starts at total 0 and keeps
        // its flag, the second starts at 2 and is switched off.
        if (connectedChannels >= 0 && total >= connectedChannels)
            active = false;
        component.activateBus(ABI::kAudio, direction, static_cast<ABI::int32>(b), active);
        m_channels[b].assign(static_cast<size_t>(channels), nullptr);
        m_flushChannels[b].assign(static_cast<size_t>(channels), nullptr);
        // Taken after the assign calls, which may move the vector's storage.
        m_buffers[b] = {channels, 0, m_channels[b].data()};
        m_flushBuffers[b] = {channels, 0, m_flushChannels[b].data()};
        total += channels;
    }
    return total;
}

void CVST3BusBuffers::Advance(int n)
{
    for (std::vector<float*>& channels : m_channels)
        for (float*& channel : channels)
            if (channel != nullptr)
                channel += n;
}

} // namespace Morvo::Audio::VST3Host
