/*
 * Tests the lookup table with three interpolators in float and double: how it fills and stores
 * samples, maps an input to a position and copes with odd input. The scale, (count - 1) / (max -
 * min), turns a distance from min into a position, and the interpolator reads the samples around
 * it. Storage may also hold guard entries that repeat the end samples, so a change of count or
 * values must renew them. Typed tests run for each of the six tables; the plain tests at the end
 * check worked numbers for one interpolator at a time.
 */
#include "math/tables/TLookupTable.h"
#include "math/tables/TConstrainedSplineInterpolator.h"
#include "math/tables/TLinearInterpolator.h"
#include "math/tables/TNearestInterpolator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

using namespace Morvo::Core;

namespace
{
template <class T, template <class, class> class I>
using Table = TLookupTable<T, I<T, T>>;

template <class TableType>
class TLookupTableTest : public testing::Test
{
};

using AllTables =
    testing::Types<Table<float, TNearestInterpolator>, Table<float, TLinearInterpolator>,
                   Table<float, TConstrainedSplineInterpolator>, Table<double, TNearestInterpolator>,
                   Table<double, TLinearInterpolator>, Table<double, TConstrainedSplineInterpolator>>;
TYPED_TEST_SUITE(TLookupTableTest, AllTables);

template <class TableType>
TableType MakeTable(std::vector<typename TableType::ValueType> samples, double min, double max)
{
    using T = typename TableType::ValueType;
    TableType table(0, nullptr, static_cast<T>(min), static_cast<T>(max));
    table.SetValues(samples.data(), static_cast<int>(samples.size()));
    return table;
}

// Every argument a fill function was called with, in order.
std::vector<double> g_fillCalls;

// The table takes a plain function pointer, which cannot carry a captured list, so the calls are
// recorded in a global.
template <class T>
T RecordSquare(T x)
{
    g_fillCalls.push_back(x);
    return x * x;
}
} // namespace

TYPED_TEST(TLookupTableTest, EndsNaNAndOutsideInputsReadTheEndSamples)
{
    using T = typename TypeParam::ValueType;
    const TypeParam table = MakeTable<TypeParam>({3, -1, 4, 1.5, 9}, -2, 2);
    EXPECT_EQ(table.GetValue(T(-2)), T(3));
    EXPECT_EQ(table.GetValue(T(2)), T(9));
    EXPECT_EQ(table.GetValue(std::numeric_limits<T>::quiet_NaN()), T(3));
    EXPECT_EQ(table.GetValue(T(-7)), T(3));
    EXPECT_EQ(table.GetValue(-std::numeric_limits<T>::infinity()), T(3));
    EXPECT_EQ(table.GetValue(T(2.5)), T(9));
    EXPECT_EQ(table.GetValue(std::numeric_limits<T>::infinity()), T(9));
    EXPECT_EQ(table.GetValue(T(-1)), T(-1)); // a sample point reads its sample
}

TYPED_TEST(TLookupTableTest, OneSampleIsEverywhereAndAnEmptyTableGivesZero)
{
    using T = typename TypeParam::ValueType;
    const TypeParam single = MakeTable<TypeParam>({7}, 0, 1);
    // (1 - 1) / (1 - 0) is 0, so inputs in the range land on position 0.
    EXPECT_EQ(single.GetScale(), T(0));
    for (T x : {T(-1), T(0), T(0.3), T(1), T(5), std::numeric_limits<T>::quiet_NaN()})
        EXPECT_EQ(single.GetValue(x), T(7));

    TypeParam empty(0, nullptr, 0, 1);
    EXPECT_EQ(empty.GetValue(T(0.5)), T(0));
    EXPECT_EQ(empty.GetValueAtPosition(T(0)), T(0));
    TypeParam emptied = MakeTable<TypeParam>({1, 2, 3}, 0, 1);
    emptied.SetValues(nullptr, 0);
    EXPECT_EQ(emptied.GetCount(), 0);
    EXPECT_EQ(emptied.GetValue(T(1)), T(0));
}

