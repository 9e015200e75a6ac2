/*
 * Checks a table lookup whose input is first shifted by a phase, and the storing of that phase
 * next to the table. The first test compares results with direct lookups in the same table, which
 * keeps interpolation error out of the exact checks. The second writes to a memory stream, reads
 * into an empty function, then removes the phase to see the read fail.
 */
#include "math/tables/TDeprecatedCircularLUTFunction.h"

#include "TestStreams.h"

#include <gtest/gtest.h>

using namespace Morvo::Core;
using namespace Morvo::Math;
using MathTests::IncrementalStream;
using Morvo::Serialization::CMemDataObject;

namespace
{
using Spline = TLookupTable<float, TConstrainedSplineInterpolator<float, float>>;
using DeprecatedFunction = TDeprecatedCircularLUTFunction<Spline>;

float Square(float x)
{
    return x * x;
}
} // namespace

TEST(TDeprecatedCircularLUTFunctionTest, PhaseShiftsTheInputAndWrapsItOnceOverTheRange)
{
    DeprecatedFunction function(33, &Square, 0, 1);
    function.SetOffsetValue(0.25f);
    const Spline& table = function.GetTable();
    // 0.9 + 0.25 = 1.15 passes the maximum 1, so the range length 1 comes off: 0.15, whose square
    // is 0.0225.
    EXPECT_EQ(function.Evaluate(0.9), table.GetValue(0.9f + 0.25f - 1.0f));
    EXPECT_NEAR(function.Evaluate(0.9), 0.0225, 1e-3);
    // 0.75 + 0.25 lands exactly on the maximum, which is not wrapped to 0.
    EXPECT_EQ(function.Evaluate(0.75), table.GetValue(1.0f));
    EXPECT_EQ(function.Evaluate(0.1), table.GetValue(0.1f + 0.25f));
    EXPECT_EQ(function.Evaluate(5), 1.0); // wrapped once only, then clamped
}

TEST(TDeprecatedCircularLUTFunctionTest, StoresTheTableAndThePhase)
{
    DeprecatedFunction source(5, &Square, -1, 1);
    source.SetOffsetValue(0.5f);
    CMemDataObject stream;
    ASSERT_TRUE(source.SerializeTo(stream));
    float offset = 0;
    EXPECT_TRUE(stream.ReadFloat("offsetValue", offset));
    EXPECT_EQ(offset, 0.5f);

    DeprecatedFunction target;
    ASSERT_TRUE(target.DeSerializeFrom(stream));
    EXPECT_EQ(target.GetOffsetValue(), 0.5f);
    EXPECT_EQ(target.Evaluate(-0.2), source.Evaluate(-0.2));

    // Without "offsetValue" the phase stays and the read fails, incremental or not.
    stream.RemoveValue("offsetValue");
    target.SetOffsetValue(0.125f);
    EXPECT_FALSE(target.DeSerializeFrom(stream));
    IncrementalStream incremental;
    MathTests::WriteChild(incremental, "table", MathTests::ReadChild(stream, "table"));
    EXPECT_FALSE(target.DeSerializeFrom(incremental));
    EXPECT_EQ(target.GetOffsetValue(), 0.125f);
}
