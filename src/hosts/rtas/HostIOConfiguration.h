#pragma once

namespace Morvo::Audio::DSP
{
class IIOConfiguration;
class IProcessInfo;
} // namespace Morvo::Audio::DSP

namespace MorvoExt::RTASPlugin
{

// How a host sees an effect's channel layouts.

// Main channel counts: bus 0 of a side when the side has buses, else the
// side's count; a zero side takes the other side's, both zero give 2 and 2.
void GetMainChannelCounts(const Morvo::Audio::DSP::IIOConfiguration& configuration, int& inputs, int& outputs);

// The process-info index of the first distinct configuration whose main
// counts equal the host's; -1 when none does or the list is empty.
int FindHostIOConfiguration(const Morvo::Audio::DSP::IProcessInfo& processInfo, int hostInputs, int hostOutputs);

// Listed configuration `index` when it lies in the list, else the default.
const Morvo::Audio::DSP::IIOConfiguration& GetHostIOConfiguration(const Morvo::Audio::DSP::IProcessInfo& processInfo,
                                                                  int index);

// The largest input and output channel counts over the process info's own
// configuration and every listed one.
void GetLargestChannelCounts(const Morvo::Audio::DSP::IProcessInfo& processInfo, int& inputs, int& outputs);

} // namespace MorvoExt::RTASPlugin