TYPED_TEST(TLookupTableTest, RangesWhoseScaleOverflowsStillReadInsideTheSamples)
{
    using T = typename TypeParam::ValueType;
    const T big = std::numeric_limits<T>::max();
    const T tiny = std::numeric_limits<T>::denorm_min();
    const T nan = std::numeric_limits<T>::quiet_NaN();
    struct Range
    {
        T min, max;
    };
    // In the first range max - min overflows to infinity, in the second 2 / denorm_min does, and
    // the rest have a NaN end, which no comparison can order.
    for (const Range& range :
         {Range{-big, big}, Range{0, tiny}, Range{nan, 1}, Range{0, nan}, Range{nan, nan}})
    {
        const TypeParam table = MakeTable<TypeParam>({3, -1, 4}, range.min, range.max);
        for (T x : {-big, T(-1), T(0), tiny, T(1), big, nan})
        {
            const T value = table.GetValue(x);
            // A NaN result fails both comparisons, so this rejects it along with values outside
            // the samples' own -1 to 4.
            EXPECT_TRUE(value >= T(-1) && value <= T(4)) << range.min << " " << range.max << " at " << x;
        }
        for (T p : {T(-3), T(2.5), T(1e9), nan})
            EXPECT_FALSE(std::isnan(table.GetValueAtPosition(p)));
    }
}

TYPED_TEST(TLookupTableTest, FillCallsTheFunctionOncePerEntryInStorageOrder)
{
    using T = typename TypeParam::ValueType;
    // The list is shared by the tests of each type, so it is emptied before calls are counted.
    g_fillCalls.clear();
    const TypeParam table(5, &RecordSquare<T>, T(-1), T(1));
    const int guards = TypeParam::GuardCount;
    ASSERT_EQ(table.GetStorage().GetCount(), 5 + guards);
    ASSERT_EQ(static_cast<int>(g_fillCalls.size()), 5 + guards);

    std::vector<double> expected;
    // Of three guards one lies before the samples, so min is asked for twice; the remaining guards
    // follow the samples and ask for max.
    if (guards == 3)
        expected.push_back(-1);
    for (double x : {-1.0, -0.5, 0.0, 0.5, 1.0})
        expected.push_back(x);
    while (static_cast<int>(expected.size()) < 5 + guards)
        expected.push_back(1);
    EXPECT_EQ(g_fillCalls, expected);
    for (int i = 0; i < table.GetStorage().GetCount(); ++i)
        EXPECT_EQ(table.GetStorage()[i], static_cast<T>(expected[i] * expected[i])) << i;
    EXPECT_EQ(table.GetScale(), T(2));

    g_fillCalls.clear();
    const TypeParam single(1, &RecordSquare<T>, T(3), T(4));
    EXPECT_EQ(single.GetSamples()[0], T(9)); // the one sample sits at min
}

TYPED_TEST(TLookupTableTest, ConstructionWithoutFunctionZeroesEveryEntry)
{
    using T = typename TypeParam::ValueType;
    const TypeParam table(4, nullptr, T(1), T(4));
    EXPECT_EQ(table.GetMin(), T(1));
    EXPECT_EQ(table.GetMax(), T(4));
    EXPECT_EQ(table.GetScale(), T(1));
    ASSERT_EQ(table.GetStorage().GetCount(), 4 + TypeParam::GuardCount);
    for (T entry : table.GetStorage())
        EXPECT_EQ(entry, T(0));
}

TYPED_TEST(TLookupTableTest, SetValuesRebuildsTheGuardsFromTheEndSamples)
{
    using T = typename TypeParam::ValueType;
    const TypeParam table = MakeTable<TypeParam>({5, 6, 7}, 0, 2);
    std::vector<T> storage(table.GetStorage().begin(), table.GetStorage().end());
    // The layout depends on the interpolator: no guard, one behind, or one in front and two
    // behind.
    switch (TypeParam::GuardCount)
    {
    case 0:
        EXPECT_EQ(storage, (std::vector<T>{5, 6, 7}));
        break;
    case 1:
        EXPECT_EQ(storage, (std::vector<T>{5, 6, 7, 7}));
        break;
    default:
        EXPECT_EQ(storage, (std::vector<T>{5, 5, 6, 7, 7, 7}));
    }
}

