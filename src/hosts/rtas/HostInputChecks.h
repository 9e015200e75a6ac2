#pragma once

#include <cstdint>

namespace MorvoExt::RTASPlugin
{

// The bits of the largest magnitude among the first n samples of each of
// `count` buffers (a NaN's above an infinity's, above every finite one's);
// 0 for none. One pass answers both questions render asks of its inputs:
// whether they are finite within a limit, and whether they are silent.
uint32_t LargestMagnitudeBits(const float* const* buffers, int count, int32_t n);

// Magnitude bits at or below this are within the host input limit.
uint32_t HostInputLimitBits();
// Magnitude bits at or below this are silence: the largest float whose
// magnitude, as a double, does not exceed 1e-10.
uint32_t SilenceBits();

} // namespace MorvoExt::RTASPlugin
