/*
 * Tests a ring of timed values that is evaluated at an offset from the latest time, with linear
 * interpolation between points and a default value before the oldest one. SetSize has to come
 * first, and AddPoint accepts only rising times. The first tests cover sizes, interpolation,
 * refused points and overwriting. The later ones write a history to a stream, edit single keys and
 * check which fields are read, reset, clamped or kept.
 */
#include "math/functions/CSweptValues.h"

#include "TestStreams.h"

#include "core/runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Morvo::Math;
using MathTests::IncrementalStream;
using Morvo::Serialization::CMemDataObject;

namespace
{
// A history of four slots with the points (1.0, 10), (1.5, 20), (2.0, 40).
CSweptValues ThreePoints()
{
    // The points fill slots 0 to 2, so the current index is 2 and slot 3 stays unused. The default
    // -1 differs from every stored value and from a reset default of 0.
    CSweptValues history;
    history.SetSize(4);
    history.SetDefaultValue(-1);
    EXPECT_TRUE(history.AddPoint(1.0, 10));
    EXPECT_TRUE(history.AddPoint(1.5, 20));
    EXPECT_TRUE(history.AddPoint(2.0, 40));
    return history;
}
} // namespace

TEST(CSweptValuesTest, SizeIsRoundedUpToAPowerOfTwo)
{
    struct Case
    {
        unsigned int requested;
        int size;
    };
    CSweptValues history;
    // Sizes go up to the next power of two, such as 5 to 8 and 100 to 128. Zero still gives one
    // slot, and requests above 1 << 20 are cut to that limit.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{4, 4}, Case{5, 8}, Case{6, 8},
                          Case{100, 128}, Case{1u << 20, 1 << 20}, Case{4000000000u, 1 << 20}})
    {
        history.SetSize(c.requested);
        EXPECT_EQ(history.GetSize(), c.size) << c.requested;
        // An index of -1 stands for a ring without points.
        EXPECT_EQ(history.GetCurrentIndex(), -1);
        EXPECT_EQ(history.GetPointsCount(), 0);
    }
}

TEST(CSweptValuesTest, EvaluatesBackInTimeBetweenPoints)
{
    const CSweptValues history = ThreePoints();
    struct Case
    {
        double x, expected;
    };
    // The offset -0.75 means time 1.25, halfway from 10 to 20, so 15. Offsets above zero stay at
    // the latest value, and -1.2 is before the first point. The times are exact in binary, so the
    // results can be compared without a tolerance.
    for (const Case& c : {Case{0, 40}, Case{5, 40}, Case{-0.25, 30}, Case{-0.5, 20}, Case{-0.75, 15},
                          Case{-1.0, 10}, Case{-1.2, -1}, Case{-1e9, -1}})
        EXPECT_EQ(history.Evaluate(c.x), c.expected) << c.x;
    EXPECT_EQ(history.GetPointsPerSecond(), 2.0);
    EXPECT_EQ(history.GetPointsCount(), 3);
    // With several points NaN passes through to the result, whereas a history with a single point
    // answers NaN with its default.
    EXPECT_TRUE(std::isnan(history.Evaluate(NAN)));
}

TEST(CSweptValuesTest, TooFewPointsGiveTheDefault)
{
    CSweptValues history;
    history.SetDefaultValue(7);
    EXPECT_EQ(history.Evaluate(0), 7.0);
    history.SetSize(8);
    EXPECT_EQ(history.Evaluate(0), 7.0);
    EXPECT_TRUE(history.AddPoint(3, 5));
    // A single point answers at its own time, but there is nothing earlier to interpolate with, so
    // -0.1 already gives the default.
    EXPECT_EQ(history.Evaluate(0), 5.0);
    EXPECT_EQ(history.Evaluate(-0.1), 7.0);
    EXPECT_EQ(history.Evaluate(NAN), 7.0);
}

