/*
 * Maps a channel count to a speaker bit mask and back, by table or by filling the lowest bits.
 */
#include "pluginhost/vst3/VST3SpeakerArrangements.h"

#include <bit>
#include <iterator>

namespace Morvo::Audio::VST3Host
{

ABI::SpeakerArrangement ArrangementForChannels(int channels)
{
    // Indexed by channel count, so each entry must have as many bits set as its index;
    // ChannelsOfArrangement then returns the same count.
    static constexpr ABI::SpeakerArrangement kKnown[] = {
        0x0,  0x80000, 0x3,     0x7,     0x107,   0x37,    0x3F,    0x13F,
        0xFF, 0x2D037, 0x2D03F, 0x2D83F, 0x2F83F, 0x2FE37, 0x2FE3F,
    };
    if (channels >= 0 && channels < static_cast<int>(std::size(kKnown)))
        return kKnown[channels];
    if (channels == 24)
        return 0x7307FFFF;
    if (channels <= 0)
        return 0;
    // Handled apart because shifting a 64-bit value by 64 is undefined.
    if (channels >= 64)
        return ~ABI::SpeakerArrangement{0};
    return (ABI::SpeakerArrangement{1} << channels) - 1;
}

int ChannelsOfArrangement(ABI::SpeakerArrangement arrangement)
{
    return std::popcount(arrangement);
}

} // namespace Morvo::Audio::VST3Host