TYPED_TEST(TLookupTableTest, SetCountKeepsSamplesZeroesExposedOnesAndFollowsTheScale)
{
    using T = typename TypeParam::ValueType;
    TypeParam table = MakeTable<TypeParam>({1, 2, 3, 4, 5}, 0, 4);
    table.SetCount(3);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetStorage().GetCount(), 3 + TypeParam::GuardCount);
    EXPECT_EQ(table.GetScale(), T(0.5));
    table.SetCount(6);
    const T* samples = table.GetSamples();
    // The old 4 and 5 do not come back when the count grows again.
    EXPECT_EQ(std::vector<T>(samples, samples + 6), (std::vector<T>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(table.GetValue(T(4)), T(0)); // the end guards match the new last sample

    TypeParam flat = MakeTable<TypeParam>({1, 2}, 3, 3);
    // With min equal to max the range gives no usable scale, so the test only asks that the stored
    // one stays, whatever it is.
    const T scale = flat.GetScale();
    flat.SetCount(10);
    EXPECT_EQ(flat.GetScale(), scale);
    EXPECT_EQ(flat.GetValue(T(3)), T(1));
}

TYPED_TEST(TLookupTableTest, RangeEndsRecomputeTheScaleOnlyWhenTheyDiffer)
{
    using T = typename TypeParam::ValueType;
    TypeParam table(9, nullptr, T(0), T(4));
    EXPECT_EQ(table.GetScale(), T(2));
    table.SetMin(T(2));
    // 8 steps over 4 - 2 give 4; the last SetMin below gives 8 / 4 = 2.
    EXPECT_EQ(table.GetScale(), T(4));
    table.SetMax(T(2)); // max equal to min: the scale stays
    EXPECT_EQ(table.GetScale(), T(4));
    table.SetMin(T(-2)); // the stored max (2) differs again
    EXPECT_EQ(table.GetScale(), T(2));
}

TYPED_TEST(TLookupTableTest, CopiesOwnTheirStorage)
{
    using T = typename TypeParam::ValueType;
    const TypeParam source = MakeTable<TypeParam>({1, 2, 3}, 0, 1);
    TypeParam copy(source);
    // Holds more samples than the source, so the assignment has to shrink the count and replace
    // the range.
    TypeParam assigned = MakeTable<TypeParam>({9, 9, 9, 9, 9, 9, 9}, 5, 6);
    assigned = source;
    for (TypeParam* table : {&copy, &assigned})
    {
        EXPECT_EQ(table->GetCount(), 3);
        EXPECT_EQ(table->GetStorage().GetCount(), source.GetStorage().GetCount());
        EXPECT_EQ(table->GetMin(), T(0));
        EXPECT_EQ(table->GetScale(), T(2));
        EXPECT_EQ(table->GetValue(T(1)), T(3));
        table->GetSamples()[0] = T(-5);
    }
    EXPECT_EQ(source.GetSamples()[0], T(1));
    // Self-assignment must not free or clear the storage it reads from.
    assigned = assigned;
    EXPECT_EQ(assigned.GetCount(), 3);
}

TYPED_TEST(TLookupTableTest, FailedGrowthLeavesTheTableAsItWas)
{
    using T = typename TypeParam::ValueType;
    TypeParam table = MakeTable<TypeParam>({1, 2, 3}, 0, 2);
    // Past the 32-bit byte limit: refused before any memory is touched.
    const int unallocatable = 1100000000;
    // Even as floats the count takes 4.4e9 bytes, more than 2^32. The array holds a single value,
    // so the refusal must also come before any sample is read.
    const T values[1] = {};
    EXPECT_THROW(table.SetCount(unallocatable), std::bad_alloc);
    EXPECT_THROW(table.SetValues(values, unallocatable), std::bad_alloc);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetStorage().GetCount(), 3 + TypeParam::GuardCount);
    EXPECT_EQ(table.GetScale(), T(1));
    EXPECT_EQ(table.GetValue(T(2)), T(3));
    // Had the count changed before the throw, inputs past the end would read beyond the storage.
    EXPECT_EQ(table.GetValue(T(5)), T(3));
    EXPECT_EQ(table.GetValueAtPosition(T(100)), T(3));
}

TEST(TLookupTableInterpolationTest, NearestTakesTheUpperSampleAtATie)
{
    const Table<double, TNearestInterpolator> table =
        MakeTable<Table<double, TNearestInterpolator>>({0, 10, 20}, 0, 2);
    EXPECT_EQ(table.GetValue(0.49), 0);
    // Position 0.5 is equally far from samples 0 and 1; 0.49, just below it, still takes sample 0.
    EXPECT_EQ(table.GetValue(0.5), 10);
    EXPECT_EQ(table.GetValue(1.5), 20);
    const Table<float, TNearestInterpolator> floats =
        MakeTable<Table<float, TNearestInterpolator>>({0, 10, 20}, 0, 2);
    EXPECT_EQ(floats.GetValue(0.5f), 10.0f);
}

