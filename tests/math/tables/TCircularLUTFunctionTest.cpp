/*
 * Exercises a lookup table used as a ring. Pushes write at the current index and move it on, and a
 * window restart copies that index into the offset and the limit. Evaluate turns x into a table
 * position, adds the offset and wraps by count - 1; positions written since the restart then read
 * the sample at the write position instead of their own. Further tests cover resizing, copying,
 * storing and publishing, which must keep the table and the three indexes consistent.
 */
#include "math/tables/TCircularLUTFunction.h"

#include "TestStreams.h"

#include "core/runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvo::Core;
using namespace Morvo::Math;
using MathTests::IncrementalStream;
using Morvo::Serialization::CMemDataObject;

namespace
{
using NearestRing = TCircularLUTFunction<TLookupTable<float, TNearestInterpolator<float, float>>>;
using LinearRing = TCircularLUTFunction<TLookupTable<float, TLinearInterpolator<float, float>>>;
using SplineRing = TCircularLUTFunction<TLookupTable<double, TConstrainedSplineInterpolator<double, double>>>;

// A ring of `count` samples 0, 10, 20 ... over [0, count - 1] (one input unit
// per position), written by pushing; then `pushes` more pushes of -1 after a
// window restart at `restartAt` pushes.
template <class Ring>
Ring MakeRing(int count, int restartAt = 0, int pushes = 0)
{
    Ring ring;
    ring.SetCount(count);
    ring.GetTable().SetMin(0);
    ring.GetTable().SetMax(static_cast<typename Ring::T>(count - 1));
    // Writing straight into the table leaves the write position at 0, which the pushes below rely
    // on.
    for (int i = 0; i < count; ++i)
        ring.GetTable().GetSamples()[i] = static_cast<typename Ring::T>(10 * i);
    // Each push repeats the value its slot already holds, so the write position moves while the
    // samples stay the same. The last loop continues from restartAt for the same reason: with ten
    // samples, a restart at 6 and six more pushes, it writes slots 6 to 9, 0 and 1 and stops at 2.
    for (int i = 0; i < restartAt; ++i)
        ring.PushValue(static_cast<typename Ring::T>(10 * (i % count)));
    ring.ResetWindow();
    for (int i = 0; i < pushes; ++i)
        ring.PushValue(static_cast<typename Ring::T>(10 * ((restartAt + i) % count)));
    return ring;
}
} // namespace

// With the write position equal to the limit, no position counts as written since the restart, so
// each reads its own sample.
TEST(TCircularLUTFunctionTest, FreshWindowReadsLikeTheTableButWrapsItsLastPosition)
{
    const LinearRing ring = MakeRing<LinearRing>(5);
    EXPECT_EQ(ring.Evaluate(0), 0.0);
    EXPECT_EQ(ring.Evaluate(1.5), 15.0);
    EXPECT_EQ(ring.Evaluate(3.75), 37.5);
    EXPECT_EQ(ring.Evaluate(4), 0.0); // count - 1 wraps to position 0
    EXPECT_EQ(ring.Evaluate(NAN), 0.0);
}

TEST(TCircularLUTFunctionTest, OffsetShiftsTheReadAndWrapsByCountMinusOne)
{
    const LinearRing ring = MakeRing<LinearRing>(5, 3);
    ASSERT_EQ(ring.GetOffset(), 3);
    ASSERT_EQ(ring.GetCurrentIndex(), 3);
    ASSERT_EQ(ring.GetLimit(), 3);
    EXPECT_EQ(ring.Evaluate(0), 30.0);
    // The wrap is by 4, not by the five samples: 2.5 + 3 = 5.5, less 4 is 1.5, halfway between 10
    // and 20.
    EXPECT_EQ(ring.Evaluate(2.5), 15.0); // position 5.5 wraps to 1.5: samples 1 and 2
    EXPECT_EQ(ring.Evaluate(0.5), 35.0);
}

