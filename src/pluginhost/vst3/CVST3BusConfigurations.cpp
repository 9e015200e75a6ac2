/*
 * Works out which channel layouts a plug-in accepts by trying them on the plug-in itself. The
 * constructor reads the bus counts, records the layout the plug-in starts with, then probes
 * arrangements of 1 to 8 channels and hands the resulting list to the process info.
 * m_configurations, which describes the layouts to the framework, and m_records, which keeps their
 * arrangements and active flags, run in parallel: one index names the same layout in both, and
 * index 0 is the starting one.
 */
#include "pluginhost/vst3/CVST3BusConfigurations.h"

#include "core/strings/CCharString.h"
#include "pluginhost/vst3/VST3SpeakerArrangements.h"
#include "pluginhost/vst3/host/Utf16Text.h"

#include <algorithm>

namespace Morvo::Audio::VST3Host
{

namespace
{

int BusCount(ABI::IComponent& component, ABI::int32 media, ABI::int32 direction)
{
    return std::max(0, component.getBusCount(media, direction));
}

ABI::BusInfo ReadBusInfo(ABI::IComponent& component, ABI::int32 direction, int index)
{
    ABI::BusInfo info{};
    // A failed call may have filled in part of the struct, so it is zeroed again: no channels and
    // not active by default.
    if (component.getBusInfo(ABI::kAudio, direction, index, info) != ABI::kResultOk)
        info = {};
    return info;
}

// Bus names are not compared, so layouts that differ only in name count as the same.
bool SameBuses(const Containers::IConstVector<DSP::IBusInfo>& a,
               const Containers::IConstVector<DSP::IBusInfo>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.Get(i).GetFirstChannelIndex() != b.Get(i).GetFirstChannelIndex() ||
            a.Get(i).GetChannelsCount() != b.Get(i).GetChannelsCount())
            return false;
    return true;
}

bool SameLayout(const DSP::IIOConfiguration& a, const DSP::IIOConfiguration& b)
{
    return a.GetInputs().GetCount() == b.GetInputs().GetCount() &&
           a.GetOutputs().GetCount() == b.GetOutputs().GetCount() &&
           SameBuses(a.GetInputBuses(), b.GetInputBuses()) &&
           SameBuses(a.GetOutputBuses(), b.GetOutputBuses());
}

} // namespace

CVST3BusConfigurations::CVST3BusConfigurations() : m_processInfo(std::make_unique<DSP::CProcessInfo>()) {}

CVST3BusConfigurations::CVST3BusConfigurations(ABI::IComponent& component, ABI::IAudioProcessor& processor)
{
    m_audioInputs = BusCount(component, ABI::kAudio, ABI::kInput);
    m_audioOutputs = BusCount(component, ABI::kAudio, ABI::kOutput);
    m_eventInputs = BusCount(component, ABI::kEvent, ABI::kInput);
    m_eventOutputs = BusCount(component, ABI::kEvent, ABI::kOutput);
    // Has to precede Probe, whose setBusArrangements calls change what the plug-in reports. It
    // also adds the entry that front() relies on when Probe finds nothing.
    ReadDefault(component, processor);
    Probe(component, processor);
    m_processInfo =
        std::make_unique<DSP::CProcessInfo>(m_configurations.front(), GetCount(), m_configurations.data(), 0);
    m_processInfo->UpdateDefaultChannelCounts();
    m_processInfo->UpdateDefaultBuses();
}

void CVST3BusConfigurations::ReadDefault(ABI::IComponent& component, ABI::IAudioProcessor& processor)
{
    Record record;
    int listed[2] = {0, 0};
    for (ABI::int32 direction : {ABI::kInput, ABI::kOutput})
    {
        const int count = direction == ABI::kInput ? m_audioInputs : m_audioOutputs;
        for (int b = 0; b < count; ++b)
        {
            const ABI::BusInfo info = ReadBusInfo(component, direction, b);
            ABI::SpeakerArrangement arrangement = 0;
            if (processor.getBusArrangement(direction, b, arrangement) != ABI::kResultOk)
                arrangement = ArrangementForChannels(info.channelCount);
            const bool active = (info.flags & ABI::BusInfo::kDefaultActive) != 0;
            record.arrangements.push_back(arrangement);
            record.active.push_back(active);
            // Describe can list only a leading run of busses, so this ends at the last active one.
            // Flags on, off, on list 3 busses, while the record keeps the middle one inactive.
            if (active)
                listed[direction] = b + 1;
        }
    }
    m_configurations.push_back(Describe(component, listed[ABI::kInput], listed[ABI::kOutput]));
    m_records.push_back(std::move(record));
}

