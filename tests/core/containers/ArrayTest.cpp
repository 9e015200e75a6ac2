/*
 * Checks how Array treats its slots when the count, the capacity and the contents change
 * separately. Shrinking the count keeps the allocation, and the ArraySlots mode decides whether a
 * regrown slot starts afresh or shows its former value. CountedElement's live counter then shows
 * whether constructions and destructions balance.
 */
#include "core/containers/Array.h"

#include "CountedElement.h"

#include <gtest/gtest.h>

using namespace Morvo::Core;

TEST(ArrayTest, ShrinkAndRegrowWithConstructFlagValueInitialisesSlots)
{
    Array<int> array(5);
    for (int i = 0; i < 5; ++i)
        array[i] = i + 10;
    array.SetCount(2);
    array.SetCount(5);
    EXPECT_EQ(array.GetCapacity(), 5);
    EXPECT_EQ(array[1], 11);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(array[i], 0) << i;
}

TEST(ArrayTest, ShrinkAndRegrowWithoutConstructFlagBringsValuesBack)
{
    Array<int> array(5, ArraySlots::AllLive);
    for (int i = 0; i < 5; ++i)
        array[i] = i + 10;
    array.SetCount(2);
    array.SetCount(5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(array[i], i + 10) << i;

    // Growth past the capacity keeps every slot up to the old capacity.
    array.SetCount(1);
    // Slot 4 is outside the count of 1 here, yet its 14 moves to the new storage. Slot 6 is beyond
    // the old capacity of 5, so it reads 0.
    array.SetCount(7);
    EXPECT_EQ(array[4], 14);
    EXPECT_EQ(array[6], 0);
}

TEST(ArrayTest, ResizeSetsEveryNewElement)
{
    Array<int> array;
    array.Resize(3, -1);
    ASSERT_EQ(array.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(array[i], -1);

    // This call shrinks, so 7 is written nowhere. The next call adds slot 1 and must overwrite the
    // -1 left there with 8.
    array.Resize(1, 7);
    array.Resize(2, 8);
    EXPECT_EQ(array[0], -1);
    EXPECT_EQ(array[1], 8);
    EXPECT_EQ(array.GetCapacity(), 3); // never shrinks its allocation
}

TEST(ArrayTest, CopyTakesCountAsCapacityAndCopiesElements)
{
    Array<double> array(4, 2.5);
    array.SetCount(3);
    const Array<double> copy(array);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetCapacity(), 3);
    EXPECT_EQ(copy[2], 2.5);
}

TEST(ArrayTest, PointerSlotsStartNull)
{
    Array<const char*> array;
    array.SetCount(2);
    EXPECT_EQ(array[0], nullptr);
    EXPECT_EQ(array[1], nullptr);
}

TEST(ArrayTest, ElementLifetimesBalanceInBothModes)
{
    for (ArraySlots slots : {ArraySlots::ConstructOnGrowth, ArraySlots::AllLive})
    {
        CountedElement::ResetCounters();
        {
            Array<CountedElement> array(3, slots);
            array.SetCount(1);
            array.Resize(6, CountedElement(4));
            array.SetCount(2);
            // After growing to six and dropping to two, the result differs by mode, but the
            // capacity ends at 2 in both.
            EXPECT_EQ(array.SetCapacity(2), slots == ArraySlots::AllLive ? 6 : 2);
            EXPECT_EQ(array.GetCapacity(), 2);
            EXPECT_EQ(array[1].value, 4);
            Array<CountedElement> copy(array);
            copy = array;
        }
        EXPECT_EQ(CountedElement::live, 0);
    }
}