TEST(TCircularLUTFunctionTest, PositionsWrittenSinceTheRestartReadTheWritePosition)
{
    struct Case
    {
        int restartAt, pushes;
        int currentIndex, limit;
    };
    // Ten samples; a full turn of pushes leaves the samples as they were.
    for (const Case& c : {Case{6, 6, 2, 6}, Case{2, 4, 6, 2}})
    {
        const NearestRing ring = MakeRing<NearestRing>(10, c.restartAt, c.pushes);
        ASSERT_EQ(ring.GetCurrentIndex(), c.currentIndex);
        ASSERT_EQ(ring.GetLimit(), c.limit);
        // The loop inverts the shift: for position 2 and offset 6, x is (2 - 6 + 9) % 9 = 5, and 5
        // + 6 = 11 wraps back to 2. Adding 9 keeps the remainder from going negative. Position 9
        // is left out because it wraps to 0.
        const int offset = ring.GetOffset();
        for (int position = 0; position < 9; ++position)
        {
            // The input that reads `position` after the offset shift.
            const int x = (position - offset + 9) % 9;
            const bool inside = c.currentIndex < c.limit ? position >= c.currentIndex && position < c.limit
                                                         : position >= c.currentIndex || position < c.limit;
            const double expected = inside ? 10.0 * position : 10.0 * c.currentIndex;
            EXPECT_EQ(ring.Evaluate(x), expected) << "position " << position << " current " << c.currentIndex;
        }
    }
}

// Slot 3 is the last of four, so the push fills it and the write position returns to 0. The offset
// and the limit move only on a window restart.
TEST(TCircularLUTFunctionTest, PushWritesAtTheWritePositionAndWrapsToZero)
{
    NearestRing ring = MakeRing<NearestRing>(4, 3);
    ring.PushValue(99);
    EXPECT_EQ(ring.GetCurrentIndex(), 0);
    EXPECT_EQ(ring.GetTable().GetSamples()[3], 99.0f);
    EXPECT_EQ(ring.GetOffset(), 3);
    EXPECT_EQ(ring.GetLimit(), 3);

    NearestRing empty;
    empty.PushValue(1); // nothing to write into
    EXPECT_EQ(empty.GetCurrentIndex(), 0);
    EXPECT_EQ(empty.Evaluate(0), 0.0);
}

TEST(TCircularLUTFunctionTest, ShrinkingKeepsTheIndexesInRange)
{
    NearestRing ring = MakeRing<NearestRing>(10, 8, 1);
    ASSERT_EQ(ring.GetCurrentIndex(), 9);
    // Index 9 no longer fits nine samples and falls back to 0, while offset 8 still does. At five
    // samples the offset and the limit are reset too.
    ring.SetCount(9);
    EXPECT_EQ(ring.GetCount(), 9);
    EXPECT_EQ(ring.GetCurrentIndex(), 0);
    EXPECT_EQ(ring.GetOffset(), 8);
    ring.SetCount(5);
    EXPECT_EQ(ring.GetOffset(), 0);
    EXPECT_EQ(ring.GetLimit(), 0);
    ring.PushValue(1);
    ring.SetCount(0);
    EXPECT_EQ(ring.GetCurrentIndex(), 0);
    EXPECT_EQ(ring.Evaluate(0.5), 0.0);
}

TEST(TCircularLUTFunctionTest, AssignmentAndCloneCopyTheTableAndTheIndexes)
{
    const SplineRing source = MakeRing<SplineRing>(6, 4, 3);
    // The target starts with two samples, so the assignment has to resize the table as well as
    // copy it.
    SplineRing published = MakeRing<SplineRing>(2);
    published = source;
    std::unique_ptr<IFunction> clone(source.Clone());
    const IFunction* copies[] = {&published, clone.get()};
    for (const IFunction* copy : copies)
        for (double x : {0.0, 1.3, 2.5, 4.9})
            EXPECT_EQ(copy->Evaluate(x), source.Evaluate(x)) << x;
    EXPECT_EQ(published.GetCurrentIndex(), 1);
    EXPECT_EQ(published.GetLimit(), 4);
    EXPECT_EQ(published.GetCount(), 6);
}

