/*
 * Translates between the channel counts a host asks for and an effect's configurations.
 * GetMainChannelCounts reduces a configuration to one input and one output count, and
 * FindHostIOConfiguration compares these with the host's to get an index. GetHostIOConfiguration
 * turns that index back into a configuration, so a failed search leads to the default one.
 */
#include "hosts/rtas/HostIOConfiguration.h"

#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/io/IProcessInfo.h"

#include <algorithm>

namespace MorvoExt::RTASPlugin
{

using Morvo::Audio::DSP::IIOConfiguration;
using Morvo::Audio::DSP::IProcessInfo;

void GetMainChannelCounts(const IIOConfiguration& configuration, int& inputs, int& outputs)
{
    const auto& inputBuses = configuration.GetInputBuses();
    const auto& outputBuses = configuration.GetOutputBuses();
    inputs = inputBuses.GetCount() > 0 ? inputBuses.Get(0).GetChannelsCount() : configuration.GetInputs().GetCount();
    outputs =
        outputBuses.GetCount() > 0 ? outputBuses.Get(0).GetChannelsCount() : configuration.GetOutputs().GetCount();
    // An effect with 0 inputs and 2 outputs comes out as 2 and 2, and so matches a host that runs
    // it with two of each.
    Morvo::Audio::DSP::NormalizeChannelCounts(inputs, outputs);
}

int FindHostIOConfiguration(const IProcessInfo& processInfo, int hostInputs, int hostOutputs)
{
    const auto& list = processInfo.GetIOConfigurations();
    if (list.GetCount() == 0)
        return -1;
    const auto distinct = Morvo::Audio::DSP::GetSupportedIOConfigurationIndices(processInfo);
    for (int i = 0; i < distinct.GetCount(); ++i) {
        const int index = distinct[i];
        // Get needs an index inside the list, so any other index is passed over.
        if (index < 0 || index >= list.GetCount())
            continue;
        int inputs = 0;
        int outputs = 0;
        GetMainChannelCounts(list.Get(index), inputs, outputs);
        // The first match wins, so configurations that differ only in their further buses resolve
        // to the earliest.
        if (inputs == hostInputs && outputs == hostOutputs)
            return index;
    }
    return -1;
}

const IIOConfiguration& GetHostIOConfiguration(const IProcessInfo& processInfo, int index)
{
    const auto& list = processInfo.GetIOConfigurations();
    if (index >= 0 && index < list.GetCount())
        return list.Get(index);
    return Morvo::Audio::DSP::GetDefaultIOConfiguration(processInfo);
}

void GetLargestChannelCounts(const IProcessInfo& processInfo, int& inputs, int& outputs)
{
    inputs = processInfo.GetInputs().GetCount();
    outputs = processInfo.GetOutputs().GetCount();
    const auto& list = processInfo.GetIOConfigurations();
    for (int i = 0; i < list.GetCount(); ++i) {
        // The two maxima are taken separately and may belong to different configurations: 1 in, 2
        // out and 2 in, 1 out give 2 and 2.
        inputs = std::max(inputs, list.Get(i).GetInputs().GetCount());
        outputs = std::max(outputs, list.Get(i).GetOutputs().GetCount());
    }
}

} // namespace MorvoExt::RTASPlugin
