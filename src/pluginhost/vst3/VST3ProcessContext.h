#pragma once

#include "pluginhost/vst3/abi/IAudioProcessor.h"

namespace Morvo::Audio::DSP
{
class ITransportInfo;
}

namespace Morvo::Audio::VST3Host
{

// The host's monotonic clock in nanoseconds: the system time of a block.
ABI::int64 SystemTimeNanoseconds();

// A context of the sample rate and the current system time, completed from
// the transport when there is one. Allocates nothing.
void FillProcessContext(ABI::ProcessContext& context, double sampleRate,
                        const DSP::ITransportInfo* transport);

// Moves the context on by n samples: positions while playing or recording,
// the system time always (both only at a sample rate above 1).
void AdvanceProcessContext(ABI::ProcessContext& context, int n);

} // namespace Morvo::Audio::VST3Host
