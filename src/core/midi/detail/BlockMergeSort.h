#pragma once

#include "core/midi/detail/MergeLevelIterator.h"
#include "core/midi/detail/SortingNetworks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

namespace Morvo::Audio::MIDI::detail
{

// Stable, in-place block merge sort with a fixed cache on the stack and no
// heap use. `less` is a strict weak order; among elements that are not less
// than one another the input order is kept. Elements are moved only by copy
// construction, assignment and std::swap.
//
// Bottom-up: the first level (ranges of 4 to 8 elements) is sorted by
// stable sorting networks; the levels above merge through the cache while
// the ranges fit into it, and otherwise merge blocks in place, using runs of
// distinct values pulled out of the data as internal buffers.
template <std::size_t CacheSize, class T, class Less>
void BlockMergeSort(T* first, T* last, Less less);

template <class T, class Less>
class BlockMerger
{
public:
    BlockMerger(T* array, std::size_t count, Less& less, T* cache, std::size_t cacheSize)
        : a(array), m_count(count), m_less(less), m_cache(cache), m_cacheSize(cacheSize)
    {
    }

    // Merges every level above the one `levels` stands on, whose ranges must
    // already be sorted.
    void MergeLevels(MergeLevelIterator& levels)
    {
        while (true)
        {
            const std::size_t length = levels.Length();
            if (length < m_cacheSize)
            {
                if ((length + 1) * 4 <= m_cacheSize && length * 4 <= m_count)
                {
                    MergeFoursThroughCache(levels);
                    levels.NextLevel(); // two levels were merged at once
                }
                else
                    MergePairsThroughCache(levels);
            }
            else
                MergeLevelInPlace(levels);

            if (!levels.NextLevel())
                break;
        }
    }

private:
    // Where the distinct values of one internal buffer come from (`from`: the
    // last one found) and go to (`to`: the start of an A range or the end of
    // a B range), and the A + B pair they belong to. from == to: none.
    struct Pull
    {
        std::size_t from = 0;
        std::size_t to = 0;
        std::size_t count = 0;
        SortRange range;
    };

    struct InternalBuffers
    {
        SortRange first;  // tags the A blocks; stays in order
        SortRange second; // swap space for merges; comes back jumbled
        Pull pulls[2];
    };

    bool IsLess(const T& x, const T& y) { return m_less(x, y); }

    // --- moves -----------------------------------------------------------

    void BlockSwap(std::size_t first, std::size_t second, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            std::swap(a[first + i], a[second + i]);
    }

    // Moves the first `amount` elements of `range` behind the rest, following
    // gcd(length, amount) cycles.
    void Rotate(std::size_t amount, SortRange range)
    {
        const std::size_t length = range.Length();
        if (amount == 0 || amount >= length)
            return;
        T* base = a + range.start;
        const std::size_t cycles = std::gcd(length, amount);
        for (std::size_t cycle = 0; cycle < cycles; ++cycle)
        {
            T held = base[cycle];
            std::size_t hole = cycle;
            while (true)
            {
                std::size_t next = hole + amount;
                if (next >= length)
                    next -= length;
                if (next == cycle)
                    break;
                base[hole] = base[next];
                hole = next;
            }
            base[hole] = held;
        }
    }

    void CopyToCache(SortRange range, std::size_t cacheIndex)
    {
        std::copy(a + range.start, a + range.end, m_cache + cacheIndex);
    }

    void InsertionSort(SortRange range)
    {
        for (std::size_t i = range.start + 1; i < range.end; ++i)
        {
            T held = a[i];
            std::size_t j = i;
            for (; j > range.start && IsLess(held, a[j - 1]); --j)
                a[j] = a[j - 1];
            a[j] = held;
        }
    }

    // --- searches ----------------------------------------------------------

