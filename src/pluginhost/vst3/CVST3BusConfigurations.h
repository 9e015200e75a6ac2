#pragma once

#include "dsp/io/CProcessInfo.h"
#include "pluginhost/vst3/abi/IAudioProcessor.h"
#include "pluginhost/vst3/abi/IComponent.h"

#include <memory>
#include <vector>

namespace Morvo::Audio::VST3Host
{

// A hosted plug-in's audio busses offered as I/O configurations: the
// plug-in's default layout first, then every distinct layout it accepts
// when probed with 1 to 8 channels per bus slot. Each configuration keeps a
// record of the arrangement and active flag of every bus, inputs first,
// that sets the plug-in up for it.
class CVST3BusConfigurations
{
public:
    struct Record
    {
        std::vector<ABI::SpeakerArrangement> arrangements;
        std::vector<bool> active;
    };

    // No busses, no configurations.
    CVST3BusConfigurations();
    // Reads and probes the plug-in; calls setBusArrangements many times.
    CVST3BusConfigurations(ABI::IComponent& component, ABI::IAudioProcessor& processor);
    CVST3BusConfigurations(const CVST3BusConfigurations&) = delete;
    CVST3BusConfigurations& operator=(const CVST3BusConfigurations&) = delete;

    const DSP::CProcessInfo& GetProcessInfo() const { return *m_processInfo; }
    int GetCount() const { return static_cast<int>(m_records.size()); }
    const Record& GetRecord(int index) const { return m_records[static_cast<size_t>(index)]; }

    int GetAudioInputBuses() const { return m_audioInputs; }
    int GetAudioOutputBuses() const { return m_audioOutputs; }
    int GetEventInputBuses() const { return m_eventInputs; }
    int GetEventOutputBuses() const { return m_eventOutputs; }

private:
    void ReadDefault(ABI::IComponent& component, ABI::IAudioProcessor& processor);
    void Probe(ABI::IComponent& component, ABI::IAudioProcessor& processor);
    // The layout of the first inputs and outputs as the plug-in reports it.
    DSP::CIOConfiguration Describe(ABI::IComponent& component, int inputs, int outputs) const;
    // Added unless an equal layout is listed.
    void Add(const DSP::CIOConfiguration& configuration, Record record);

    int m_audioInputs = 0;
    int m_audioOutputs = 0;
    int m_eventInputs = 0;
    int m_eventOutputs = 0;
    std::vector<DSP::CIOConfiguration> m_configurations;
    std::vector<Record> m_records;
    std::unique_ptr<DSP::CProcessInfo> m_processInfo;
};

} // namespace Morvo::Audio::VST3Host
