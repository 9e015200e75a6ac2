/*
 * Replaces the global allocation operators so that tests can count allocations. Each operator new
 * adds to a program-wide and a per-thread counter before calling malloc, and the deletes simply
 * free. Callers compare the counters before and after the code under test.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every global allocation of this test program is counted, through malloc
// and free so that the sanitizers see matching pairs.
namespace
{
// Constant-initialised, so counting already works for allocations made while other globals are
// being constructed.
std::atomic<long> allocations{0};
// Needs no atomic, as each thread touches only its own copy.
thread_local long threadAllocations = 0;

void Count()
{
    ++allocations;
    ++threadAllocations;
}

void* CountedAllocation(std::size_t size)
{
    Count();
    // malloc(0) may return null, which would look like a failure here.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return CountedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return CountedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

long TestSupport::AllocationCount()
{
    return allocations.load();
}

long TestSupport::ThreadAllocationCount()
{
    return threadAllocations;
}
