/*
 * Checks the mappers that turn parameter values into positions and back on linear, logarithmic and
 * function-shaped scales. One table drives all three kinds through their common interface. The
 * remaining tests cover ranges without a usable logarithm, setters that change the range after
 * construction, and clones used after their source is gone.
 */
#include "dsp/descriptions/CFunctionPositionMapper.h"
#include "dsp/descriptions/CLinearPositionMapper.h"
#include "dsp/descriptions/CLogPositionMapper.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/TFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Morvo::DataModel::Objects;
namespace FunctionsLibrary = Morvo::Math::FunctionsLibrary;
using Morvo::Math::TFunction;

namespace
{
enum EKind
{
    kLinear,
    kLog,
    kFunction,
};

// The function mapper receives clones of the shared function objects: the exponential turns
// positions into values and the logarithm does the reverse. A kind outside the enum gives null.
std::unique_ptr<IParamPositionMapper> MakeMapper(EKind kind, int type, double min, double max)
{
    switch (kind)
    {
    case kLinear:
        return std::make_unique<CLinearPositionMapper>(type, min, max);
    case kLog:
        return std::make_unique<CLogPositionMapper>(type, min, max);
    case kFunction:
        return std::make_unique<CFunctionPositionMapper>(
            type, min, max, TFunction<&FunctionsLibrary::NormExp3>::GetInstance()->Clone(),
            TFunction<&FunctionsLibrary::NormLog3>::GetInstance()->Clone());
    }
    return nullptr;
}

struct Case
{
    EKind kind;
    int type;
    double min;
    double max;
    bool toPosition; // else position to value
    double input;
    double expected;
};
} // namespace

TEST(PositionMappersTest, MapValuesAndPositionsByTheTable)
{
    // Type 2 is continuous and does not clamp: 12 in 0..10 maps to 1.2. Type 1 rounds to whole
    // values, so position 0.3 in 0..4 is 1.2 and becomes 1. Type 0 switches above the middle, with
    // 0.5 itself still off. An empty range uses a scale of 1, so 4 in 3..3 maps to 1. A
    // logarithmic range from 0 has no ratio and acts as a step at its maximum.
    const Case cases[] = {
        {kLinear, 2, 0, 10, true, 2.5, 0.25},
        {kLinear, 2, 0, 10, false, 0.25, 2.5},
        {kLinear, 2, 0, 10, true, 12, 1.2},
        {kLinear, 2, 0, 10, false, -0.5, -5},
        {kLinear, 2, 3, 3, true, 3, 0},
        {kLinear, 2, 3, 3, true, 4, 1},
        {kLinear, 1, 0, 4, true, 1.5, 0.5},
        {kLinear, 1, 0, 4, false, 0.3, 1},
        {kLinear, 0, 0, 1, true, 0.5, 0},
        {kLinear, 0, 0, 1, true, 0.51, 1},
        {kLinear, 3, 0, 1, false, 1.7, 1},
        {kLinear, 3, 0, 1, false, -3, 0},
        {kLog, 2, 20, 22000, true, 20, 0},
        {kLog, 2, 20, 22000, true, 22000, 1},
        {kLog, 2, 20, 22000, false, 0.5, std::sqrt(20.0 * 22000.0)},
        {kLog, 2, 0, 1, true, 1, 1},
        {kLog, 2, 0, 1, true, 0.999, 0},
        {kLog, 2, 0, 1, false, 0.5, 0},
        {kLog, 2, 0, 1, false, 1, 1},
        {kLog, 2, 5, 5, true, 5, 0},
        {kLog, 2, 5, 5, false, 0.7, 5},
        {kFunction, 2, 0, 500, false, 0, 0},
        {kFunction, 2, 0, 500, false, 1, 500},
        {kFunction, 2, 0, 500, true, 500, 1},
        {kFunction, 2, 0, 500, true, 250, std::log(501.0) / std::log(1001.0)},
        {kFunction, 2, 7, 7, true, 7, 0},
    };
    for (const Case& c : cases)
    {
        auto mapper = MakeMapper(c.kind, c.type, c.min, c.max);
        const double result = c.toPosition ? mapper->ValueToPosition(c.input) : mapper->PositionToValue(c.input);
        EXPECT_NEAR(result, c.expected, 1e-9) << "kind " << c.kind << " type " << c.type << " range " << c.min
                                              << ".." << c.max << " input " << c.input;
    }
}

TEST(PositionMappersTest, LogMapperOverASignChangeGivesNaN)
{
    // The ends have the ratio -1, which has no real logarithm, so both directions yield NaN.
    CLogPositionMapper mapper(2, -1.0, 1.0);
    EXPECT_TRUE(std::isnan(mapper.ValueToPosition(0.5)));
    EXPECT_TRUE(std::isnan(mapper.PositionToValue(0.5)));
}

TEST(PositionMappersTest, RangeSettersRecomputeTheScale)
{
    CLinearPositionMapper linear(2, 0.0, 10.0);
    linear.SetMax(20.0);
    EXPECT_DOUBLE_EQ(linear.ValueToPosition(2.5), 0.125);
    // The minimum now meets the maximum, and the scale falls back to 1 instead of dividing by
    // zero.
    linear.SetMin(20.0);
    EXPECT_DOUBLE_EQ(linear.GetScale(), 1.0);
    linear.SetType(1);
    EXPECT_EQ(linear.GetType(), 1);

    CLogPositionMapper log(2, 0.0, 100.0);
    EXPECT_DOUBLE_EQ(log.GetScale(), 1.0);
    // A minimum of 1 gives the range a ratio, and 10 lies halfway between 1 and 100 on a
    // logarithmic scale.
    log.SetMin(1.0);
    EXPECT_DOUBLE_EQ(log.ValueToPosition(10.0), 0.5);
}

TEST(PositionMappersTest, FunctionMapperCloneOutlivesItsSource)
{
    auto source = MakeMapper(kFunction, 2, 0.0, 500.0);
    std::unique_ptr<IParamPositionMapper> clone(source->Clone());
    const double expected = source->PositionToValue(0.5);
    // The source goes before the clone is used, so the clone must not depend on functions held by
    // the source.
    source.reset();
    EXPECT_DOUBLE_EQ(clone->PositionToValue(0.5), expected);
    // At 0.5 this is 500 * (31.639 - 1) / 1000, about 15.32.
    EXPECT_NEAR(clone->PositionToValue(0.5), 500.0 * (std::pow(1001.0, 0.5) - 1.0) / 1000.0, 1e-9);

    // The source is a temporary that ends with this statement, so these clones outlive their
    // sources as well.
    std::unique_ptr<IParamPositionMapper> linear(CLinearPositionMapper(2, 0.0, 4.0).Clone());
    EXPECT_DOUBLE_EQ(linear->ValueToPosition(1.0), 0.25);
    std::unique_ptr<IParamPositionMapper> log(CLogPositionMapper(2, 1.0, 100.0).Clone());
    EXPECT_DOUBLE_EQ(log->ValueToPosition(10.0), 0.5);
}
