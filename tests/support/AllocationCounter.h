#pragma once

namespace TestSupport
{

// Global allocations made so far by this program. A test binary that links
// AllocationCounter.cpp has every replaceable operator new counted; such a
// binary holds only allocation tests, so the others keep the sanitizers'
// own allocator checks.
long AllocationCount();
// Those made by the calling thread: for code under test that runs beside
// threads of its own (timers, message loops).
long ThreadAllocationCount();

} // namespace TestSupport
