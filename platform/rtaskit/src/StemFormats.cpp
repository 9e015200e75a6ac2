/*
 * Translates between channel counts and stem format numbers, in both directions. Where a count has
 * two layouts, the variant picks one: 4 channels with variant 1 give format 4, which maps back to
 * 4 channels.
 */
#include "rtaskit/StemFormats.h"

namespace RTASKit
{

namespace
{

// Rows: channel count 0..8; columns: layout variant 0..2.
constexpr int32_t kStemTable[9][3] = {
    {kStemNone, kStemUnsupported, kStemUnsupported}, {0, kStemUnsupported, kStemUnsupported},
    {1, kStemUnsupported, kStemUnsupported},         {2, kStemUnsupported, kStemUnsupported},
    {3, 4, kStemUnsupported},                        {5, kStemUnsupported, kStemUnsupported},
    {6, 7, kStemUnsupported},                        {8, 9, kStemUnsupported},
    {10, kStemUnsupported, kStemUnsupported},
};

} // namespace

int32_t ChannelsOfStemFormat(int32_t stem)
{
    switch (stem) {
    case kStemNone: return 0;
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3:
    case 4: return 4;
    case 5: return 5;
    case 6:
    case 7: return 6;
    case 8:
    case 9: return 7;
    case 10: return 8;
    default: return -1;
    }
}

int32_t StemFormatOfChannels(int32_t channels, int32_t variant)
{
    // Checked before the count, so a bad variant gives kStemNone even when the channel count is
    // out of range too.
    if (variant < 0 || variant > 2)
        return kStemNone;
    if (channels < 0 || channels > 8)
        return kStemUnsupported;
    return kStemTable[channels][variant];
}

} // namespace RTASKit
