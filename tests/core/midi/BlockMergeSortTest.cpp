/*
 * Compares a block merge sort and its small sorting networks with std::stable_sort, and checks the
 * iterator that splits an array into merge ranges. Values carry a key, which alone decides the
 * order, and their input position, which takes part in equality; so a comparison fails if equal
 * keys change places. Inputs are exhaustive over three keys for the networks and generated for the
 * full sort, which runs with several cache sizes.
 */
#include "core/midi/detail/BlockMergeSort.h"
#include "core/midi/detail/SortingNetworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Morvo::Audio::MIDI::detail;

namespace
{
struct Keyed
{
    int key;
    int position;
    bool operator==(const Keyed&) const = default;
};

struct KeyLess
{
    bool operator()(const Keyed& a, const Keyed& b) const { return a.key < b.key; }
};

// A distinct of 0 asks for as many different keys as there are values, shuffled; otherwise keys
// are drawn from 0 to distinct - 1 and may repeat.
std::vector<Keyed> RandomKeys(std::size_t count, int distinct, std::mt19937& random)
{
    std::vector<Keyed> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = {distinct > 0 ? static_cast<int>(random() % distinct) : static_cast<int>(i),
                     static_cast<int>(i)};
    if (distinct == 0)
        std::shuffle(values.begin(), values.end(), random);
    // The shuffle moved whole values, so positions must be numbered again; left alone they would
    // record the order before the shuffle.
    for (std::size_t i = 0; i < count; ++i)
        values[i].position = static_cast<int>(i);
    return values;
}

template <std::size_t CacheSize>
void ExpectStableAgainstReference(std::vector<Keyed> values, const char* what)
{
    std::vector<Keyed> expected = values;
    std::stable_sort(expected.begin(), expected.end(), KeyLess());
    BlockMergeSort<CacheSize>(values.data(), values.data() + values.size(), KeyLess());
    EXPECT_EQ(values, expected) << "cache " << CacheSize << ", " << values.size() << " values, " << what;
}

// The vector is copied for each cache size, so a sort never receives the output of the one before.
template <std::size_t... CacheSizes>
void ExpectStableWithCaches(const std::vector<Keyed>& values, const char* what)
{
    (ExpectStableAgainstReference<CacheSizes>(values, what), ...);
}

// Few keys in one half, all distinct in the other: the internal buffers
// come from one side of a merge only.
std::vector<Keyed> LopsidedKeys(std::size_t count, bool distinctFirst)
{
    std::vector<Keyed> values(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // With count 8 and distinctFirst true, the keys are 8, 7, 6, 5 and then 1, 2, 0, 1; with
        // false, the first half gets i % 3 and the second the falling keys.
        const bool distinct = (i < count / 2) == distinctFirst;
        values[i] = {distinct ? static_cast<int>(count - i) : static_cast<int>(i % 3), static_cast<int>(i)};
    }
    return values;
}
} // namespace

TEST(BlockMergeSortTest, NetworksSortEveryInputStably)
{
    // Every input over three keys covers each tie pattern the networks meet.
    for (std::size_t length = 4; length <= 8; ++length)
    {
        std::size_t combinations = 1;
        for (std::size_t i = 0; i < length; ++i)
            combinations *= 3;
        for (std::size_t code = 0; code < combinations; ++code)
        {
            std::vector<Keyed> values(length);
            std::size_t rest = code;
            // The base-3 digits of code, lowest first, become the keys: at length 4, code 5 gives
            // 2, 1, 0, 0. Codes run to 3^length - 1, so length 8 takes 6561 inputs.
            for (std::size_t i = 0; i < length; ++i, rest /= 3)
                values[i] = {static_cast<int>(rest % 3), static_cast<int>(i)};
            std::vector<Keyed> expected = values;
            std::stable_sort(expected.begin(), expected.end(), KeyLess());
            KeyLess less;
            SortByNetwork(values.data(), length, less);
            ASSERT_EQ(values, expected) << length << " values, input code " << code;
        }
    }
}

TEST(BlockMergeSortTest, LevelRangesCoverTheArrayAndDifferByAtMostOne)
{
    for (std::size_t count : {4u, 7u, 8u, 15u, 63u, 100u, 1000u, 1023u, 4097u})
    {
        MergeLevelIterator levels(count, 4);
        do
        {
            std::size_t expectedStart = 0, shortest = count, longest = 0;
            levels.Begin();
            while (!levels.Finished())
            {
                const SortRange range = levels.NextRange();
                // A range must start where the last one ended; together with the end check after
                // the loop, this rules out gaps and overlaps.
                ASSERT_EQ(range.start, expectedStart);
                expectedStart = range.end;
                shortest = std::min(shortest, range.Length());
                longest = std::max(longest, range.Length());
            }
            EXPECT_EQ(expectedStart, count);
            EXPECT_LE(longest - shortest, 1u) << count;
            // Length() must give the shorter of the two lengths a level may contain.
            EXPECT_EQ(shortest, levels.Length()) << count;
        } while (levels.NextLevel());
    }
}

// Small caches reach, with small arrays, the in-place paths that the MIDI
// sort's 512-record cache reaches only with huge ones: the second internal
// buffer, buffers searched separately, too few distinct values for a full
// buffer, and the merge without any room.
TEST(BlockMergeSortTest, StaysStableWithAnyCacheSize)
{
    // The generator is shared by the cases, so changing a count or the order of cases changes the
    // keys of later ones.
    std::mt19937 random(20240611);
    const std::size_t counts[] = {8, 9, 17, 33, 100, 257, 1000, 1024, 4099};
    const int distinctCounts[] = {1, 2, 5, 30, 300, 0};
    for (std::size_t count : counts)
    {
        for (int distinct : distinctCounts)
            ExpectStableWithCaches<1, 2, 5, 16, 64>(RandomKeys(count, distinct, random), "random");
        ExpectStableWithCaches<1, 2, 5, 16, 64>(LopsidedKeys(count, true), "distinct, then few keys");
        ExpectStableWithCaches<1, 2, 5, 16, 64>(LopsidedKeys(count, false), "few keys, then distinct");
    }
}
