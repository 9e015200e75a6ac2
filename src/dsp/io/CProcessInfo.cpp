/*
 * Builds a processing layout that is a configuration itself and also owns a list of further ones.
 * The constructors fill the own configuration through the base class and the list through
 * SetConfigurations or from another layout's list. The two update methods work the other way,
 * deriving the own channels or buses from the list, so they have to be called again after the list
 * has changed. They are independent: updating channel counts leaves the buses alone, and the
 * reverse.
 */
#include "dsp/io/CProcessInfo.h"

namespace Morvo::Audio::DSP
{

namespace
{
constexpr const char* kMainName = "Main";

struct SideCounts
{
    int inputs = 0;
    int outputs = 0;
};

// The two sides are maximized apart, so the result may match no single entry: 2 in / 6 out and 4
// in / 2 out give 4 in / 6 out.
SideCounts LargestChannelCounts(const Containers::IConstVector<IIOConfiguration>& list)
{
    SideCounts largest;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const IIOConfiguration& configuration = list.Get(i);
        if (configuration.GetInputs().GetCount() > largest.inputs)
            largest.inputs = configuration.GetInputs().GetCount();
        if (configuration.GetOutputs().GetCount() > largest.outputs)
            largest.outputs = configuration.GetOutputs().GetCount();
    }
    return largest;
}

// The configuration with the most buses, then the most channels, then the
// first; one with neither buses nor channels is never taken. -1 when none.
template <class GetBuses, class GetChannels>
int ChooseBusSource(const Containers::IConstVector<IIOConfiguration>& list, GetBuses buses, GetChannels channels)
{
    int chosen = -1;
    int bestBuses = 0;
    int bestChannels = 0;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const int b = buses(list.Get(i)).GetCount();
        const int c = channels(list.Get(i)).GetCount();
        // Without this skip an empty first entry would be taken, since anything is accepted while
        // `chosen` is negative.
        if (b == 0 && c == 0)
            continue;
        // Strict comparisons keep the earlier entry on a tie. For (buses, channels) of (1, 2), (2,
        // 2), (2, 4), (2, 4) the choice moves from 0 to 1 to 2 and stays there.
        if (chosen < 0 || b > bestBuses || (b == bestBuses && c > bestChannels))
        {
            chosen = i;
            bestBuses = b;
            bestChannels = c;
        }
    }
    return chosen;
}

void CopyBuses(CIOConfiguration::Buses& target, const Containers::IConstVector<IBusInfo>& source)
{
    target.SetCount(source.GetCount());
    for (int i = 0; i < target.GetCount(); ++i)
        target.GetItem(i).Copy(source.Get(i));
}
} // namespace

CProcessInfo::CProcessInfo() = default;

CProcessInfo::CProcessInfo(int inputsCount, int outputsCount, const CInputInfo* inputs, const COutputInfo* outputs)
    : CIOConfiguration(inputsCount, outputsCount, kMainName, inputs, outputs)
{
}

CProcessInfo::CProcessInfo(int inputsCount, int outputsCount, const CInputInfo* inputs, const COutputInfo* outputs,
                           int inputBusesCount, int outputBusesCount, const CBusInfo* inputBuses,
                           const CBusInfo* outputBuses)
    : CIOConfiguration(inputsCount, outputsCount, kMainName, inputs, outputs, inputBusesCount, outputBusesCount,
                       inputBuses, outputBuses)
{
}

CProcessInfo::CProcessInfo(const IIOConfiguration& defaultConfiguration, int count,
                           const CIOConfiguration* configurations, int defaultIndex)
    : CIOConfiguration(defaultConfiguration), m_defaultIndex(defaultIndex)
{
    // A null array leaves the list empty whatever `count` says. The default index is stored
    // unchecked; GetIOConfigurationOrDefault falls back to the own configuration when it is out of
    // range.
    SetConfigurations(count, configurations);
}

CProcessInfo::CProcessInfo(int count, const CIOConfiguration* configurations, int defaultIndex)
    : CIOConfiguration(0, 0, kMainName), m_defaultIndex(defaultIndex)
{
    // The list has to be filled before its largest counts are taken. The base was built with 0
    // channels and so added no main bus, and resizing the channels adds none either.
    SetConfigurations(count, configurations);
    const SideCounts largest = LargestChannelCounts(m_configurations);
    ResizeChannels(InputRecords(), largest.inputs);
    ResizeChannels(OutputRecords(), largest.outputs);
}

CProcessInfo::CProcessInfo(const IProcessInfo& source)
    : CIOConfiguration(static_cast<const IIOConfiguration&>(source)),
      m_defaultIndex(source.GetDefaultIOConfigurationIndex())
{
    const auto& list = source.GetIOConfigurations();
    m_configurations.SetCount(list.GetCount());
    // Each entry is rebuilt from its interface, so the source's list may hold any implementation
    // and this object owns its own records.
    for (int i = 0; i < list.GetCount(); ++i)
        m_configurations.GetItem(i) = CIOConfiguration(list.Get(i));
}

CProcessInfo::CProcessInfo(const CProcessInfo& other) : CProcessInfo(static_cast<const IProcessInfo&>(other)) {}

void CProcessInfo::SetConfigurations(int count, const CIOConfiguration* configurations)
{
    if (!configurations)
        return;
    // Replaces the whole list; the array must hold `count` entries.
    m_configurations.SetCount(count);
    for (int i = 0; i < m_configurations.GetCount(); ++i)
        m_configurations.GetItem(i) = configurations[i];
}

void CProcessInfo::UpdateDefaultChannelCounts()
{
    const SideCounts largest = LargestChannelCounts(m_configurations);
    // Channels beyond the old count get default records, and those beyond the new count are
    // dropped.
    ResizeChannels(InputRecords(), largest.inputs);
    ResizeChannels(OutputRecords(), largest.outputs);
}

void CProcessInfo::UpdateDefaultBuses()
{
    // Input and output sides are chosen separately and may come from different entries.
    const int input = ChooseBusSource(
        m_configurations, [](const IIOConfiguration& c) -> const auto& { return c.GetInputBuses(); },
        [](const IIOConfiguration& c) -> const auto& { return c.GetInputs(); });
    // An entry chosen for its channels alone has no buses, and copying it empties this side's bus
    // list.
    if (input >= 0)
        CopyBuses(InputBusRecords(), m_configurations.Get(input).GetInputBuses());
    const int output = ChooseBusSource(
        m_configurations, [](const IIOConfiguration& c) -> const auto& { return c.GetOutputBuses(); },
        [](const IIOConfiguration& c) -> const auto& { return c.GetOutputs(); });
    if (output >= 0)
        CopyBuses(OutputBusRecords(), m_configurations.Get(output).GetOutputBuses());
}

} // namespace Morvo::Audio::DSP
