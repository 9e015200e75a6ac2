/*
 * Compares the MIDI event sort with std::stable_sort by time over many sizes and tie patterns,
 * then checks tiny, ignored and partial inputs. Records carry their input position in their bytes,
 * so a swapped pair of equal times shows as a difference.
 */
#include "core/midi/SortMIDIEvents.h"

#include "midi/MIDIEventArrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Morvo::Audio::MIDI;
using namespace MIDIEventArrays;

namespace
{
// Takes the vector by value and sorts that copy, so the caller's input is still there to build the
// reference from.
std::vector<CMIDIEvent> Sorted(std::vector<CMIDIEvent> events)
{
    SortMIDIEvents(events.data(), static_cast<int>(events.size()));
    return events;
}
} // namespace

TEST(SortMIDIEventsTest, MatchesAStableSortAtEverySize)
{
    // Around the cache-size changes (64, 256) and the first in-place level
    // (1024), with few times (long runs of ties) and with all times distinct.
    const std::size_t counts[] = {0,  1,  2,  3,   4,   5,   6,   7,    8,    9,    15,   16,   31,  63,
                                  64, 65, 99, 255, 256, 257, 511, 1023, 1024, 1025, 2047, 2048, 5000};
    const int distinctTimes[] = {1, 2, 3, 17, 200, 0};
    std::uint32_t seed = 1;
    for (std::size_t count : counts)
        for (int distinct : distinctTimes)
        {
            // A new seed per case gives each combination its own records, and the fixed start
            // repeats them on a rerun.
            const std::vector<CMIDIEvent> input = RandomRecords(count, distinct, seed++);
            EXPECT_TRUE(SameRecords(Sorted(input), StableReference(input)))
                << count << " records, " << distinct << " distinct times";
        }
}

TEST(SortMIDIEventsTest, SortedAndReversedInputsComeOutAscending)
{
    for (std::size_t count : {2u, 7u, 8u, 64u, 300u, 1024u, 5000u})
    {
        std::vector<CMIDIEvent> ascending;
        // Integer division gives groups of three equal times: 0, 0, 0, 1, 1, 1 and so on.
        for (std::size_t i = 0; i < count; ++i)
            ascending.push_back(MakeRecord(static_cast<double>(i / 3), static_cast<std::uint32_t>(i)));
        EXPECT_TRUE(SameRecords(Sorted(ascending), ascending)) << count;

        std::vector<CMIDIEvent> descending(ascending.rbegin(), ascending.rend());
        // Ties now stand in reverse position order and must stay so: for 7 records the positions
        // go from 6, 5, 4, 3, 2, 1, 0 to 2, 1, 0, 5, 4, 3, 6. The ascending array is therefore not
        // the expected result.
        EXPECT_TRUE(SameRecords(Sorted(descending), StableReference(descending))) << count;
    }
}

TEST(SortMIDIEventsTest, TinyArrays)
{
    std::vector<CMIDIEvent> one = {MakeRecord(5.0, 0)};
    EXPECT_TRUE(SameRecords(Sorted(one), one));

    std::vector<CMIDIEvent> tied = {MakeRecord(2.0, 0), MakeRecord(2.0, 1)};
    EXPECT_TRUE(SameRecords(Sorted(tied), tied));

    std::vector<CMIDIEvent> swapped = {MakeRecord(2.0, 0), MakeRecord(1.5, 1)};
    EXPECT_TRUE(SameRecords(Sorted(swapped), {swapped[1], swapped[0]}));

    std::vector<CMIDIEvent> three = {MakeRecord(3.0, 0), MakeRecord(1.0, 1), MakeRecord(1.0, 2)};
    EXPECT_TRUE(SameRecords(Sorted(three), {three[1], three[2], three[0]}));
}

TEST(SortMIDIEventsTest, NullArrayOrNonPositiveCountIsIgnored)
{
    SortMIDIEvents(nullptr, 10);
    std::vector<CMIDIEvent> events = {MakeRecord(2.0, 0), MakeRecord(1.0, 1)};
    const std::vector<CMIDIEvent> before = events;
    SortMIDIEvents(events.data(), 0);
    SortMIDIEvents(events.data(), -3);
    EXPECT_TRUE(SameRecords(events, before));
}

TEST(SortMIDIEventsTest, SortsOnlyTheGivenCount)
{
    std::vector<CMIDIEvent> events = RandomRecords(100, 0, 42);
    const std::vector<CMIDIEvent> before = events;
    // The last 40 records must stay where they were, even those with times earlier than some of
    // the first 60.
    SortMIDIEvents(events.data(), 60);
    std::vector<CMIDIEvent> expected(before.begin(), before.begin() + 60);
    expected = StableReference(expected);
    expected.insert(expected.end(), before.begin() + 60, before.end());
    EXPECT_TRUE(SameRecords(events, expected));
}

TEST(SortMIDIEventsTest, TimeLessComparesTimesOnly)
{
    CMIDIEvent a = MakeRecord(1.0, 7);
    CMIDIEvent b = MakeRecord(1.0, 9);
    // Bytes and sizes differ (positions 7 and 9 give sizes 2 and 4), yet neither is less, which
    // makes the two a tie for the sort.
    EXPECT_FALSE(MIDIEventTimeLess(a, b));
    EXPECT_FALSE(MIDIEventTimeLess(b, a));
    b.SetTime(1.000001);
    EXPECT_TRUE(MIDIEventTimeLess(a, b));
    EXPECT_FALSE(MIDIEventTimeLess(b, a));
}
