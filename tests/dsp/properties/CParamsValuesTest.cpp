/*
 * Pins down how a vector of parameter values treats bad indexes and unequal sizes, and how it
 * turns itself into per-sample steps. Reads outside the range give 0 and writes there are dropped
 * without an error. The last test checks the parameter records that a typed collection creates by
 * default or copies from an array.
 */
#include "core/containers/TCollection.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/properties/CParamsValues.h"

#include "DescriptionTestSupport.h"

#include <gtest/gtest.h>

using Morvo::Audio::DSP::CParamsValues;

TEST(CParamsValuesTest, IndexesOutsideReadZeroAndWriteNothing)
{
    const double values[] = {1.0, 2.0};
    CParamsValues vector(2, values);
    EXPECT_EQ(vector.GetValue(-1), 0.0);
    EXPECT_EQ(vector.GetValue(2), 0.0);
    vector.SetValue(2, 5.0);
    vector.SetValue(-1, 5.0);
    vector.SetValue(1, 3.0);
    EXPECT_EQ(vector.GetValue(0), 1.0);
    EXPECT_EQ(vector.GetValue(1), 3.0);
    // A vector made from a count alone holds zeros, and a negative count gives an empty one.
    EXPECT_EQ(CParamsValues(3).GetValue(2), 0.0);
    EXPECT_EQ(CParamsValues(-4).GetCount(), 0);
}

TEST(CParamsValuesTest, AssignAndIncrementsNeedTheSameNonZeroCount)
{
    const double a[] = {1.0, 2.0};
    const double b[] = {3.0, 6.0};
    CParamsValues target(2, a);
    // Neither 3 nor 0 matches the target's count of 2, so both calls leave it at 1, 2.
    target.Assign(CParamsValues(3));
    target.Assign(CParamsValues(0));
    EXPECT_TRUE(target.Equals(CParamsValues(2, a)));
    CParamsValues empty;
    empty.Assign(CParamsValues(0));
    EXPECT_EQ(empty.GetCount(), 0);

    target.Assign(CParamsValues(2, b));
    EXPECT_TRUE(target.Equals(CParamsValues(2, b)));
    EXPECT_FALSE(target.Equals(CParamsValues(2, a)));
    EXPECT_FALSE(target.Equals(CParamsValues(3)));

    // The target is overwritten with (itself - argument) / samples: (3 - 1) / 4 = 0.5 and (6 - 2)
    // / 4 = 1. Zero samples give a step of 0.
    target.ComputeIncrements(CParamsValues(2, a), 4);
    EXPECT_EQ(target.GetValue(0), 0.5);
    EXPECT_EQ(target.GetValue(1), 1.0);
    target.ComputeIncrements(CParamsValues(2, a), 0);
    EXPECT_EQ(target.GetValue(0), 0.0);
    // The cast selects construction from the interface. The temporary dies with this statement, so
    // the copy needs values of its own.
    CParamsValues copy(static_cast<const Morvo::Containers::IConstValueVector<double>&>(CParamsValues(2, b)));
    EXPECT_EQ(copy.GetValue(1), 6.0);
}

TEST(TCollectionOfParamInfoTest, DefaultRecordsAreRealParametersAtZero)
{
    using Morvo::DataModel::Objects::CParamInfo;
    using Morvo::DataModel::Objects::IConstParamInfo;
    Morvo::CoreUtilities::TCollection<CParamInfo, IConstParamInfo> params(3);
    ASSERT_EQ(params.GetCount(), 3);
    for (int i = 0; i < params.GetCount(); ++i)
    {
        const IConstParamInfo& info = params.Get(i);
        EXPECT_EQ(info.GetType(), 2);
        EXPECT_EQ(info.GetMin(), 0.0);
        EXPECT_EQ(info.GetMax(), 0.0);
        EXPECT_EQ(info.GetDefault(), 0.0);
        EXPECT_EQ(info.GetName(), nullptr);
        EXPECT_EQ(DspTests::TextOf(info.GetValueToText(), 1.0), "1.00");
    }
    const CParamInfo source[] = {CParamInfo(1, 0, 4, 2, "A"), CParamInfo(0, 0, 1, 0, "B")};
    Morvo::CoreUtilities::TCollection<CParamInfo, IConstParamInfo> copied(2, source);
    EXPECT_STREQ(copied.Get(1).GetName(), "B");
    EXPECT_EQ(copied.Get(0).GetDefault(), 2.0);
}
