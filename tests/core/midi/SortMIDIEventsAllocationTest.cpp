#include "core/midi/SortMIDIEvents.h"

#include "midi/MIDIEventArrays.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every global allocation of this test program is counted. All replaceable
// forms that allocate with the standard allocator go through malloc and
// free, so the sanitizers see matching pairs.
namespace
{
std::atomic<long> allocations{0};

void* CountedAllocation(std::size_t size)
{
    ++allocations;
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
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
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

using namespace Morvo::Audio::MIDI;
using namespace MIDIEventArrays;

TEST(SortMIDIEventsAllocationTest, SortAllocatesNothingOnTheHeap)
{
    // The counter itself must work, or a zero below proves nothing.
    const long before = allocations;
    int* volatile probe = new int(1); // volatile: the pair may not be elided
    delete probe;
    ASSERT_EQ(allocations, before + 1);

    std::uint32_t seed = 7;
    for (std::size_t count : {8u, 63u, 64u, 255u, 256u, 1023u, 1024u, 5000u, 70000u})
        for (int distinct : {3, 0})
        {
            std::vector<CMIDIEvent> events = RandomRecords(count, distinct, seed++);
            const std::vector<CMIDIEvent> expected = StableReference(events);

            const long start = allocations;
            SortMIDIEvents(events.data(), static_cast<int>(events.size()));
            EXPECT_EQ(allocations - start, 0) << count << " records, " << distinct << " distinct times";
            EXPECT_TRUE(SameRecords(events, expected)) << count;
        }
}