TEST(CSweptValuesTest, RefusedPointsChangeNothing)
{
    CSweptValues unsized;
    EXPECT_FALSE(unsized.AddPoint(1, 1));
    EXPECT_EQ(unsized.GetPointsCount(), 0);

    CSweptValues history = ThreePoints();
    // An equal time is refused as well as an earlier one, so neighbouring points never share a
    // time and interpolation has no zero interval to divide by.
    for (double time : {2.0, 1.9, -5.0, double(NAN)})
        EXPECT_FALSE(history.AddPoint(time, 99)) << time;
    EXPECT_EQ(history.GetPointsCount(), 3);
    EXPECT_EQ(history.Evaluate(0), 40.0);
    EXPECT_EQ(history.GetPointsPerSecond(), 2.0);

    CSweptValues nanFirst;
    nanFirst.SetSize(2);
    // NaN has to be refused even when there is no earlier time to compare it with. The next call
    // succeeds, which shows that nothing of the refused point stayed behind.
    EXPECT_FALSE(nanFirst.AddPoint(NAN, 1));
    EXPECT_TRUE(nanFirst.AddPoint(0, 1));
}

TEST(CSweptValuesTest, FullRingKeepsOnlyTheLatestPoints)
{
    CSweptValues history;
    history.SetSize(4);
    // Points 5 and 6 overwrite slots 0 and 1, so the index ends at 1 and times 3 to 6 remain.
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(history.AddPoint(i, 10 * i));
    EXPECT_EQ(history.GetPointsCount(), 4);
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    EXPECT_EQ(history.GetPointsPerSecond(), 1.0);
    EXPECT_EQ(history.Evaluate(0), 60.0);
    // Time 3.5 lies between the values 30 and 40. This pair sits in slots 2 and 3, so the search
    // has to step back from slot 0 to slot 3.
    EXPECT_EQ(history.Evaluate(-2.5), 35.0);
    EXPECT_EQ(history.Evaluate(-3), 30.0);
    EXPECT_EQ(history.Evaluate(-3.01), 0.0);

    CSweptValues single;
    // A request for zero slots gives one, and each new point replaces the one before.
    single.SetSize(0);
    EXPECT_TRUE(single.AddPoint(1, 1));
    EXPECT_TRUE(single.AddPoint(2, 2));
    EXPECT_EQ(single.GetPointsCount(), 1);
    EXPECT_EQ(single.Evaluate(1), 2.0);
}

TEST(CSweptValuesTest, FactoryObjectReadsTheStoredHistory)
{
    CSweptValues source = ThreePoints();
    source.SetDuration(1.5);
    CMemDataObject stream;
    ASSERT_TRUE(source.SerializeTo(stream));
    int version = 0, valueCount = 0;
    EXPECT_TRUE(stream.ReadInt("version", version));
    EXPECT_EQ(version, 1);
    // All four slots are stored, including the unused one, which is why time3 exists too.
    EXPECT_TRUE(MathTests::ReadChild(stream, "values").ReadInt("valueCount", valueCount));
    EXPECT_EQ(valueCount, 4);
    EXPECT_TRUE(MathTests::ReadChild(stream, "times").HasValue("time3"));
    // The exact count makes an added or dropped top-level key show up here.
    EXPECT_EQ(stream.GetCount(), 9);

    std::unique_ptr<IFunction> made(static_cast<IFunction*>(
        Morvo::Runtime::CreateObject(Morvo::Runtime::ClassIds::CSweptValues, IFunction::InterfaceId)));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->DeSerializeFrom(stream));
    // A cast to a reference throws when the factory made another class, so the getters below never
    // run on a wrong object.
    const auto& history = dynamic_cast<const CSweptValues&>(*made);
    EXPECT_EQ(history.GetSize(), 4);
    EXPECT_EQ(history.GetDuration(), 1.5);
    EXPECT_EQ(history.GetDefaultValue(), -1.0);
    for (double x : {0.0, -0.25, -1.0, -1.2})
        EXPECT_EQ(made->Evaluate(x), source.Evaluate(x)) << x;

    std::unique_ptr<IFunction> clone(made->Clone());
    EXPECT_EQ(clone->Evaluate(-0.25), 30.0);
}

