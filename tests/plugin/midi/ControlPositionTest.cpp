/*
 * Tests the two conversions between a controller position from 0 to 1 and a parameter value. The
 * setting gives the curve and the two ends of the range, and the parameter description gives the
 * mapper that decides how values spread over it. The tests check the ends, values outside the
 * range, reversed and empty ranges, and that the two directions undo each other.
 */
#include "plugin/midi/ControlPosition.h"
#include "dsp/descriptions/CLogPositionMapper.h"
#include "dsp/descriptions/CParamInfo.h"
#include "plugin/midi/CMIDICCSetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;

namespace
{
// Min and max are set as given, without sorting, so a caller can ask for a reversed range (min
// above max) or an empty one.
CMIDICCSetting Setting(EParamValueCurve curve, double min, double max)
{
    CMIDICCSetting setting(false);
    setting.SetCurve(curve);
    setting.SetMin(min);
    setting.SetMax(max);
    return setting;
}

// Equal within a relative tolerance that the logarithmic mapper needs.
void ExpectNear(double actual, double expected)
{
    // The tolerance is 1e-9 of the expected value but at least 1e-9, so an expected 0 still has a
    // margin. For 5000 it is 5e-6.
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
}
} // namespace

TEST(ControlPositionTest, EndsRangesAndLimitsForEveryCurveAndMapper)
{
    CParamInfo linear(kParamReal, 0.0, 100.0, 0.0);
    CParamInfo logarithmic(kParamReal, 20.0, 22000.0, 20.0, nullptr, nullptr, nullptr, nullptr,
                           new CLogPositionMapper(kParamReal, 20.0, 22000.0));
    const struct
    {
        const char* name;
        const CParamInfo* info;
        double low;
        double high;
    } infos[] = {{"linear", &linear, 10.0, 60.0}, {"log", &logarithmic, 100.0, 5000.0}};
    // 13 is one past the 0 to 12 that the curve binding describes. It has to act like kLinear,
    // which LinearOverTheFullRangeIsTheMapper checks.
    const EParamValueCurve curves[] = {kLinear, kSquareRoot, kLog3, static_cast<EParamValueCurve>(13)};

    for (const auto& described : infos)
        for (EParamValueCurve curve : curves)
        {
            SCOPED_TRACE(std::string(described.name) + " curve " + std::to_string(curve));
            const CParamInfo& info = *described.info;
            const double low = described.low;
            const double high = described.high;

            const CMIDICCSetting up = Setting(curve, low, high);
            ExpectNear(ControlPositionToValue(info, up, 0.0), low);
            ExpectNear(ControlPositionToValue(info, up, 1.0), high);
            // low / 2 (5 or 50) is still inside the parameter's own range, so it is the setting's
            // range that clamps it. The lower end must be exactly 0; the upper end may carry a
            // rounding error.
            EXPECT_EQ(ValueToControlPosition(info, up, low / 2), 0.0);
            ExpectNear(ValueToControlPosition(info, up, high * 2), 1.0);
            ExpectNear(ValueToControlPosition(info, up, high), 1.0);

            // min above max reverses the control.
            const CMIDICCSetting down = Setting(curve, high, low);
            ExpectNear(ControlPositionToValue(info, down, 0.0), high);
            ExpectNear(ControlPositionToValue(info, down, 1.0), low);
            // The middle value is 35 for the linear parameter and 2550 for the logarithmic one.
            // The curves place it differently, so only its being strictly inside the range is
            // checked.
            const double middle = ValueToControlPosition(info, down, (low + high) / 2);
            EXPECT_GT(middle, 0.0);
            EXPECT_LT(middle, 1.0);
            // A reversed control starts at the high value, so a value above it clamps to the
            // start, position 0, and not to 1.
            EXPECT_EQ(ValueToControlPosition(info, down, high * 2), 0.0);

            // min = max: one value everywhere; at or below it, position 0.
            const CMIDICCSetting flat = Setting(curve, low, low);
            ExpectNear(ControlPositionToValue(info, flat, 0.3), low);
            ExpectNear(ControlPositionToValue(info, flat, 1.0), low);
            // With no width, (value - min) / (max - min) would be 0 / 0. The result has to be a
            // plain 0, not NaN.
            EXPECT_EQ(ValueToControlPosition(info, flat, low), 0.0);
            EXPECT_EQ(ValueToControlPosition(info, flat, low / 2), 0.0);
        }
}

TEST(ControlPositionTest, LinearOverTheFullRangeIsTheMapper)
{
    CParamInfo info(kParamReal, 20.0, 22000.0, 20.0, nullptr, nullptr, nullptr, nullptr,
                    new CLogPositionMapper(kParamReal, 20.0, 22000.0));
    const IParamPositionMapper& mapper = info.GetPositionMapper();
    for (EParamValueCurve curve : {kLinear, static_cast<EParamValueCurve>(13)})
    {
        // The setting's ends equal the parameter's ends, so nothing but the mapper may shape the
        // result.
        const CMIDICCSetting setting = Setting(curve, 20.0, 22000.0);
        for (double position : {0.0, 0.25, 0.5, 0.9, 1.0})
            ExpectNear(ControlPositionToValue(info, setting, position), mapper.PositionToValue(position));
        for (double value : {20.0, 440.0, 1000.0, 22000.0})
            ExpectNear(ValueToControlPosition(info, setting, value), mapper.ValueToPosition(value));
    }
}

TEST(ControlPositionTest, SquareRootBendsBothWays)
{
    CParamInfo info(kParamReal, 0.0, 100.0, 0.0);
    const CMIDICCSetting setting = Setting(kSquareRoot, 0.0, 100.0);
    // The root of 0.25 is 0.5, which is 50 on a range of 0 to 100. The way back squares it: 0.5 *
    // 0.5 = 0.25.
    ExpectNear(ControlPositionToValue(info, setting, 0.25), 50.0);
    ExpectNear(ValueToControlPosition(info, setting, 50.0), 0.25);
    // The controller's top value is position 1 exactly.
    EXPECT_EQ(127 * 0.007874015748031496, 1.0);
    // Compared exactly: positions are not clamped, so a product slightly off 1 would give a value
    // slightly off 100.
    EXPECT_EQ(ControlPositionToValue(info, setting, 127 * 0.007874015748031496), 100.0);
}

TEST(ControlPositionTest, PositionIsNotClampedButAValueIs)
{
    CParamInfo info(kParamReal, 0.0, 100.0, 0.0);
    const CMIDICCSetting setting = Setting(kLinear, 0.0, 100.0);
    // Position 1.5 goes on along the line to 150, past the parameter's maximum of 100. A caller
    // that needs a value in range must keep the position within 0 to 1.
    ExpectNear(ControlPositionToValue(info, setting, 1.5), 150.0);
    // NaN is neither below nor above the range, so clamping does not turn it into an end position;
    // it comes out as NaN.
    EXPECT_TRUE(std::isnan(ValueToControlPosition(info, setting, std::numeric_limits<double>::quiet_NaN())));
}