TEST(TLookupTableInterpolationTest, LinearInterpolatesBetweenNeighbours)
{
    using DoubleLinear = Table<double, TLinearInterpolator>;
    using FloatLinear = Table<float, TLinearInterpolator>;
    EXPECT_EQ(MakeTable<DoubleLinear>({0, 10}, 0, 1).GetValue(0.25), 2.5);
    EXPECT_EQ(MakeTable<FloatLinear>({0, 10}, 0, 1).GetValue(0.25f), 2.5f);
    EXPECT_EQ(MakeTable<DoubleLinear>({4, 2, 8}, -1, 1).GetValue(0.5), 5.0);
}

template <class T>
void ExpectSplineExamples()
{
    using Spline = Table<T, TConstrainedSplineInterpolator>;
    // With samples 1 apart, the middle of a segment is the mean of its ends plus (left slope -
    // right slope) / 8: 0.5 + (0 - 1) / 8 = 0.375 in the first, 1.5 in the second, 2.5 + (1 - 0) /
    // 8 = 2.625 in the last.
    const Spline ramp = MakeTable<Spline>({0, 1, 2, 3}, 0, 3);
    EXPECT_EQ(ramp.GetValue(T(0.5)), T(0.375));
    EXPECT_EQ(ramp.GetValue(T(1.5)), T(1.5));
    EXPECT_EQ(ramp.GetValue(T(2.5)), T(2.625));
    // Slopes: 0 at both ends (the guards repeat them), 1 inside.
    const T h = T(1) / T(1024);
    // The ends use one-sided differences, since inputs outside the range are clamped; the inner
    // ones span the sample where two segments meet.
    EXPECT_NEAR((ramp.GetValue(h) - ramp.GetValue(0)) / h, 0, 0.01);
    EXPECT_NEAR((ramp.GetValue(1 + h) - ramp.GetValue(1 - h)) / (2 * h), 1, 0.01);
    EXPECT_NEAR((ramp.GetValue(2 + h) - ramp.GetValue(2 - h)) / (2 * h), 1, 0.01);
    EXPECT_NEAR((ramp.GetValue(3) - ramp.GetValue(3 - h)) / h, 0, 0.01);

    // The steps change sign at the middle sample, so its slope is 0 and the curve does not rise
    // above 1. With slope 0 at the ends too, the segment middles are plain means, 0.5.
    const Spline peak = MakeTable<Spline>({0, 1, 0}, 0, 2);
    EXPECT_EQ(peak.GetValue(T(0.5)), T(0.5));
    EXPECT_EQ(peak.GetValue(T(1.5)), T(0.5));
    EXPECT_EQ(peak.GetValue(T(1)), T(1));
    for (int i = 0; i <= 200; ++i)
        EXPECT_LE(peak.GetValue(T(i) / T(100)), T(1));
}

TEST(TLookupTableInterpolationTest, SplineExamplesHoldExactlyInFloatAndDouble)
{
    // The expected values are fractions over powers of two, which both types hold exactly, so they
    // can be tested for equality.
    ExpectSplineExamples<float>();
    ExpectSplineExamples<double>();
}

TEST(TLookupTableInterpolationTest, SplineSegmentsAreMonotonicBetweenTheirSamples)
{
    using Spline = Table<double, TConstrainedSplineInterpolator>;
    // Rises, falls, an equal pair and gentle steps next to steep ones, where an unconstrained
    // cubic could overshoot.
    const std::vector<double> samples = {0, 0.1, 3, 3, 2.5, -4, -3.9, 8, 8.5, 8.4};
    // Ten samples over a range of 9 give a scale of 1, so x is the position and k + step / 64
    // walks segment k up to its right sample.
    const Spline table = MakeTable<Spline>(samples, 0, 9);
    for (int k = 0; k + 1 < static_cast<int>(samples.size()); ++k)
    {
        const double low = std::min(samples[k], samples[k + 1]);
        const double high = std::max(samples[k], samples[k + 1]);
        double previous = samples[k];
        for (int step = 1; step <= 64; ++step)
        {
            const double value = table.GetValue(k + step / 64.0);
            EXPECT_GE(value, low - 1e-12) << k;
            EXPECT_LE(value, high + 1e-12) << k;
            // An equal pair takes the rising branch; the bounds above already hold it flat.
            if (samples[k + 1] >= samples[k])
                EXPECT_GE(value, previous - 1e-12) << k;
            else
                EXPECT_LE(value, previous + 1e-12) << k;
            previous = value;
        }
    }
}
