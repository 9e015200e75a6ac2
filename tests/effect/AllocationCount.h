#pragma once

namespace EffectTests
{

// Global allocations made so far by the allocation test program (its
// operator new is replaced in resampling/ResamplingAllocationTest.cpp).
long AllocationCount();

} // namespace EffectTests