void CVST3BusConfigurations::Probe(ABI::IComponent& component, ABI::IAudioProcessor& processor)
{
    // Slots: first input bus, other input busses, first output bus, other
    // output busses; only those that exist.
    int slotOfInput[2] = {-1, -1};
    int slotOfOutput[2] = {-1, -1};
    int slots = 0;
    if (m_audioInputs >= 1)
        slotOfInput[0] = slots++;
    if (m_audioInputs >= 2)
        slotOfInput[1] = slots++;
    if (m_audioOutputs >= 1)
        slotOfOutput[0] = slots++;
    if (m_audioOutputs >= 2)
        slotOfOutput[1] = slots++;
    int combinations = 1;
    // Eight channel counts for each slot: one input and one output bus give 64 combinations, all
    // four slots 4096.
    for (int s = 0; s < slots; ++s)
        combinations *= 8;

    std::vector<ABI::SpeakerArrangement> inputs(static_cast<size_t>(m_audioInputs));
    std::vector<ABI::SpeakerArrangement> outputs(static_cast<size_t>(m_audioOutputs));
    const int firstI = m_audioInputs > 0 ? 1 : 0;
    const int firstO = m_audioOutputs > 0 ? 1 : 0;
    for (int combination = 0; combination < combinations; ++combination)
    {
        int channels[4] = {};
        // The combination is read as a base 8 number with slot 0 as its lowest digit. With two
        // slots, 13 gives 1 + 5 = 6 and 1 + 1 = 2 channels.
        for (int s = 0, rest = combination; s < slots; ++s, rest /= 8)
            channels[s] = 1 + rest % 8;
        for (int i = firstI; i <= m_audioInputs; ++i)
        {
            for (int o = firstO; o <= m_audioOutputs; ++o)
            {
                // The first i busses get speakers and the rest arrangement 0; every bus after the
                // first takes its channel count from the second slot.
                for (int b = 0; b < m_audioInputs; ++b)
                    inputs[static_cast<size_t>(b)] =
                        b < i ? ArrangementForChannels(channels[slotOfInput[b == 0 ? 0 : 1]]) : 0;
                for (int b = 0; b < m_audioOutputs; ++b)
                    outputs[static_cast<size_t>(b)] =
                        b < o ? ArrangementForChannels(channels[slotOfOutput[b == 0 ? 0 : 1]]) : 0;
                if (processor.setBusArrangements(inputs.data(), m_audioInputs, outputs.data(),
                                                 m_audioOutputs) != ABI::kResultOk)
                    continue;
                // One accepted arrangement yields an entry for each leading run of active busses:
                // i = 2 and o = 1 give (1, 1) and (2, 1). A run of 0 occurs only in a direction
                // without busses.
                for (int ii = i == 0 ? 0 : 1; ii <= i; ++ii)
                {
                    for (int oo = o == 0 ? 0 : 1; oo <= o; ++oo)
                    {
                        Record record;
                        record.arrangements = inputs;
                        record.arrangements.insert(record.arrangements.end(), outputs.begin(), outputs.end());
                        record.active.assign(record.arrangements.size(), false);
                        std::fill_n(record.active.begin(), ii, true);
                        std::fill_n(record.active.begin() + m_audioInputs, oo, true);
                        // Describe asks the plug-in for its channel counts, so it must run before
                        // the next setBusArrangements call can change them.
                        Add(Describe(component, ii, oo), std::move(record));
                    }
                }
            }
        }
    }
}

DSP::CIOConfiguration CVST3BusConfigurations::Describe(ABI::IComponent& component, int inputs,
                                                       int outputs) const
{
    std::vector<DSP::CBusInfo> buses[2];
    for (ABI::int32 direction : {ABI::kInput, ABI::kOutput})
    {
        const int count = direction == ABI::kInput ? inputs : outputs;
        for (int b = 0; b < count; ++b)
        {
            const ABI::BusInfo info = ReadBusInfo(component, direction, b);
            Core::CCharString name;
            Utf16ToUtf8(info.name, ABI::kString128Units, name);
            buses[direction].emplace_back(std::max(0, info.channelCount), name.GetString());
        }
    }
    return DSP::CIOConfiguration(inputs, outputs, buses[ABI::kInput].data(), buses[ABI::kOutput].data(), "");
}

void CVST3BusConfigurations::Add(const DSP::CIOConfiguration& configuration, Record record)
{
    // Many combinations can end in the same layout, and the first one found stays, so the starting
    // layout keeps index 0. A duplicate's record is dropped with it, which keeps both vectors the
    // same length.
    for (const DSP::CIOConfiguration& listed : m_configurations)
        if (SameLayout(listed, configuration))
            return;
    m_configurations.push_back(configuration);
    m_records.push_back(std::move(record));
}

} // namespace Morvo::Audio::VST3Host
