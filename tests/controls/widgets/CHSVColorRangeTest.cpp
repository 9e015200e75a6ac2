/*
 * Checks blending between two colours by hue, saturation and value, first as components from 0 to
 * 255 and then as fractions from 0 to 1. Hue counts sixths of the circle, with red 0, green 2 and
 * blue 4, and moves straight from the low colour's number to the high one's without wrapping
 * round. GetColor is expected to give the fractions times 255, cut off and not rounded.
 */
#include "controls/widgets/CHSVColorRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Morvo::DataModel::GUIWidgets::CHSVColorRange;
using Morvo::Graphics::CRGBColor;

namespace
{

CHSVColorRange RangeOf(CRGBColor low, CRGBColor high)
{
    CHSVColorRange range;
    range.SetLowColor(low);
    range.SetHighColor(high);
    return range;
}

struct SColorCase
{
    CRGBColor low, high;
    double t;
    CRGBColor expected;
};

} // namespace

TEST(HSVColorRangeTest, InterpolatesHueAlongTheNumberLine)
{
    const CRGBColor red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{};
    // Blue to white at 0.25: hue 4 to 0 gives 3 and saturation 1 to 0 gives 0.75, so red is 0.25 x
    // 255 = 63.75, cut to 63.
    const SColorCase cases[] = {
        {black, white, 0.0, black},
        {black, white, 0.5, {127, 127, 127}}, // value 127.5, truncated
        {black, white, 1.0, white},
        {red, blue, 0.5, {0, 255, 0}},       // hue 2: through green, not purple
        {red, blue, 0.25, {255, 255, 0}},    // hue 1
        {blue, white, 0.25, {63, 255, 255}}, // hue 3, saturation 0.75
        {blue, white, 0.5, {127, 255, 127}}, // hue 2, saturation 0.5
        {blue, white, 1.0, white},           // white's hue is 0
        {{200, 0, 100}, {200, 0, 100}, 0.7, {200, 0, 100}},
    };
    for (const SColorCase& c : cases)
    {
        const CRGBColor got = RangeOf(c.low, c.high).GetColor(c.t);
        EXPECT_EQ(got, c.expected) << "t " << c.t << ": " << int(got.r) << ", " << int(got.g) << ", "
                                   << int(got.b);
    }
}

TEST(HSVColorRangeTest, ValuesAreTheUntruncatedFractions)
{
    const CHSVColorRange range = RangeOf({255, 0, 0}, {0, 0, 255});
    double r = -1, g = -1, b = -1;
    range.GetColorValues(0.1, r, g, b); // hue 0.4
    EXPECT_DOUBLE_EQ(r, 1.0);
    EXPECT_NEAR(g, 0.4, 1e-12);
    EXPECT_DOUBLE_EQ(b, 0.0);
    EXPECT_EQ(range.GetColor(0.1), (CRGBColor{255, 102, 0}));

    const CHSVColorRange greys;
    greys.GetColorValues(0.5, r, g, b);
    EXPECT_DOUBLE_EQ(r, 0.5);
    EXPECT_DOUBLE_EQ(b, 0.5);
}

// Red to magenta runs the hue from 0 to 5: extrapolating past either end
// would leave the sextant table (hue 6.5 or -1.5) and write nothing.
TEST(HSVColorRangeTest, ClampsTOutsideTheRangeAndNaNToTheEnds)
{
    const CRGBColor red{255, 0, 0}, magenta{255, 0, 255};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is neither below 0 nor above 1, so an ordinary range test would let it through; it has
    // to give the low colour.
    const SColorCase cases[] = {
        {red, magenta, 1.3, magenta},  {red, magenta, -0.3, red},
        {red, magenta, nan, red},      {magenta, red, 1.3, red},
        {magenta, red, -0.3, magenta}, {red, magenta, std::numeric_limits<double>::infinity(), magenta},
    };
    for (const SColorCase& c : cases)
    {
        EXPECT_EQ(RangeOf(c.low, c.high).GetColor(c.t), c.expected) << "t " << c.t;
        // The -1 would remain if the call wrote nothing. The expected components are 0 or 255, so
        // the products can be compared exactly.
        double r = -1, g = -1, b = -1;
        RangeOf(c.low, c.high).GetColorValues(c.t, r, g, b);
        EXPECT_EQ(r * 255, c.expected.r) << "t " << c.t;
        EXPECT_EQ(g * 255, c.expected.g) << "t " << c.t;
        EXPECT_EQ(b * 255, c.expected.b) << "t " << c.t;
    }
}