TEST(TCircularLUTFunctionTest, FactoryObjectRestoresTableAndIndexes)
{
    // Five pushes, a restart and four more leave the write position at 9 % 7 = 2 and the offset
    // and limit at 5.
    const LinearRing source = MakeRing<LinearRing>(7, 5, 4);
    CMemDataObject stream;
    ASSERT_TRUE(source.SerializeTo(stream));
    int stored = 0;
    EXPECT_TRUE(stream.ReadInt("count", stored));
    EXPECT_EQ(stored, 7);
    EXPECT_EQ(MathTests::ReadChild(MathTests::ReadChild(stream, "function"), "table").GetCount(), 4);

    std::unique_ptr<IFunction> made(static_cast<IFunction*>(Morvo::Runtime::CreateObject(
        Morvo::Runtime::ClassIds::CircularLUTFunctionFloatLinear, IFunction::InterfaceId)));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->DeSerializeFrom(stream));
    const auto& ring = dynamic_cast<const LinearRing&>(*made);
    EXPECT_EQ(ring.GetCount(), 7);
    EXPECT_EQ(ring.GetOffset(), 5);
    EXPECT_EQ(ring.GetCurrentIndex(), 2);
    EXPECT_EQ(ring.GetLimit(), 5);
    for (double x : {0.0, 1.5, 3.0, 5.9})
        EXPECT_EQ(ring.Evaluate(x), source.Evaluate(x)) << x;
}

TEST(TCircularLUTFunctionTest, IncrementalReadChangesOnlyWhatItHolds)
{
    LinearRing ring = MakeRing<LinearRing>(7, 5, 1);
    IncrementalStream stream;
    // Only this key is present, so the offset, limit, count and samples must keep their values.
    stream.WriteInt("currentIndex", 3);
    EXPECT_TRUE(ring.DeSerializeFrom(stream));
    EXPECT_EQ(ring.GetCurrentIndex(), 3);
    EXPECT_EQ(ring.GetOffset(), 5);
    EXPECT_EQ(ring.GetLimit(), 5);
    EXPECT_EQ(ring.GetCount(), 7);

    EXPECT_FALSE(ring.DeSerializeFrom(CMemDataObject())); // non-incremental: fails, keeps the values
    EXPECT_EQ(ring.GetCurrentIndex(), 3);
    EXPECT_EQ(ring.GetCount(), 7);
}

TEST(TCircularLUTFunctionTest, StoredIndexesOutsideTheRingAreResetAndFailTheRead)
{
    struct Case
    {
        const char* key;
        int value;
    };
    // A valid stream has one entry overwritten per case. With seven samples the indexes run from 0
    // to 6, so 7 is the first bad one. The count cases contradict the seven stored samples, and
    // the ring ends up with the table's count.
    for (const Case& c : {Case{"offset", 7}, Case{"currentIndex", -1}, Case{"limit", 1000000},
                          Case{"count", 8}, Case{"count", -3}})
    {
        CMemDataObject stream;
        ASSERT_TRUE(MakeRing<LinearRing>(7, 5, 4).SerializeTo(stream));
        stream.WriteInt(c.key, c.value);
        LinearRing ring;
        EXPECT_FALSE(ring.DeSerializeFrom(stream)) << c.key << " " << c.value;
        EXPECT_EQ(ring.GetCount(), 7);
        for (int index : {ring.GetOffset(), ring.GetCurrentIndex(), ring.GetLimit()})
        {
            EXPECT_GE(index, 0) << c.key;
            EXPECT_LT(index, 7) << c.key;
        }
        // The results do not matter here: reading and pushing just have to work with the indexes
        // the failed read left behind.
        for (double x : {0.0, 3.0, 6.0})
            ring.Evaluate(x);
        ring.PushValue(1);
    }
}

