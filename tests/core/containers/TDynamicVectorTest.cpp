/*
 * Checks how a growable array changes its count, capacity and storage, and what it leaves behind
 * when growing fails. The copying vector and the TNC variant, which drops its elements on
 * reallocation, go through similar steps. CountedElement tracks live objects and assignments in
 * static counters, so tests using it reset them first and expect zero live once an inner scope has
 * destroyed the vectors. A storage pointer taken before a call shows whether the call reallocated.
 */
#include "core/containers/TDynamicVector.h"

#include "CountedElement.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <stdexcept>

using namespace Morvo::Core;

namespace
{
using IntVector = TDynamicVector<int>;
using CountedVector = TDynamicVector<CountedElement>;
using CountedNCVector = TNCDynamicVector<CountedElement>;

// Writes i + 1, so no filled slot holds 0 and a kept element can be told from a default one.
template <class TVector>
void FillWithIndexes(TVector& vector)
{
    for (int i = 0; i < vector.GetCount(); ++i)
        vector[i] = i + 1;
}

// 2^20 of these pass the 32-bit byte limit, so growing to that count fails
// before any memory is touched.
struct Page
{
    int value = 0;
    char bytes[4092] = {};
};
// With a 4-byte int a Page takes 4096 bytes, so 2^20 of them need 2^32 bytes, one more than the
// largest 32-bit value.
constexpr int kUnallocatablePages = 1 << 20;

// Assignment fails while armed.
struct FragileElement
{
    // Shared by all instances, so one switch makes assignment to any element throw, before its
    // value changes.
    static inline bool armed = false;
    int value = 0;
    FragileElement& operator=(const FragileElement& other)
    {
        if (armed)
            throw std::runtime_error("copy failed");
        value = other.value;
        return *this;
    }
};

// Expects two pages with the second set to 7; the equal pointer shows that the block was not
// replaced.
template <class TVector>
void ExpectTwoPagesAt(const TVector& vector, const Page* storage)
{
    EXPECT_EQ(vector.GetCount(), 2);
    EXPECT_EQ(vector.GetCapacity(), 2);
    EXPECT_EQ(vector.GetData(), storage);
    EXPECT_EQ(vector[1].value, 7);
}
} // namespace

TEST(TDynamicVectorTest, ShrinkToZeroReleasesStorageOnlyWhenTwoBelowCapacity)
{
    // Going from capacity 1 to 0 is a drop of one, so the block stays although shrinking is
    // allowed; 2 to 0 is a drop of two and frees it.
    IntVector one(1);
    one.SetCount(0, true);
    EXPECT_EQ(one.GetCapacity(), 1);
    EXPECT_NE(one.GetData(), nullptr);

    IntVector two(2);
    two.SetCount(0, true);
    EXPECT_EQ(two.GetCount(), 0);
    EXPECT_EQ(two.GetCapacity(), 0);
    EXPECT_EQ(two.GetData(), nullptr);
}

TEST(TDynamicVectorTest, SmallerCountWithoutShrinkKeepsStorageAndValues)
{
    IntVector vector(5);
    FillWithIndexes(vector);
    const int* storage = vector.GetData();

    vector.SetCount(2, false);
    EXPECT_EQ(vector.GetCount(), 2);
    EXPECT_EQ(vector.GetCapacity(), 5);
    EXPECT_EQ(vector.GetData(), storage);

    // Slots re-exposed without reallocation keep what they held.
    vector.SetCount(5, false);
    EXPECT_EQ(vector.GetData(), storage);
    EXPECT_EQ(vector[4], 5);

    vector.SetCount(4, true); // not two below: no reallocation
    EXPECT_EQ(vector.GetData(), storage);
    // The capacity is still 5, so 2 is far enough below it to reallocate, and the first two values
    // move along.
    vector.SetCount(2, true);
    EXPECT_EQ(vector.GetCapacity(), 2);
    EXPECT_EQ(vector[0], 1);
    EXPECT_EQ(vector[1], 2);
}

TEST(TDynamicVectorTest, CopyingVectorKeepsElementsAcrossReallocation)
{
    CountedElement::ResetCounters();
    {
        CountedVector vector(3);
        FillWithIndexes(vector);
        // Cleared after filling, so that only the assignments made by SetCount are counted.
        CountedElement::assigned = 0;

        vector.SetCount(10, false);
        EXPECT_EQ(vector.GetCapacity(), 10);
        EXPECT_EQ(CountedElement::assigned, 3); // kept elements copied by assignment
        EXPECT_EQ(vector[0].value, 1);
        EXPECT_EQ(vector[2].value, 3);
        EXPECT_EQ(vector[3].value, 0); // new slots are default elements
        // The three old elements are destroyed after the copy, which leaves 10 live and not 13.
        EXPECT_EQ(CountedElement::live, 10);

        // Shrinking keeps the first min(new capacity, old count).
        vector.SetCount(2, true);
        EXPECT_EQ(vector.GetCapacity(), 2);
        EXPECT_EQ(vector[1].value, 2);
        EXPECT_EQ(CountedElement::live, 2);
    }
    EXPECT_EQ(CountedElement::live, 0);
}

