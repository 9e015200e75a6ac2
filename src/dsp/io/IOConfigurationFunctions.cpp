/*
 * Answers questions about channel layouts and picks the layout that fits a request. A processing
 * layout offers its listed configurations, or itself when the list is empty, and index -1 stands
 * for its own configuration. A side with channels but no stored bus is treated by several
 * functions as having one implied bus of all its channels. FindIOConfiguration does the matching,
 * and AdaptSettingsToIOConfiguration applies its result to the settings.
 * GetSupportedIOConfigurationIndices instead reduces the list to one usable entry for each pair of
 * main bus sizes.
 */
#include "dsp/io/IOConfigurationFunctions.h"

#include "dsp/io/IProcessInfo.h"
#include "dsp/processing/CProcessSettings.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace Morvo::Audio::DSP
{

namespace
{
int BusesCount(const Containers::IConstVector<IBusInfo>& buses, int channels)
{
    if (buses.GetCount() > 0)
        return buses.GetCount();
    return channels > 0 ? 1 : 0;
}

int BusChannelsCount(const Containers::IConstVector<IBusInfo>& buses, int channels, int n)
{
    if (n >= 0 && n < buses.GetCount())
        return buses.Get(n).GetChannelsCount();
    // Index 0 gets here only when no bus is stored, and then means the implied bus of all
    // channels. Other indices without a bus hold 0 channels.
    return n == 0 ? channels : 0;
}

const IBusInfo* BusAt(const Containers::IConstVector<IBusInfo>& buses, int n)
{
    // An implied bus has no record, so the result can be null for bus 0 even where the bus count
    // is 1.
    return n >= 0 && n < buses.GetCount() ? &buses.Get(n) : nullptr;
}

// The largest value of `measure` over the own configuration and the list.
template <class Measure>
int LargestOver(const IProcessInfo& processInfo, Measure measure)
{
    // Starting from the own configuration gives a result for an empty list too.
    int largest = measure(static_cast<const IIOConfiguration&>(processInfo));
    const auto& list = processInfo.GetIOConfigurations();
    for (int i = 0; i < list.GetCount(); ++i)
        largest = std::max(largest, measure(list.Get(i)));
    return largest;
}
} // namespace

int GetInputBusesCount(const IIOConfiguration& configuration)
{
    return BusesCount(configuration.GetInputBuses(), configuration.GetInputs().GetCount());
}

int GetOutputBusesCount(const IIOConfiguration& configuration)
{
    return BusesCount(configuration.GetOutputBuses(), configuration.GetOutputs().GetCount());
}

int GetInputBusChannelsCount(const IIOConfiguration& configuration, int n)
{
    return BusChannelsCount(configuration.GetInputBuses(), configuration.GetInputs().GetCount(), n);
}

int GetOutputBusChannelsCount(const IIOConfiguration& configuration, int n)
{
    return BusChannelsCount(configuration.GetOutputBuses(), configuration.GetOutputs().GetCount(), n);
}

const IBusInfo* GetInputBus(const IIOConfiguration& configuration, int n)
{
    return BusAt(configuration.GetInputBuses(), n);
}

const IBusInfo* GetOutputBus(const IIOConfiguration& configuration, int n)
{
    return BusAt(configuration.GetOutputBuses(), n);
}

int GetMaxInputBusesCount(const IProcessInfo& processInfo)
{
    // Counts stored buses only: a side with channels and no bus record counts as 0 here, but as 1
    // in GetInputBusesCount.
    return LargestOver(processInfo, [](const IIOConfiguration& c) { return c.GetInputBuses().GetCount(); });
}

int GetMaxOutputBusesCount(const IProcessInfo& processInfo)
{
    return LargestOver(processInfo, [](const IIOConfiguration& c) { return c.GetOutputBuses().GetCount(); });
}

int GetMaxInputBusChannelsCount(const IProcessInfo& processInfo, int n)
{
    return LargestOver(processInfo, [n](const IIOConfiguration& c) { return GetInputBusChannelsCount(c, n); });
}

int GetMaxOutputBusChannelsCount(const IProcessInfo& processInfo, int n)
{
    return LargestOver(processInfo, [n](const IIOConfiguration& c) { return GetOutputBusChannelsCount(c, n); });
}

int GetIOConfigurationsCount(const IProcessInfo& processInfo)
{
    // With an empty list the own configuration counts as the single one.
    return std::max(processInfo.GetIOConfigurations().GetCount(), 1);
}

const IIOConfiguration& GetIOConfigurationAt(const IProcessInfo& processInfo, int i)
{
    const auto& list = processInfo.GetIOConfigurations();
    if (list.GetCount() == 0)
        return processInfo;
    // With a filled list, i must lie in 0..count-1; with an empty one, any i yields the own
    // configuration.
    return list.Get(i);
}

int GetIOConfigurationIndex(const IProcessInfo& processInfo, int i)
{
    // Turns a position as used by GetIOConfigurationAt into a stored index: position 0 of an empty
    // list is the own configuration, -1.
    return processInfo.GetIOConfigurations().GetCount() == 0 && i == 0 ? -1 : i;
}

const IIOConfiguration& GetDefaultIOConfiguration(const IProcessInfo& processInfo)
{
    return GetIOConfigurationOrDefault(processInfo, processInfo.GetDefaultIOConfigurationIndex());
}

const IIOConfiguration& GetIOConfigurationOrDefault(const IProcessInfo& processInfo, int i)
{
    const auto& list = processInfo.GetIOConfigurations();
    if (i >= 0 && i < list.GetCount())
        return list.Get(i);
    // Takes in -1 as well as any index past the list.
    return processInfo;
}

// Returns the first exact match, else the entry with the fewest surplus channels, else -1 for the
// own configuration. A negative channel count asks for the own count, and a bus count of 0 accepts
// any. With 1 in / 1 out of its own and a request for 1 in / 2 out, the limit starts at 2 + 3 = 5.
// Entry 5/2 has surplus 4 and is taken, 3/2 has surplus 2 and replaces it, and 1/1 lacks an output
// and is skipped, so the result is 1.
int FindIOConfiguration(const IProcessInfo& processInfo, int inputs, int outputs, int inputBuses,
                        int outputBuses)
{
    // 64 bits: counts from a host may be anything.
    const long long ownInputs = processInfo.GetInputs().GetCount();
    const long long ownOutputs = processInfo.GetOutputs().GetCount();
    const long long ri = inputs < 0 ? ownInputs : inputs;
    const long long ro = outputs < 0 ? ownOutputs : outputs;

    int best = -1;
    // The starting distances are sums of own and requested counts, not differences. They act as a
    // ceiling: an entry whose surplus exceeds them is passed over and -1 remains.
    long long dIn = ownInputs + ri;
    long long dOut = ownOutputs + ro;
    long long bIn = static_cast<long long>(inputBuses) + GetInputBusesCount(processInfo);
    long long bOut = static_cast<long long>(outputBuses) + GetOutputBusesCount(processInfo);

    const auto& list = processInfo.GetIOConfigurations();
    for (int k = 0; k < list.GetCount(); ++k)
    {
        const IIOConfiguration& c = list.Get(k);
        const long long di = c.GetInputs().GetCount() - ri;
        const long long dout = c.GetOutputs().GetCount() - ro;
        const long long bi = inputBuses == 0 ? 0 : static_cast<long long>(GetInputBusesCount(c)) - inputBuses;
        const long long bo = outputBuses == 0 ? 0 : static_cast<long long>(GetOutputBusesCount(c)) - outputBuses;
        if (di == 0 && dout == 0 && bi == 0 && bo == 0)
            return k;
        // An entry may have channels to spare but may not lack any.
        if (di < 0 || dout < 0)
            continue;
        const long long surplus = std::llabs(di) + std::llabs(dout);
        const long long bestSurplus = std::llabs(dIn) + std::llabs(dOut);
        if (surplus > bestSurplus)
            continue;
        if (surplus == bestSurplus)
        {
            // At equal surplus, an entry short of the requested buses does not replace a best that
            // has enough on that side.
            if ((bi < 0 && bIn >= 0) || (bo < 0 && bOut >= 0))
                continue;
            // The bus distance must be strictly smaller to win, so the earlier entry stays on a
            // tie, even one bus short (-1) against one too many (+1).
            if (std::llabs(bi) + std::llabs(bo) >= std::llabs(bIn) + std::llabs(bOut))
                continue;
        }
        best = k;
        dIn = di;
        dOut = dout;
        bIn = bi;
        bOut = bo;
    }
    return best;
}

void AdaptSettingsToIOConfiguration(const IProcessInfo& processInfo, CProcessSettings& settings)
{
    // Bus counts of 0 leave buses out of the search.
    const int k = FindIOConfiguration(processInfo, settings.inputsCount, settings.outputsCount, 0, 0);
    const IIOConfiguration& chosen =
        k >= 0 ? processInfo.GetIOConfigurations().Get(k) : static_cast<const IIOConfiguration&>(processInfo);
    // A listed entry has at least the requested channels, so the minimum lowers counts only on the
    // fallback to the own configuration. A request of 6/6 against an own 2/2 and an empty list
    // ends as 2/2 with index -1.
    settings.inputsCount = std::min(settings.inputsCount, chosen.GetInputs().GetCount());
    settings.outputsCount = std::min(settings.outputsCount, chosen.GetOutputs().GetCount());
    settings.ioConfigurationIndex = k;
}

void NormalizeChannelCounts(int& inputs, int& outputs)
{
    // An empty side takes the count of the other, so 0/2 and 2/0 both become 2/2. Only 0/0 is
    // still zero at the last test, where it becomes stereo.
    if (inputs == 0)
        inputs = outputs;
    if (outputs == 0)
        outputs = inputs;
    if (inputs == 0 && outputs == 0)
        inputs = outputs = 2;
}

void GetIOConfigurationChannelCounts(const IIOConfiguration& configuration, int& inputs, int& outputs)
{
    inputs = configuration.GetInputs().GetCount();
    outputs = configuration.GetOutputs().GetCount();
    NormalizeChannelCounts(inputs, outputs);
}

bool HasSideChainInput(const IIOConfiguration& configuration)
{
    return configuration.GetInputBuses().GetCount() > 1;
}

bool IsConfigurationUsable(const IIOConfiguration& configuration)
{
    constexpr int kMaxChannels = 8;
    constexpr int kMaxBusChannels = 9;
    const auto& inputBuses = configuration.GetInputBuses();
    const auto& outputBuses = configuration.GetOutputBuses();
    // Plain channel counts are judged only when neither side has buses; otherwise each bus is
    // judged by its size, and an empty bus rules the configuration out.
    if (inputBuses.GetCount() == 0 && outputBuses.GetCount() == 0)
        return configuration.GetInputs().GetCount() <= kMaxChannels &&
               configuration.GetOutputs().GetCount() <= kMaxChannels;
    for (const auto* buses : {&inputBuses, &outputBuses})
        for (int b = 0; b < buses->GetCount(); ++b)
        {
            const int channels = buses->Get(b).GetChannelsCount();
            if (channels < 1 || channels > kMaxBusChannels)
                return false;
        }
    return true;
}

Core::Array<int> GetSupportedIOConfigurationIndices(const IProcessInfo& processInfo)
{
    const auto& list = processInfo.GetIOConfigurations();
    if (list.GetCount() == 0)
    {
        // Index 0 is what GetIOConfigurationAt and GetIOConfigurationIndex resolve to the own
        // configuration when the list is empty. It is returned without the usability test.
        Core::Array<int> single(1);
        single[0] = 0;
        return single;
    }
    auto mainCount = [](const Containers::IConstVector<IBusInfo>& buses, int channels)
    { return buses.GetCount() > 0 ? buses.Get(0).GetChannelsCount() : channels; };
    // Keyed by main input and main output size, which also orders the result by those sizes rather
    // than by list position. If entries 0 and 1 are both 2/2, only 1 has a second input bus, and
    // entry 2 is 1/1, the result is 2, 1.
    std::map<std::pair<int, int>, int> kept;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const IIOConfiguration& c = list.Get(i);
        if (!IsConfigurationUsable(c))
            continue;
        const std::pair<int, int> key(mainCount(c.GetInputBuses(), c.GetInputs().GetCount()),
                                      mainCount(c.GetOutputBuses(), c.GetOutputs().GetCount()));
        const auto found = kept.find(key);
        if (found == kept.end())
        {
            kept.emplace(key, i);
            continue;
        }
        const IIOConfiguration& old = list.Get(found->second);
        const bool newSide = c.GetInputBuses().GetCount() >= 2;
        const bool oldSide = old.GetInputBuses().GetCount() >= 2;
        // For the same main sizes, a second input bus wins first, then more output buses; on a
        // full tie the earlier entry stays.
        if ((newSide && !oldSide) ||
            (newSide == oldSide && c.GetOutputBuses().GetCount() > old.GetOutputBuses().GetCount()))
            found->second = i;
    }
    // Empty when no listed configuration is usable.
    Core::Array<int> result(static_cast<int>(kept.size()));
    int k = 0;
    for (const auto& entry : kept)
        result[k++] = entry.second;
    return result;
}

} // namespace Morvo::Audio::DSP