    // First element of `range` that is not less than `value`.
    std::size_t LowerBound(const T& value, SortRange range)
    {
        std::size_t low = range.start, high = range.end;
        while (low < high)
        {
            const std::size_t mid = low + (high - low) / 2;
            if (IsLess(a[mid], value))
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    }

    // First element of `range` that `value` is less than.
    std::size_t UpperBound(const T& value, SortRange range)
    {
        std::size_t low = range.start, high = range.end;
        while (low < high)
        {
            const std::size_t mid = low + (high - low) / 2;
            if (IsLess(value, a[mid]))
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    }

    // Galloping forms of the bounds, stepping range length / `unique`
    // elements at a time from one end before the binary search: cheap when
    // the answer lies near that end.
    static std::size_t GallopStep(SortRange range, std::size_t unique)
    {
        return std::max<std::size_t>(range.Length() / unique, 1);
    }

    std::size_t LowerBoundForward(const T& value, SortRange range, std::size_t unique)
    {
        if (range.Length() == 0)
            return range.start;
        const std::size_t skip = GallopStep(range, unique);
        std::size_t index = range.start + skip;
        for (; IsLess(a[index - 1], value); index += skip)
            if (index >= range.end - skip)
                return LowerBound(value, {index, range.end});
        return LowerBound(value, {index - skip, index});
    }

    std::size_t UpperBoundForward(const T& value, SortRange range, std::size_t unique)
    {
        if (range.Length() == 0)
            return range.start;
        const std::size_t skip = GallopStep(range, unique);
        std::size_t index = range.start + skip;
        for (; !IsLess(value, a[index - 1]); index += skip)
            if (index >= range.end - skip)
                return UpperBound(value, {index, range.end});
        return UpperBound(value, {index - skip, index});
    }

    std::size_t LowerBoundBackward(const T& value, SortRange range, std::size_t unique)
    {
        if (range.Length() == 0)
            return range.start;
        const std::size_t skip = GallopStep(range, unique);
        std::size_t index = range.end - skip;
        for (; index > range.start && !IsLess(a[index - 1], value); index -= skip)
            if (index < range.start + skip)
                return LowerBound(value, {range.start, index});
        return LowerBound(value, {index, index + skip});
    }

    std::size_t UpperBoundBackward(const T& value, SortRange range, std::size_t unique)
    {
        if (range.Length() == 0)
            return range.start;
        const std::size_t skip = GallopStep(range, unique);
        std::size_t index = range.end - skip;
        for (; index > range.start && IsLess(value, a[index - 1]); index -= skip)
            if (index < range.start + skip)
                return UpperBound(value, {range.start, index});
        return UpperBound(value, {index, index + skip});
    }

    // --- merges --------------------------------------------------------------

    // Merges two sorted runs into `into`, which overlaps neither. On ties the
    // element of `first` goes first.
    void MergeInto(const T* first, std::size_t firstCount, const T* second, std::size_t secondCount, T* into)
    {
        const T* firstEnd = first + firstCount;
        const T* secondEnd = second + secondCount;
        while (first != firstEnd && second != secondEnd)
        {
            if (!IsLess(*second, *first))
                *into++ = *first++;
            else
                *into++ = *second++;
        }
        into = std::copy(first, firstEnd, into);
        std::copy(second, secondEnd, into);
    }

    // A's elements wait at the start of the cache; A's place in the array
    // may hold anything.
    void MergeFromCache(SortRange A, SortRange B)
    {
        const T* from = m_cache;
        const T* fromEnd = m_cache + A.Length();
        std::size_t next = B.start;
        std::size_t insert = A.start;
        while (from != fromEnd && next != B.end)
        {
            if (!IsLess(a[next], *from))
                a[insert++] = *from++;
            else
                a[insert++] = a[next++];
        }
        // A remainder of B is already where it belongs.
        std::copy(from, fromEnd, a + insert);
    }

    // A's elements wait at the start of `buffer`, A's place holds the
    // buffer's elements; they are swapped back, so the buffer keeps its
    // elements in some order.
    void MergeThroughBuffer(SortRange A, SortRange B, SortRange buffer)
    {
        std::size_t fromA = 0, fromB = 0, insert = 0;
        if (A.Length() > 0 && B.Length() > 0)
        {
            while (true)
            {
                if (!IsLess(a[B.start + fromB], a[buffer.start + fromA]))
                {
                    std::swap(a[A.start + insert++], a[buffer.start + fromA++]);
                    if (fromA >= A.Length())
                        break;
                }
                else
                {
                    std::swap(a[A.start + insert++], a[B.start + fromB++]);
                    if (fromB >= B.Length())
                        break;
                }
            }
        }
        BlockSwap(buffer.start + fromA, A.start + insert, A.Length() - fromA);
    }

    // Without any room: binary search and rotation.
    void MergeInPlace(SortRange A, SortRange B)
    {
        if (A.Length() == 0 || B.Length() == 0)
            return;
        while (true)
        {
            // Everything of B before `mid` goes in front of all of A.
            const std::size_t mid = LowerBound(a[A.start], B);
            const std::size_t amount = mid - A.end;
            Rotate(A.Length(), {A.start, mid});
            if (mid == B.end)
                break;
            B.start = mid;
            A = {A.start + amount, B.start};
            // A's first element and its equals are now final.
            A.start = UpperBound(a[A.start], A);
            if (A.Length() == 0)
                break;
        }
    }

    // --- levels merged through the cache --------------------------------------

    // Merges or copies the pair (A, B) into the cache at `cacheIndex`.
    void PairIntoCache(SortRange A, SortRange B, std::size_t cacheIndex)
    {
        if (IsLess(a[B.end - 1], a[A.start]))
        {
            CopyToCache(B, cacheIndex);
            CopyToCache(A, cacheIndex + B.Length());
        }
        else if (IsLess(a[B.start], a[A.end - 1]))
            MergeInto(a + A.start, A.Length(), a + B.start, B.Length(), m_cache + cacheIndex);
        else
        {
            CopyToCache(A, cacheIndex);
            CopyToCache(B, cacheIndex + A.Length());
        }
    }

    void MergeFoursThroughCache(MergeLevelIterator& levels)
    {
        levels.Begin();
        while (!levels.Finished())
        {
            const SortRange A1 = levels.NextRange();
            const SortRange B1 = levels.NextRange();
            const SortRange A2 = levels.NextRange();
            const SortRange B2 = levels.NextRange();

            if (IsLess(a[B1.end - 1], a[A1.start]))
            {
                CopyToCache(B1, 0);
                CopyToCache(A1, B1.Length());
            }
            else if (IsLess(a[B1.start], a[A1.end - 1]))
                MergeInto(a + A1.start, A1.Length(), a + B1.start, B1.Length(), m_cache);
            else
            {
                if (!IsLess(a[B2.start], a[A2.end - 1]) && !IsLess(a[A2.start], a[B1.end - 1]))
                    continue; // all four already in order
                CopyToCache(A1, 0);
                CopyToCache(B1, A1.Length());
            }
            const std::size_t firstHalf = B1.end - A1.start;
            PairIntoCache(A2, B2, firstHalf);
            const std::size_t secondHalf = B2.end - A2.start;

            const T* A3 = m_cache;
            const T* B3 = m_cache + firstHalf;
            T* into = a + A1.start;
            if (IsLess(B3[secondHalf - 1], A3[0]))
            {
                std::copy(B3, B3 + secondHalf, into);
                std::copy(A3, A3 + firstHalf, into + secondHalf);
            }
            else if (IsLess(B3[0], A3[firstHalf - 1]))
                MergeInto(A3, firstHalf, B3, secondHalf, into);
            else
                std::copy(m_cache, m_cache + firstHalf + secondHalf, into);
        }
    }

    void MergePairsThroughCache(MergeLevelIterator& levels)
    {
        levels.Begin();
        while (!levels.Finished())
        {
            const SortRange A = levels.NextRange();
            const SortRange B = levels.NextRange();
            if (IsLess(a[B.end - 1], a[A.start]))
                Rotate(A.Length(), {A.start, B.end});
            else if (IsLess(a[B.start], a[A.end - 1]))
            {
                CopyToCache(A, 0);
                MergeFromCache(A, B);
            }
        }
    }

    // --- levels merged in place --------------------------------------------------

    void MergeLevelInPlace(MergeLevelIterator& levels)
    {
        const std::size_t length = levels.Length();
        std::size_t blockSize = static_cast<std::size_t>(std::sqrt(static_cast<double>(length)));
        std::size_t bufferSize = length / blockSize + 1;

        InternalBuffers buffers = FindBuffers(levels, blockSize, bufferSize);
        for (Pull& pull : buffers.pulls)
            PullOut(pull);

        // Fewer distinct values than hoped for mean fewer, larger blocks.
        bufferSize = buffers.first.Length();
        blockSize = length / bufferSize + 1;

        levels.Begin();
        while (!levels.Finished())
        {
            SortRange A = levels.NextRange();
            SortRange B = levels.NextRange();
            if (!LeaveOutBuffers(buffers, A, B))
                continue;
            if (IsLess(a[B.end - 1], a[A.start]))
                Rotate(A.Length(), {A.start, B.end});
            else if (IsLess(a[A.end], a[A.end - 1]))
                MergeBlocks(A, B, blockSize, buffers);
        }

        InsertionSort(buffers.second);
        for (const Pull& pull : buffers.pulls)
            PutBack(pull);
    }

    // Looks for runs of distinct values: 2 * bufferSize in one range for both
    // buffers, or bufferSize for the first buffer and again for the second;
    // only bufferSize when every A block fits into the cache, as the second
    // buffer is not needed then. Without enough, the largest run found
    // becomes the first buffer and there is no second.
    InternalBuffers FindBuffers(MergeLevelIterator& levels, std::size_t blockSize, std::size_t bufferSize)
    {
        InternalBuffers buffers;
        std::size_t pullIndex = 0;
        std::size_t find = bufferSize + bufferSize;
        bool findSeparately = false;
        if (blockSize <= m_cacheSize)
            find = bufferSize;
        else if (find > levels.Length())
        {
            find = bufferSize;
            findSeparately = true;
        }

        auto record = [&](std::size_t index, std::size_t to, std::size_t count, SortRange pair)
        {
            buffers.pulls[pullIndex] = {index, to, count, pair};
        };

        levels.Begin();
        while (!levels.Finished())
        {
            const SortRange A = levels.NextRange();
            const SortRange B = levels.NextRange();
            const SortRange pair(A.start, B.end);

            // Distinct values from the start of A, to be pulled to its start.
            std::size_t last = A.start;
            std::size_t count = 1;
            for (; count < find; ++count)
            {
                const std::size_t index = UpperBoundForward(a[last], {last + 1, A.end}, find - count);
                if (index == A.end)
                    break;
                last = index;
            }
            if (count >= bufferSize)
            {
                record(last, A.start, count, pair);
                pullIndex = 1;
                if (count == bufferSize + bufferSize)
                {
                    buffers.first = {A.start, A.start + bufferSize};
                    buffers.second = {A.start + bufferSize, A.start + count};
                    break;
                }
                if (find == bufferSize + bufferSize)
                {
                    buffers.first = {A.start, A.start + count};
                    find = bufferSize;
                }
                else if (blockSize <= m_cacheSize)
                {
                    buffers.first = {A.start, A.start + count};
                    break;
                }
                else if (findSeparately)
                {
                    buffers.first = {A.start, A.start + count};
                    findSeparately = false;
                }
                else
                {
                    buffers.second = {A.start, A.start + count};
                    break;
                }
            }
            else if (pullIndex == 0 && count > buffers.first.Length())
            {
                buffers.first = {A.start, A.start + count};
                record(last, A.start, count, pair);
            }

            // Distinct values from the end of B, to be pulled to its end.
            last = B.end - 1;
            count = 1;
            for (; count < find; ++count)
            {
                const std::size_t index = LowerBoundBackward(a[last], {B.start, last}, find - count);
                if (index == B.start)
                    break;
                last = index - 1;
            }
            if (count >= bufferSize)
            {
                record(last, B.end, count, pair);
                pullIndex = 1;
                if (count == bufferSize + bufferSize)
                {
                    buffers.first = {B.end - count, B.end - bufferSize};
                    buffers.second = {B.end - bufferSize, B.end};
                    break;
                }
                if (find == bufferSize + bufferSize)
                {
                    buffers.first = {B.end - count, B.end};
                    find = bufferSize;
                }
                else if (blockSize <= m_cacheSize)
                {
                    buffers.first = {B.end - count, B.end};
                    break;
                }
                else if (findSeparately)
                {
                    buffers.first = {B.end - count, B.end};
                    findSeparately = false;
                }
                else
                {
                    // The first buffer, pulled to the start of this A, must
                    // not be put back into the second one.
                    if (buffers.pulls[0].range.start == A.start)
                        buffers.pulls[0].range.end -= buffers.pulls[1].count;
                    buffers.second = {B.end - count, B.end};
                    break;
                }
            }
            else if (pullIndex == 0 && count > buffers.first.Length())
            {
                buffers.first = {B.end - count, B.end};
                record(last, B.end, count, pair);
            }
        }
        return buffers;
    }

    // Gathers the first (A side) or last (B side) element of each distinct
    // value at the pull's target, keeping everything else in order.
    void PullOut(Pull& pull)
    {
        const std::size_t length = pull.count;
        if (pull.to < pull.from)
        {
            std::size_t index = pull.from;
            for (std::size_t count = 1; count < length; ++count)
            {
                index = LowerBoundBackward(a[index - 1], {pull.to, pull.from - (count - 1)}, length - count);
                const SortRange range(index + 1, pull.from + 1);
                Rotate(range.Length() - count, range);
                pull.from = index + count;
            }
        }
        else if (pull.to > pull.from)
        {
            std::size_t index = pull.from + 1;
            for (std::size_t count = 1; count < length; ++count)
            {
                index = UpperBoundForward(a[index], {index, pull.to}, length - count);
                const SortRange range(pull.from, index - 1);
                Rotate(count, range);
                pull.from = index - 1 - count;
            }
        }
    }

    // Moves each buffer element back behind (A side) or in front of (B side)
    // its equals.
    void PutBack(const Pull& pull)
    {
        std::size_t unique = pull.count * 2;
        if (pull.from > pull.to)
        {
            SortRange buffer(pull.range.start, pull.range.start + pull.count);
            while (buffer.Length() > 0)
            {
                const std::size_t index =
                    LowerBoundForward(a[buffer.start], {buffer.end, pull.range.end}, unique);
                const std::size_t amount = index - buffer.end;
                Rotate(buffer.Length(), {buffer.start, index});
                buffer.start += amount + 1;
                buffer.end += amount;
                unique -= 2;
            }
        }
        else if (pull.from < pull.to)
        {
            SortRange buffer(pull.range.end - pull.count, pull.range.end);
            while (buffer.Length() > 0)
            {
                const std::size_t index =
                    UpperBoundBackward(a[buffer.end - 1], {pull.range.start, buffer.start}, unique);
                const std::size_t amount = buffer.start - index;
                Rotate(amount, {index, buffer.end});
                buffer.start -= amount;
                buffer.end -= amount + 1;
                unique -= 2;
            }
        }
    }

    // Shrinks A and B by the buffers pulled out of them; false when nothing
    // is left to merge.
    static bool LeaveOutBuffers(const InternalBuffers& buffers, SortRange& A, SortRange& B)
    {
        const std::size_t start = A.start;
        for (const Pull& pull : buffers.pulls)
        {
            if (start != pull.range.start)
                continue;
            if (pull.from > pull.to)
            {
                A.start += pull.count;
                if (A.Length() == 0)
                    return false;
            }
            else if (pull.from < pull.to)
            {
                B.end -= pull.count;
                if (B.Length() == 0)
                    return false;
            }
        }
        return true;
    }

    // Merges the last dropped A block with the B elements behind it, through
    // whatever holds its elements.
    void MergeDroppedBlock(SortRange lastA, SortRange B, const SortRange& buffer2)
    {
        if (lastA.Length() <= m_cacheSize)
            MergeFromCache(lastA, B);
        else if (buffer2.Length() > 0)
            MergeThroughBuffer(lastA, B, buffer2);
        else
            MergeInPlace(lastA, B);
    }

    // Rolls A's blocks, tagged by the first buffer's elements, through B's
    // blocks and drops each A block behind where it belongs, merging it with
    // the B elements that follow it.
    void MergeBlocks(SortRange A, SortRange B, std::size_t blockSize, const InternalBuffers& buffers)
    {
        const SortRange& buffer1 = buffers.first;
        const SortRange& buffer2 = buffers.second;

        SortRange blockA = A;
        const SortRange firstA(A.start, A.start + blockA.Length() % blockSize);

        // The tag's first element is parked in the first buffer.
        for (std::size_t tag = buffer1.start, index = firstA.end; index < blockA.end;
             ++tag, index += blockSize)
            std::swap(a[tag], a[index]);

        SortRange lastA = firstA;
        SortRange lastB(0, 0);
        SortRange blockB(B.start, B.start + std::min(blockSize, B.Length()));
        blockA.start += firstA.Length();
        std::size_t tag = buffer1.start;

        if (lastA.Length() <= m_cacheSize)
            CopyToCache(lastA, 0);
        else if (buffer2.Length() > 0)
            BlockSwap(lastA.start, buffer2.start, lastA.Length());

        while (blockA.Length() > 0)
        {
            if ((lastB.Length() > 0 && !IsLess(a[lastB.end - 1], a[tag])) || blockB.Length() == 0)
            {
                // Drop the A block with the smallest tag behind.
                const std::size_t bSplit = LowerBound(a[tag], lastB);
                const std::size_t bRemaining = lastB.end - bSplit;

                std::size_t minA = blockA.start;
                for (std::size_t findA = minA + blockSize; findA < blockA.end; findA += blockSize)
                    if (IsLess(a[findA], a[minA]))
                        minA = findA;
                BlockSwap(blockA.start, minA, blockSize);

                std::swap(a[blockA.start], a[tag]);
                ++tag;

                MergeDroppedBlock(lastA, {lastA.end, bSplit}, buffer2);

                if (buffer2.Length() > 0 || blockSize <= m_cacheSize)
                {
                    // With the block's elements saved, its place is free and
                    // the rest of B moves by a swap instead of a rotation.
                    if (blockSize <= m_cacheSize)
                        CopyToCache({blockA.start, blockA.start + blockSize}, 0);
                    else
                        BlockSwap(blockA.start, buffer2.start, blockSize);
                    BlockSwap(bSplit, blockA.start + blockSize - bRemaining, bRemaining);
                }
                else
                    Rotate(blockA.start - bSplit, {bSplit, blockA.start + blockSize});

                lastA = {blockA.start - bRemaining, blockA.start - bRemaining + blockSize};
                lastB = {lastA.end, lastA.end + bRemaining};
                blockA.start += blockSize;
            }
            else if (blockB.Length() < blockSize)
            {
                // The short last B block goes in front of the A blocks.
                Rotate(blockB.start - blockA.start, {blockA.start, blockB.end});
                lastB = {blockA.start, blockA.start + blockB.Length()};
                blockA.start += blockB.Length();
                blockA.end += blockB.Length();
                blockB.end = blockB.start;
            }
            else
            {
                // Roll the first A block behind the next B block.
                BlockSwap(blockA.start, blockB.start, blockSize);
                lastB = {blockA.start, blockA.start + blockSize};
                blockA.start += blockSize;
                blockA.end += blockSize;
                blockB.start += blockSize;
                if (B.end - blockB.end < blockSize)
                    blockB.end = B.end;
                else
                    blockB.end += blockSize;
            }
        }

        MergeDroppedBlock(lastA, {lastA.end, B.end}, buffer2);
    }

    T* a; // the array being sorted (short: it is on almost every line)
    std::size_t m_count;
    Less& m_less;
    T* m_cache;
    std::size_t m_cacheSize;
};

template <std::size_t CacheSize, class T, class Less>
void BlockMergeSort(T* first, T* last, Less less)
{
    static_assert(CacheSize > 0, "the cache needs room for one element at least");
    const std::size_t count = static_cast<std::size_t>(last - first);
    if (count < 4)
    {
        if (count >= 2 && less(first[1], first[0]))
            std::swap(first[0], first[1]);
        if (count == 3 && less(first[2], first[1]))
        {
            std::swap(first[1], first[2]);
            if (less(first[1], first[0]))
                std::swap(first[0], first[1]);
        }
        return;
    }

    MergeLevelIterator levels(count, 4);
    levels.Begin();
    while (!levels.Finished())
    {
        const SortRange range = levels.NextRange();
        SortByNetwork(first + range.start, range.Length(), less);
    }
    if (count < 8)
        return;

    T cache[CacheSize];
    BlockMerger<T, Less>(first, count, less, cache, CacheSize).MergeLevels(levels);
}

} // namespace Morvo::Audio::MIDI::detail
