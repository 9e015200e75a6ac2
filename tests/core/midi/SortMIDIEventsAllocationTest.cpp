/*
 * Checks that sorting MIDI records makes no heap allocation, by reading a counter before and after
 * the call, and that the result still equals a stable sort.
 */
#include "core/midi/SortMIDIEvents.h"

#include "midi/MIDIEventArrays.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace Morvo::Audio::MIDI;
using namespace MIDIEventArrays;

TEST(SortMIDIEventsAllocationTest, SortAllocatesNothingOnTheHeap)
{
    // The counter itself must work, or a zero below proves nothing.
    const long before = TestSupport::AllocationCount();
    int* volatile probe = new int(1); // volatile: the pair may not be elided
    delete probe;
    // Exactly one more: the new is counted and the delete is not.
    ASSERT_EQ(TestSupport::AllocationCount(), before + 1);

    std::uint32_t seed = 7;
    for (std::size_t count : {8u, 63u, 64u, 255u, 256u, 1023u, 1024u, 5000u, 70000u})
        for (int distinct : {3, 0})
        {
            std::vector<CMIDIEvent> events = RandomRecords(count, distinct, seed++);
            const std::vector<CMIDIEvent> expected = StableReference(events);

            // Read only now, because building the input and the reference allocates vectors that
            // would otherwise be counted.
            const long start = TestSupport::AllocationCount();
            SortMIDIEvents(events.data(), static_cast<int>(events.size()));
            EXPECT_EQ(TestSupport::AllocationCount() - start, 0) << count << " records, " << distinct << " distinct times";
            EXPECT_TRUE(SameRecords(events, expected)) << count;
        }
}
