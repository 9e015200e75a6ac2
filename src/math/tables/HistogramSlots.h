#pragma once

#include <cstdint>

namespace Morvo::Math::HistogramSlots
{

// The counts of a histogram are split over kLanes lanes: the value at index
// i of a run counts in lane (lane + i) % kLanes, at slot bin × kLanes + lane.
// The lanes of a bin share a cache line.
constexpr int kLanes = 16;

// How values map to bins: bin = the position (value - min) × scale + 0.5,
// clamped to [0, last] and truncated; a NaN lands in bin 0.
struct CScale
{
    float min = 0.0f;
    float scale = 0.0f;
    float last = 0.0f;
};

// The slots of `count` values, the first in lane `lane`, with the widest
// instructions the processor has.
void Compute(const float* values, int count, const CScale& scale, int lane, int* slots);
// The same with baseline instructions only, giving the same slots.
void ComputePortable(const float* values, int count, const CScale& scale, int lane, int* slots);

// sums[bin] = the sum of the kLanes counts of each of `bins` bins, with the
// widest instructions the processor has; returns the largest sum, 0 for no
// bins.
std::uint32_t SumLanes(const std::uint32_t* counts, int bins, std::uint32_t* sums);
// The same with baseline instructions only.
std::uint32_t SumLanesPortable(const std::uint32_t* counts, int bins, std::uint32_t* sums);

} // namespace Morvo::Math::HistogramSlots
