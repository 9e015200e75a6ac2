#pragma once

#include <cstdint>

namespace RTASKit
{

inline constexpr int32_t kStemNone = -1;
inline constexpr int32_t kStemUnsupported = -100;

// The channels of a stem format: -1 gives 0, 0 gives 1 (mono), 1 gives 2, ...
// 10 gives 8; an unknown format gives -1.
int32_t ChannelsOfStemFormat(int32_t stem);

// The stem format for a channel count in layout variant 0, 1 or 2:
// kStemUnsupported when there is none; -1 for a variant outside 0..2.
int32_t StemFormatOfChannels(int32_t channels, int32_t variant);

} // namespace RTASKit
