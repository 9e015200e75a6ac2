#pragma once

namespace Morvo::Math
{

// 2^20 log2(10) / 20, computed while the program loads.
extern const double kFastDecibelScale;

// A linear factor for a level in decibels without a power function: the
// integer part of dB * kFastDecibelScale + 1072632447 becomes the upper 32
// bits of a double whose lower 32 bits are zero. Accurate to a few percent;
// meters use it for thresholds. Levels beyond the range of doubles saturate:
// from about +6165 dB on the result is the largest finite double, from about
// -6159 dB down it is +0. NaN, which is no level, gives +0 as well.
double FastFromdB(double dB);

} // namespace Morvo::Math