TEST(CSweptValuesTest, StoredSizesThatMakeNoRingClearTheHistory)
{
    CMemDataObject stream;
    ThreePoints().SerializeTo(stream);
    // Four slots are stored, and a mask of 7 would reach up to index 7. The read drops everything,
    // including the stored default -1, which ends up as 0.
    stream.WriteInt("mask", 7);
    CSweptValues history = ThreePoints();
    EXPECT_FALSE(history.DeSerializeFrom(stream));
    EXPECT_EQ(history.GetSize(), 0);
    EXPECT_EQ(history.GetPointsCount(), 0);
    EXPECT_EQ(history.GetDefaultValue(), 0.0);
    EXPECT_EQ(history.Evaluate(-0.25), 0.0);
    EXPECT_FALSE(history.AddPoint(10, 1)); // cleared means unsized

    // An incremental stream reports success for the same drop.
    IncrementalStream incremental;
    incremental.WriteInt("mask", 7);
    CSweptValues other = ThreePoints();
    // Success therefore does not mean that the points were kept; the size has to be checked for
    // that.
    EXPECT_TRUE(other.DeSerializeFrom(incremental));
    EXPECT_EQ(other.GetSize(), 0);

    // One slot is not a ring either.
    CSweptValues single;
    single.SetSize(0);
    single.AddPoint(1, 5);
    CMemDataObject singleStream;
    single.SerializeTo(singleStream);
    CSweptValues read;
    // A history with one slot can be written but not read back: the reader treats it as unusable
    // sizes and ends up empty.
    EXPECT_FALSE(read.DeSerializeFrom(singleStream));
    EXPECT_EQ(read.GetSize(), 0);
}

TEST(CSweptValuesTest, StoredIndexesBeyondTheRingAreClampedAndFailTheRead)
{
    struct Case
    {
        const char* key;
        int value;
        int currentIndex, pointsCount;
    };
    // The ring has indexes 0 to 3, so 9 becomes 3, and -5 becomes -1, which also forces the count
    // to 0. A count of 40 becomes 4 and -2 becomes 0, while the index stays at 2.
    for (const Case& c : {Case{"currentIndex", 9, 3, 3}, Case{"currentIndex", -5, -1, 0},
                          Case{"pointsCount", 40, 2, 4}, Case{"pointsCount", -2, 2, 0}})
    {
        CMemDataObject stream;
        ThreePoints().SerializeTo(stream);
        stream.WriteInt(c.key, c.value);
        CSweptValues history;
        EXPECT_FALSE(history.DeSerializeFrom(stream)) << c.key << " " << c.value;
        EXPECT_EQ(history.GetCurrentIndex(), c.currentIndex) << c.key;
        EXPECT_EQ(history.GetPointsCount(), c.pointsCount) << c.key;
        // Only the searches matter here; their results depend on slots that were never filled.
        for (double x : {0.0, -0.3, -1.0, -10.0})
            history.Evaluate(x);
    }
}

TEST(CSweptValuesTest, MissingKeysReadAsDefaultsUnlessTheStreamIsIncremental)
{
    CMemDataObject stream;
    ThreePoints().SerializeTo(stream);
    for (const char* key : {"duration", "pointsPerSecond", "defaultValue"})
        stream.RemoveValue(key);
    CSweptValues history = ThreePoints();
    history.SetDuration(3);
    // Each of the three missing keys resets its field to zero and the read reports failure, yet
    // the times and values are still taken over.
    EXPECT_FALSE(history.DeSerializeFrom(stream));
    EXPECT_EQ(history.GetDuration(), 0.0);
    EXPECT_EQ(history.GetPointsPerSecond(), 0.0);
    EXPECT_EQ(history.GetDefaultValue(), 0.0);
    EXPECT_EQ(history.Evaluate(-0.25), 30.0); // the start of the search moves, not the result

    CSweptValues kept = ThreePoints();
    kept.SetDuration(3);
    IncrementalStream incremental;
    incremental.WriteDouble("duration", 4);
    // Only the duration is in the stream, so it changes to 4 and the default and the points stay.
    EXPECT_TRUE(kept.DeSerializeFrom(incremental));
    EXPECT_EQ(kept.GetDuration(), 4.0);
    EXPECT_EQ(kept.GetDefaultValue(), -1.0);
    EXPECT_EQ(kept.Evaluate(-0.25), 30.0);
}
