#pragma once

namespace DspTests
{

// Global allocations made so far by this program (operator new is replaced
// in AllocationCounter.cpp).
long AllocationCount();

} // namespace DspTests
