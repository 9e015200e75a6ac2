#pragma once

#include "effect/resampling/COversampler.h"
#include "effect/shaping/CTransferFunction.h"

namespace PluginsFilters::FusedOversampling
{

// Whether this processor runs TransferFourTimes at all (the 512-bit set).
bool Available();

// The curve at four times the rate on `count` pairs of channels 2 pair and
// 2 pair + 1, in place: stage 1 of `oversampler` doubles x, stage 0 doubles
// that again, `shape` takes the four samples of pair j at mixes[j] (the
// second lane cleared unless `secondLane`), stage 0 and stage 1 bring them
// back down. Bit for bit what the stages' blocks and ApplyPairs give one
// after the other, in one loop, so that the four filters' recursions
// overlap. False, with x and the memories untouched, where it does not
// apply: without the 512-bit set, with filters of different strengths, a
// curve with knees, rectifying or rounding, or a mix other than 0 and 1.
bool TransferFourTimes(COversampler& oversampler, const CTransferFunction::Shape& shape, DoublePair* x, int count,
                       int pair, bool secondLane, const double* mixes);

} // namespace PluginsFilters::FusedOversampling
