#pragma once

#include "dsp/properties/CFilterPropertiesVariations.h"

namespace Morvo::Audio::DSP
{

// Drops the trailing vectors that hold only 0.0 (a NaN is not 0.0); the
// storage stays.
void TrimZeroVariations(CVariationsList& list);

// 1 + the index of the last vector with a value other than 0.0 among values
// start to end − 1, where start = min(offset, n − 1), end = min(n, start +
// count) and n is the size of vector 0; 0 when there is none, the list is
// empty or n is 0.
int CountNonZeroVariations(const VariationsList& list, int offset, int count);

// Turns per-sample increments into increments per half step: with a first
// order F and a second order S, S × 0.25 and then F = (F + S) × 0.5; with F
// alone F × 0.5; any other count of vectors is left alone.
void HalveVariationsStep(CVariationsList& list);

} // namespace Morvo::Audio::DSP
