/*
 * Tests a function object that evaluates by table lookup: the precision it computes in, its
 * storage in a stream, creation by class id, cloning and failed reads. Inputs and results are
 * double while the table may hold float, so expected values are worked out in the table's type and
 * then widened. The stream tests read a stored function into an object from the factory, or a
 * stream without a table into a filled one.
 */
#include "math/tables/TLUTFunction.h"

#include "TestStreams.h"

#include "core/runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Morvo::Core;
using namespace Morvo::Math;
using MathTests::IncrementalStream;
using Morvo::Serialization::CMemDataObject;

namespace
{
using FloatLinearFunction = TLUTFunction<TLookupTable<float, TLinearInterpolator<float, float>>>;
using DoubleSplineFunction =
    TLUTFunction<TLookupTable<double, TConstrainedSplineInterpolator<double, double>>>;

double Cube(double x)
{
    return x * x * x;
}
} // namespace

TEST(TLUTFunctionTest, EvaluateIsTheTableLookupInTheTablePrecision)
{
    FloatLinearFunction function(3, nullptr, 0, 1);
    const float samples[] = {0.0f, 0.1f, 1.0f};
    function.GetTable().SetValues(samples, 3);
    // Computed in float: 0.1f is not 0.1.
    EXPECT_EQ(function.Evaluate(0.5), static_cast<double>(0.1f));
    // Three samples over [0, 1] put 0.75 at position 1.5, halfway between 0.1f and 1.
    EXPECT_EQ(function.Evaluate(0.75), static_cast<double>((1.0f - 0.1f) * 0.5f + 0.1f));
    EXPECT_EQ(function.Evaluate(NAN), 0.0);

    const DoubleSplineFunction cube(65, &Cube, -1, 1);
    EXPECT_NEAR(cube.Evaluate(0.3), 0.027, 1e-4);
    EXPECT_EQ(cube.Evaluate(2), 1.0);
}

TEST(TLUTFunctionTest, FactoryObjectReadsAStoredTableAndClonesIndependently)
{
    const DoubleSplineFunction source(9, &Cube, -2, 2);
    CMemDataObject stream;
    ASSERT_TRUE(source.SerializeTo(stream));
    EXPECT_EQ(stream.GetCount(), 1);
    // The child holds min, max, valuesCount and values.
    EXPECT_EQ(MathTests::ReadChild(stream, "table").GetCount(), 4);

    std::unique_ptr<IFunction> made(static_cast<IFunction*>(Morvo::Runtime::CreateObject(
        Morvo::Runtime::ClassIds::LUTFunctionDoubleSpline, IFunction::InterfaceId)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Evaluate(1), 0.0);
    ASSERT_TRUE(made->DeSerializeFrom(stream));
    for (double x : {-2.0, -0.7, 0.0, 1.3, 2.0})
        EXPECT_EQ(made->Evaluate(x), source.Evaluate(x));

    std::unique_ptr<IFunction> clone(made->Clone());
    // Emptying the original must not reach the clone, which still gives 2 cubed, 8.
    dynamic_cast<DoubleSplineFunction&>(*made).GetTable().SetCount(0);
    EXPECT_EQ(clone->Evaluate(2), 8.0);
    EXPECT_STREQ(clone->GetTypeId(), Morvo::Runtime::ClassIds::LUTFunctionDoubleSpline);
}

TEST(TLUTFunctionTest, MissingTableKeepsTheTableAndFailsEvenIncrementally)
{
    DoubleSplineFunction function(5, &Cube, 0, 1);
    EXPECT_FALSE(function.DeSerializeFrom(CMemDataObject()));
    EXPECT_FALSE(function.DeSerializeFrom(IncrementalStream()));
    EXPECT_EQ(function.GetTable().GetCount(), 5);
    EXPECT_EQ(function.Evaluate(1), 1.0);
}
