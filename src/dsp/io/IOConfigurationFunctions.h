#pragma once

#include "core/containers/Array.h"

namespace Morvo::Audio::DSP
{

class IBusInfo;
class IIOConfiguration;
class IProcessInfo;
struct CProcessSettings;

// Lookups over configurations. A side without buses counts as one bus of all
// its channels (none when it has no channel either). Indexes below 0 or past
// the end give 0 or null unless told otherwise.

int GetInputBusesCount(const IIOConfiguration& configuration);
int GetOutputBusesCount(const IIOConfiguration& configuration);
// Channels of bus n; for n = 0 on a side without buses, all its channels.
int GetInputBusChannelsCount(const IIOConfiguration& configuration, int n);
int GetOutputBusChannelsCount(const IIOConfiguration& configuration, int n);
const IBusInfo* GetInputBus(const IIOConfiguration& configuration, int n);
const IBusInfo* GetOutputBus(const IIOConfiguration& configuration, int n);

// Over the process info's own configuration and every listed one.
int GetMaxInputBusesCount(const IProcessInfo& processInfo);
int GetMaxOutputBusesCount(const IProcessInfo& processInfo);
int GetMaxInputBusChannelsCount(const IProcessInfo& processInfo, int n);
int GetMaxOutputBusChannelsCount(const IProcessInfo& processInfo, int n);

// An empty list counts as one configuration, the process info's own, whose
// index is -1.
int GetIOConfigurationsCount(const IProcessInfo& processInfo);
// Not checked beyond that: i must be below GetIOConfigurationsCount.
const IIOConfiguration& GetIOConfigurationAt(const IProcessInfo& processInfo, int i);
int GetIOConfigurationIndex(const IProcessInfo& processInfo, int i);
// The listed default, or the process info itself when its default index is
// -1 or outside the list.
const IIOConfiguration& GetDefaultIOConfiguration(const IProcessInfo& processInfo);
// List element i when inside the list, else the process info itself.
const IIOConfiguration& GetIOConfigurationOrDefault(const IProcessInfo& processInfo, int i);

// The listed configuration that best fits the requested channel counts (a
// negative count asks for the own configuration's) and bus counts (0: any):
// an exact match at once, else the smallest channel surplus, never one with
// fewer channels than asked; ties go to the earlier one unless a later one
// matches the buses better. -1 for the process info's own configuration.
int FindIOConfiguration(const IProcessInfo& processInfo, int inputs, int outputs, int inputBuses,
                        int outputBuses);
// Chooses the configuration for the settings' channel counts, limits the
// counts to it and stores its index.
void AdaptSettingsToIOConfiguration(const IProcessInfo& processInfo, CProcessSettings& settings);

// What hosts are offered.

// The configuration's input and output channel counts, normalised.
void GetIOConfigurationChannelCounts(const IIOConfiguration& configuration, int& inputs, int& outputs);
// A zero input count takes the output count, then a zero output count the
// input count; both still zero become 2.
void NormalizeChannelCounts(int& inputs, int& outputs);
// More than one input bus: bus 1 is the side chain.
bool HasSideChainInput(const IIOConfiguration& configuration);
// Without buses at most 8 channels a side; with buses every bus holds 1 to
// 9 channels.
bool IsConfigurationUsable(const IIOConfiguration& configuration);
// One usable configuration per (main inputs, main outputs), in ascending
// order of the pair; of two with the same pair the one with a side chain,
// then the one with more output buses, else the first. {0} for a process
// info that lists none.
Core::Array<int> GetSupportedIOConfigurationIndices(const IProcessInfo& processInfo);

} // namespace Morvo::Audio::DSP