// Runs that stop short of the end, reach it, wrap, and outrun the ring.
TEST(TCircularLUTFunctionTest, PushValuesWritesLikeSinglePushes)
{
    // Starting at slot 3 of 5, one value stops at slot 4, two reach the end, five make a full
    // turn, and twelve overwrite their own first values, so that slots 0 to 4 end up holding 8 to
    // 12.
    const float values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (const int run : {0, 1, 2, 5, 12})
    {
        NearestRing single = MakeRing<NearestRing>(5, 3);
        NearestRing bulk = MakeRing<NearestRing>(5, 3);
        for (int i = 0; i < run; ++i)
            single.PushValue(values[i]);
        bulk.PushValues(values, run);
        EXPECT_EQ(bulk.GetCurrentIndex(), single.GetCurrentIndex()) << run;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(bulk.GetTable().GetSamples()[i], single.GetTable().GetSamples()[i]) << run << " " << i;
    }
    NearestRing empty;
    empty.PushValues(values, 3); // nothing to write into
    EXPECT_EQ(empty.GetCurrentIndex(), 0);
}

// Publishing copies only what was pushed since the last publish; after any
// mix of pushes, window restarts, resizes and range changes the published
// ring must equal a full copy.
TEST(TCircularLUTFunctionTest, PublishingLeavesTheTargetEqualToAFullCopy)
{
    NearestRing ring = MakeRing<NearestRing>(50, 7, 3);
    NearestRing published;
    // The value grows with every push, so a sample the publish failed to copy differs from the new
    // one and shows up.
    float value = 1.0f;
    const auto expectEqual = [&](const char* step)
    {
        SCOPED_TRACE(step);
        NearestRing full;
        full = ring;
        // This must be fatal, as the loop below indexes both tables by the full copy's count. It
        // leaves only this lambda, and the later steps still run.
        ASSERT_EQ(published.GetCount(), full.GetCount());
        EXPECT_EQ(published.GetCurrentIndex(), full.GetCurrentIndex());
        EXPECT_EQ(published.GetOffset(), full.GetOffset());
        EXPECT_EQ(published.GetLimit(), full.GetLimit());
        EXPECT_EQ(published.GetTable().GetMin(), full.GetTable().GetMin());
        for (int i = 0; i < full.GetCount(); ++i)
            ASSERT_EQ(published.GetTable().GetSamples()[i], full.GetTable().GetSamples()[i]) << i;
    };
    const auto push = [&](int n, bool batch)
    {
        std::vector<float> values(static_cast<size_t>(n));
        for (float& v : values)
            v = value++;
        if (batch)
            ring.PushValues(values.data(), n);
        else
            for (float v : values)
                ring.PushValue(v);
    };

    // The target is still empty, so the first publish has to size it and copy everything.
    ring.PublishTo(published);
    expectEqual("first publish");
    push(10, true);
    ring.ResetWindow();
    ring.PublishTo(published);
    expectEqual("a short batch");
    push(45, false);
    ring.PublishTo(published);
    expectEqual("across the wrap");
    // Fifty pushes bring the write position back to where the last publish left it, at 15.
    // Comparing indexes alone would suggest nothing is new, although every sample has changed.
    push(49, true);
    push(1, false);
    ring.PublishTo(published);
    expectEqual("exactly one ring");
    push(130, true);
    ring.PublishTo(published);
    expectEqual("more than a ring");
    ring.PublishTo(published);
    expectEqual("nothing new");
    // The write position was 45, outside twenty samples, so it restarts at 0 and the three pushes
    // fill slots 0 to 2. The target must follow the new count as well.
    ring.SetCount(20);
    push(3, false);
    ring.PublishTo(published);
    expectEqual("after a resize");
    // The range is changed through the table, not by a push, so a publish that carried over only
    // the pushed samples would miss it.
    ring.GetTable().SetMin(-1.0f);
    push(2, true);
    ring.PublishTo(published);
    expectEqual("after a range change");
}
