/*
 * Checks that a circular buffer rounds its size up to a power of two, so that a mask can wrap its
 * indexes, and that resizing and copying keep its state.
 */
#include "core/containers/TCircularBuffer.h"

#include <gtest/gtest.h>

using Morvo::Core::TCircularBuffer;

TEST(TCircularBufferTest, SizesArePowersOfTwo)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2},       {2, 2},       {3, 4},
                                         {4, 4}, {1000, 1024}, {2206, 4096}, {-5, 1}};
    for (const auto& [count, size] : cases)
    {
        TCircularBuffer<int> buffer;
        buffer.SetCount(count);
        EXPECT_EQ(buffer.GetCount(), size) << count;
        EXPECT_EQ(buffer.GetMask(), size - 1) << count;
    }
}

TEST(TCircularBufferTest, ResizingKeepsTheWriteIndexAndCopiesKeepValues)
{
    TCircularBuffer<float> buffer;
    buffer.SetCount(8);
    buffer.Fill(0.0f);
    for (int i = 1; i <= 5; ++i)
        buffer.Write(static_cast<float>(i));
    const int index = buffer.GetWriteIndex();
    const float* data = buffer.GetData();
    // 7 rounds up to 8, the present size, so the storage and the five samples stay.
    buffer.SetCount(7);
    EXPECT_EQ(buffer.GetData(), data);
    TCircularBuffer<float> copy(buffer);
    EXPECT_EQ(copy.Read(0), 5.0f);
    EXPECT_EQ(copy.Read(4), 1.0f);
    // Offsets wrap at 8: 9 reads the same slot as 1, the second newest sample.
    EXPECT_EQ(copy.Read(8 + 1), 4.0f);
    buffer.SetCount(100);
    EXPECT_EQ(buffer.GetWriteIndex(), index);
}
