/*
 * Checks how a resizable vector of doubles shrinks, grows and takes over the contents of other
 * vectors, directly or through the const interface.
 */
#include "dsp/properties/CDynamicParamsValues.h"
#include "dsp/properties/CParamsValues.h"

#include <gtest/gtest.h>

using namespace Morvo::Audio::DSP;

TEST(CDynamicParamsValuesTest, GrowsWithZerosAndAssignsThroughTheInterface)
{
    const double values[] = {1.0, 2.0, 3.0};
    CDynamicParamsValues vector(3, values);
    EXPECT_EQ(vector.GetValue(2), 3.0);
    // Growing back must not bring the old 2.0 into view: regained slots read zero, while slot 0
    // keeps its value.
    vector.SetCount(1);
    vector.SetCount(3);
    EXPECT_EQ(vector.GetValue(1), 0.0);
    EXPECT_EQ(vector.GetValue(0), 1.0);

    CDynamicParamsValues other;
    // The source is a temporary that dies with this statement, so its values have to be copied.
    other = static_cast<const Morvo::Containers::IConstValueVector<double>&>(CParamsValues(2, values));
    EXPECT_EQ(other.GetCount(), 2);
    EXPECT_EQ(other.GetValue(1), 2.0);
    other = vector;
    EXPECT_EQ(other.GetCount(), 3);
    const CDynamicParamsValues copy(static_cast<const Morvo::Containers::IConstValueVector<double>&>(other));
    EXPECT_EQ(copy.GetValue(0), 1.0);
    // Assigning the vector to itself must not empty it before it is read.
    other = static_cast<const Morvo::Containers::IConstValueVector<double>&>(other);
    EXPECT_EQ(other.GetCount(), 3);
}
