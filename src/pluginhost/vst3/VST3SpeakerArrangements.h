#pragma once

#include "pluginhost/vst3/abi/IAudioProcessor.h"

namespace Morvo::Audio::VST3Host
{

// The arrangement offered to a plug-in for a bus of n channels: the usual
// layouts for 0 to 14 and 24 channels, else the n lowest speaker bits
// (n held to 0..64).
ABI::SpeakerArrangement ArrangementForChannels(int channels);
// One channel per speaker bit.
int ChannelsOfArrangement(ABI::SpeakerArrangement arrangement);

} // namespace Morvo::Audio::VST3Host