TEST(TDynamicVectorTest, NonCopyingVectorDropsElementsOnReallocation)
{
    CountedElement::ResetCounters();
    {
        CountedNCVector vector(3);
        FillWithIndexes(vector);
        CountedElement::assigned = 0;

        // 4 exceeds the capacity of 3, so a new block of default elements replaces the old one and
        // even the first three slots read 0.
        vector.SetCount(4, false);
        EXPECT_EQ(CountedElement::assigned, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(vector[i].value, 0) << i;
        EXPECT_EQ(CountedElement::live, 4);
    }
    EXPECT_EQ(CountedElement::live, 0);
}

TEST(TDynamicVectorTest, CopyConstructionAndAssignmentCopyElements)
{
    CountedElement::ResetCounters();
    {
        CountedVector source(4);
        FillWithIndexes(source);
        // Leaves a count of 2 in a capacity of 4; the copy below is sized by the count, not by the
        // capacity.
        source.SetCount(2, false);

        CountedVector copy(source);
        EXPECT_EQ(copy.GetCount(), 2);
        EXPECT_EQ(copy.GetCapacity(), 2);
        EXPECT_EQ(copy[1].value, 2);

        CountedVector assigned(7);
        assigned = source;
        EXPECT_EQ(assigned.GetCount(), 2);
        EXPECT_EQ(assigned[0].value, 1);

        // Self-assignment must not free the elements it is about to read.
        assigned = assigned;
        EXPECT_EQ(assigned[1].value, 2);

        // The move leaves its source with no elements and null data, so the two vectors cannot
        // both destroy one block.
        CountedVector moved(std::move(copy));
        EXPECT_EQ(moved.GetCount(), 2);
        EXPECT_EQ(copy.GetCount(), 0);
        EXPECT_EQ(copy.GetData(), nullptr);
    }
    EXPECT_EQ(CountedElement::live, 0);
}

TEST(TDynamicVectorTest, ConstructionFromSourceArrayCopiesIt)
{
    const double values[] = {0.5, -1.0, 2.0};
    TDynamicVector<double, CStepGrowthStrategy, TMemoryCopier> vector(3, values);
    EXPECT_EQ(vector.GetCount(), 3);
    EXPECT_EQ(vector[1], -1.0);
}

TEST(TDynamicVectorTest, CapacityBeyondThirtyTwoBitBytesFailsAsAllocation)
{
    TDynamicVector<double> vector;
    // About 2^30 doubles need some 8.6 billion bytes, which would wrap in 32 bits; the request
    // must throw instead of yielding a block that is too small.
    EXPECT_THROW(vector.SetCount(INT_MAX / 2, false), std::bad_alloc);
}

TEST(TDynamicVectorTest, FailedAllocationLeavesTheVectorAsItWas)
{
    TDynamicVector<Page> copying(2);
    copying[1].value = 7;
    const Page* storage = copying.GetData();
    EXPECT_THROW(copying.SetCount(kUnallocatablePages, false), std::bad_alloc);
    ExpectTwoPagesAt(copying, storage);
    EXPECT_THROW(copying.SetData(kUnallocatablePages, nullptr, false), std::bad_alloc);
    ExpectTwoPagesAt(copying, storage);

    TNCDynamicVector<Page> dropping(2);
    dropping[1].value = 7;
    storage = dropping.GetData();
    // This variant has no use for the old elements when it reallocates, but it must still get the
    // new block before giving up the old one.
    EXPECT_THROW(dropping.SetCount(kUnallocatablePages, true), std::bad_alloc);
    ExpectTwoPagesAt(dropping, storage);
}

TEST(TDynamicVectorTest, FailedElementCopyLeavesTheVectorAsItWas)
{
    TDynamicVector<FragileElement> vector(2);
    vector[0].value = 1;
    vector[1].value = 2;
    const FragileElement* storage = vector.GetData();
    const FragileElement source[5] = {};

    // Armed just around the two calls. Both grow past the capacity of 2: SetCount fails while
    // copying the kept elements, SetData while copying the source, and in both cases the old block
    // must survive.
    FragileElement::armed = true;
    EXPECT_THROW(vector.SetCount(5, false), std::runtime_error);
    EXPECT_THROW(vector.SetData(5, source, false), std::runtime_error);
    FragileElement::armed = false;

    EXPECT_EQ(vector.GetCount(), 2);
    EXPECT_EQ(vector.GetCapacity(), 2);
    EXPECT_EQ(vector.GetData(), storage);
    EXPECT_EQ(vector[0].value, 1);
    EXPECT_EQ(vector[1].value, 2);
}
