/*
 * Checks the mapping between positions and parameter values that the controls build on. A value is
 * scaled into its range, linearly, logarithmically or by the parameter's own curve, and shaped by
 * a response curve, reversal, zoom and quantisation; PositionToValue runs the opposite way. The
 * configuration points at a description it does not own, takes a natural positions count from it
 * and refreshes when it changes. Tables of cases cover the types and limits, while the event log
 * fixes which setters announce a change and in what order.
 */
#include "controls/controllers/CParamViewerConfig.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace Morvo::DataModel::Controls;
using namespace Morvo::DataModel::Objects;
using ControlsTests::EventLog;
using ControlsTests::Events;

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A configuration on the linear scale (no parameter curve) over its own
// description.
struct LinearConfig
{
    LinearConfig(int type, double min, double max)
        : info(type, min, max), config(info)
    {
        // Switching off the parameter curve leaves the plain formula, so the expected numbers can
        // be worked out from minimum and maximum alone.
        config.SetUseParameterCurve(false);
    }
    // Declared before config, which binds to it: members are initialised in declaration order and
    // destroyed in reverse.
    CParamInfo info;
    CParamViewerConfig config;
};

// One row for PositionToValue; name appears in the failure message through SCOPED_TRACE.
struct MappingCase
{
    const char* name;
    int type;
    double min;
    double max;
    double position; // PositionToValue(position) == value
    double value;
};

// Values are minimum + position * (maximum - minimum), then rounded by type. Position 0.44 of 0 to
// 10 is 4.4 and gives 4; type 7 reaches -10 + 4.5 = -5.5, which rounds to -6 and not to -5. A real
// value keeps its fraction.
const MappingCase kToValueCases[] = {
    {"integer: 0.44 of 0..10 is 4", kParamInteger, 0, 10, 0.44, 4},
    {"integer: 0.46 of 0..10 is 5", kParamInteger, 0, 10, 0.46, 5},
    {"boolean below half", kParamBoolean, 0, 1, 0.49, 0},
    {"boolean from half on", kParamBoolean, 0, 1, 0.5, 1},
    {"two-valued below half", kParamTrigger, -1, 1, 0.49, -1},
    {"two-valued from half on", kParamTrigger, -1, 1, 0.5, 1},
    {"other types round half away from zero", 7, -10, 0, 0.45, -6},
    {"real unchanged", kParamReal, -24, 24, 0.25, -12},
    {"empty range gives the minimum", kParamReal, 5, 5, 0.7, 5},
};

// One row for ValueToPosition; clamp limits the result to 0 to 1.
struct PositionCase
{
    const char* name;
    int type;
    double min;
    double max;
    double value; // ValueToPosition(value, clamp) == position
    bool clamp;
    double position;
};

// An empty range would divide by zero, so it yields 0 on either side of the value. Infinity also
// yields 0 and not the upper end, even when clamped.
const PositionCase kToPositionCases[] = {
    {"integer value 7 of 0..10", kParamInteger, 0, 10, 7, true, 0.7},
    {"boolean true", kParamBoolean, 0, 1, 1, true, 1.0},
    {"empty range maps below to 0", kParamReal, 5, 5, 3, false, 0.0},
    {"empty range maps above to 0", kParamReal, 5, 5, 8, false, 0.0},
    {"outside the range unclamped", kParamReal, 0, 10, 15, false, 1.5},
    {"outside the range clamped", kParamReal, 0, 10, 15, true, 1.0},
    {"NaN value", kParamReal, 0, 10, kNaN, false, 0.0},
    {"infinite value", kParamReal, 0, 10, kInf, true, 0.0},
};
} // namespace

TEST(CParamViewerConfigTest, MapsPositionsToValuesByType)
{
    for (const MappingCase& c : kToValueCases)
    {
        SCOPED_TRACE(c.name);
        LinearConfig linear(c.type, c.min, c.max);
        EXPECT_DOUBLE_EQ(linear.config.PositionToValue(c.position), c.value);
    }
}

TEST(CParamViewerConfigTest, MapsValuesToPositions)
{
    for (const PositionCase& c : kToPositionCases)
    {
        SCOPED_TRACE(c.name);
        LinearConfig linear(c.type, c.min, c.max);
        EXPECT_DOUBLE_EQ(linear.config.ValueToPosition(c.value, c.clamp),
                         c.position);
    }
}

TEST(CParamViewerConfigTest, TheParameterCurveMapsLikeTheLinearScale)
{
    CParamInfo info(kParamInteger, 0, 10);
    // LinearConfig is not used here, because the parameter curve has to stay on as it is by
    // default.
    CParamViewerConfig config(info);
    EXPECT_DOUBLE_EQ(config.PositionToValue(0.44), 4);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(7, true), 0.7);
    // The range becomes 10 to 10 after binding, so the configuration must cope with it on a live
    // description.
    info.SetMin(10);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(3, false), 0.0) << "an empty range";
}

TEST(CParamViewerConfigTest, BindingTakesTheDescriptionsNaturalCount)
{
    struct Case
    {
        int type;
        double max;
        int count;
    };
    // An integer range counts both ends, so 0 to 10 gives 11. Real and unlisted types give -1, for
    // continuous, and a range of 1e12 is limited to INT_MAX because the count is an int.
    const Case cases[] = {
        {kParamReal, 10, -1},  {kParamInteger, 10, 11},
        {kParamBoolean, 1, 2}, {kParamTrigger, 1, 2},
        {7, 10, -1},           {kParamInteger, 1e12, INT_MAX}};
    for (const Case& c : cases)
    {
        CParamInfo info(c.type, 0, c.max);
        CParamViewerConfig config(info);
        EXPECT_EQ(config.GetPositionsCount(), c.count)
            << "type " << c.type << " max " << c.max;
    }
}

TEST(CParamViewerConfigTest, PositionsCountsFollowTheType)
{
    struct Case
    {
        const char* name;
        int type;
        int asked;
        int stored;
        // False where the stored count equals the natural one the configuration began with, such
        // as -1 for a real or 11 for the integers 0 to 10.
        bool changed;
    };
    const Case cases[] = {
        {"real 0 stores 1", kParamReal, 0, 1, true},
        {"real -5 stores -1", kParamReal, -5, -1, false},
        {"real 20", kParamReal, 20, 20, true},
        {"integer -5 gives its own count", kParamInteger, -5, 11, false},
        {"integer 20 is capped", kParamInteger, 20, 11, false},
        {"integer 0 stores 1", kParamInteger, 0, 1, true},
        {"integer 6", kParamInteger, 6, 6, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CParamInfo info(c.type, 0, 10);
        CParamViewerConfig config(info);
        EventLog log;
        log.Watch(config.GetChangedEvent(), "changed");
        config.SetPositionsCount(c.asked);
        EXPECT_EQ(config.GetPositionsCount(), c.stored);
        EXPECT_EQ(log.entries, c.changed ? Events{"changed"} : Events{});
    }
}

TEST(CParamViewerConfigTest, ZoomKeepsTheOffsetInPlace)
{
    LinearConfig linear(kParamReal, 0, 1);
    CParamViewerConfig& config = linear.config;
    EventLog log;
    log.Watch(config.GetZoomChangedEvent(), "zoom");
    log.Watch(config.GetZoomOffsetChangedEvent(), "offset");
    log.Watch(config.GetChangedEvent(), "changed");
    config.SetZoom(2);
    config.SetZoomOffset(0.5);
    EXPECT_EQ(log.entries, (Events{"zoom", "changed", "offset", "changed"}));
    // Zoom stretches around the offset: (0.25 - 0.5) * 2 + 0.5 = 0, so values from 0.25 to 0.75
    // fill the visible travel.
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.25, true), 0.0);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.5, true), 0.5);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.75, true), 1.0);
    // Without clamping, (0 - 0.5) * 2 + 0.5 = -0.5 tells the caller how far outside the view the
    // value lies.
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.0, false), -0.5);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.0, true), 0.0);
    EXPECT_DOUBLE_EQ(config.PositionToValue(0.0), 0.25);
}

TEST(CParamViewerConfigTest,
     ZoomBelowOneStaysOneButAnnouncesAndNonFiniteIsIgnored)
{
    LinearConfig linear(kParamReal, 0, 1);
    CParamViewerConfig& config = linear.config;
    EventLog log;
    log.Watch(config.GetZoomChangedEvent(), "zoom");
    log.Watch(config.GetZoomOffsetChangedEvent(), "offset");
    log.Watch(config.GetChangedEvent(), "changed");
    // The zoom is already 1 and stays 1, but the setter still fires, so listeners cannot take the
    // event as proof of a new value.
    config.SetZoom(0.5);
    EXPECT_EQ(config.GetZoom(), 1.0);
    EXPECT_EQ(log.entries, (Events{"zoom", "changed"}));
    log.entries.clear();
    // A NaN or an infinity stored here would spread into every later position, so these calls
    // leave the state and the log untouched.
    config.SetZoom(kNaN);
    config.SetZoom(kInf);
    config.SetZoomOffset(kNaN);
    config.SetZoomOffset(-kInf);
    EXPECT_EQ(log.entries, Events{});
    EXPECT_EQ(config.GetZoom(), 1.0);
    EXPECT_EQ(config.GetZoomOffset(), 0.0);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.3, true), 0.3);
}

TEST(CParamViewerConfigTest, PositionsZoomMultipliesTheCount)
{
    struct Case
    {
        const char* name;
        int base;
        int maximum;
        double zoom;
        int zoomed;
        double visible;
    };
    // The 10 steps of 11 positions are multiplied and one is added. Base 10 at zoom 25 multiplies
    // by 10, giving 101, of which 100 / 25 + 1 = 5 are visible. Base 1 at zoom 2.5 multiplies by
    // 2, giving 21 and 20 / 2.5 + 1 = 9. The maximum of 5 holds the first case to 51.
    const Case cases[] = {
        {"base 10, zoom 25", 10, -1, 25, 101, 5},
        {"base 1, zoom 2.5", 1, -1, 2.5, 21, 9},
        {"base 10, capped at 5", 10, 5, 25, 51, 3},
        {"huge zoom saturates", 1, -1, 1e300, INT_MAX, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LinearConfig linear(kParamReal, 0, 1);
        CParamViewerConfig& config = linear.config;
        config.SetPositionsCount(11);
        config.SetPositionsZoomEnabled(true);
        config.SetPositionsZoomBaseFactor(c.base);
        config.SetMaxPositionsZoom(c.maximum);
        config.SetZoom(c.zoom);
        EXPECT_EQ(config.GetZoomedPositionsCount(), c.zoomed);
        EXPECT_DOUBLE_EQ(config.GetVisiblePositionsCount(), c.visible);
        // The zoom itself stays set; without the positions zoom it no longer adds positions.
        config.SetPositionsZoomEnabled(false);
        EXPECT_EQ(config.GetZoomedPositionsCount(), 11);
    }
}

TEST(CParamViewerConfigTest, ZoomedPositionsQuantiseBothWays)
{
    LinearConfig linear(kParamReal, 0, 1);
    CParamViewerConfig& config = linear.config;
    config.SetPositionsCount(11);
    // With 11 positions the step is 0.1, so 0.123 snaps to 0.1.
    EXPECT_DOUBLE_EQ(config.PositionToValue(0.123), 0.1);
    config.SetPositionsZoomEnabled(true);
    config.SetPositionsZoomBaseFactor(10);
    config.SetZoom(10);
    // 101 positions over the whole travel, ten times wider on screen.
    EXPECT_DOUBLE_EQ(config.PositionToValue(1.23), 0.12);
    // The value snaps to 0.12 on the finer grid, and the zoom of 10 around offset 0 puts it at
    // 1.2, beyond the visible travel.
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.123, false), 1.2);
}

TEST(CParamViewerConfigTest, ResponseCurvesShapeTheMapping)
{
    LinearConfig linear(kParamReal, 0, 1);
    CParamViewerConfig& config = linear.config;
    EventLog log;
    log.Watch(config.GetChangedEvent(), "changed");
    config.SetResponseCurve(kLog3);
    config.SetResponseCurve(kLog3);
    EXPECT_EQ(log.entries, (Events{"changed", "changed"}))
        << "fires even when unchanged";
    // The curve is ln(1 + 1000 * p) / ln(1001), taken here at p = 0.5.
    const double expected = std::log(501.0) / std::log(1001.0);
    EXPECT_NEAR(config.PositionToValue(0.5), expected, 1e-12);
    EXPECT_NEAR(expected, 0.899816, 1e-6);
    EXPECT_NEAR(config.ValueToPosition(expected, true), 0.5, 1e-12);

    config.SetResponseCurve(kSquareRoot);
    // The two directions use inverse functions: the root of 0.25 is 0.5 for a position, the square
    // of 0.25 is 0.0625 for a value.
    EXPECT_DOUBLE_EQ(config.PositionToValue(0.25), 0.5);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0.25, true), 0.0625);
    config.SetResponseFunctions(nullptr, nullptr);
    EXPECT_DOUBLE_EQ(config.PositionToValue(0.25), 0.25)
        << "null is the identity";
}

TEST(CParamViewerConfigTest, LogScaleNeedsARangeAboveZero)
{
    LinearConfig decades(kParamReal, 10, 1000);
    decades.config.SetLogScale(true);
    // 100 is one of the two decades between 10 and 1000: ln(100 / 10) / ln(1000 / 10) = 0.5.
    EXPECT_DOUBLE_EQ(decades.config.ValueToPosition(100, true), 0.5);
    EXPECT_DOUBLE_EQ(decades.config.PositionToValue(0.5), 100);

    // Decibels run through zero: ln of a negative ratio would give NaN.
    for (bool useCurve : {false, true})
    {
        SCOPED_TRACE(useCurve ? "parameter curve" : "linear");
        LinearConfig gain(kParamReal, -60, 0);
        // Overrides the choice made in LinearConfig's constructor, so the fallback to the linear
        // scale is checked on both paths.
        gain.config.SetUseParameterCurve(useCurve);
        gain.config.SetLogScale(true);
        // Linear results despite the log scale: -30 is halfway through -60 to 0, and a quarter of
        // the way is -45.
        EXPECT_DOUBLE_EQ(gain.config.ValueToPosition(-30, false), 0.5);
        EXPECT_DOUBLE_EQ(gain.config.PositionToValue(0.25), -45);
        // A minimum of exactly zero falls back too, as the ratio to the minimum would divide by
        // zero.
        LinearConfig fromZero(kParamReal, 0, 100);
        fromZero.config.SetUseParameterCurve(useCurve);
        fromZero.config.SetLogScale(true);
        EXPECT_DOUBLE_EQ(fromZero.config.ValueToPosition(25, false), 0.25);
    }
}

TEST(CParamViewerConfigTest, ReversalAnnouncesAndMirrors)
{
    LinearConfig linear(kParamReal, 0, 10);
    CParamViewerConfig& config = linear.config;
    EventLog log;
    log.Watch(&config.GetReversedChangedEvent(), "reversed");
    log.Watch(config.GetChangedEvent(), "changed");
    config.SetReversed(true);
    // A repeated value is silent, unlike a repeated SetResponseCurve.
    config.SetReversed(true);
    EXPECT_EQ(log.entries, (Events{"reversed", "changed"}));
    EXPECT_DOUBLE_EQ(config.ValueToPosition(0, true), 1.0);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(10, true), 0.0);
    // The travel still runs from 0 to 1; reversal swaps the values found at its ends.
    EXPECT_DOUBLE_EQ(config.GetMinPosition(true), 0.0);
    EXPECT_DOUBLE_EQ(config.GetMaxPosition(true), 1.0);
    // Position 0.25 is mirrored to 0.75 before scaling, which gives 7.5.
    EXPECT_DOUBLE_EQ(config.PositionToValue(0.25), 7.5);
}

TEST(CParamViewerConfigTest, FollowsOnlyTheBoundDescription)
{
    CParamInfo first(kParamReal, 0, 10);
    CParamInfo second(kParamInteger, 0, 10);
    CParamViewerConfig config(first);
    // A count that differs from both natural ones, -1 for first and 11 for second, so the check
    // after rebinding shows that it was replaced.
    config.SetPositionsCount(50);
    EventLog log;
    log.Watch(config.GetChangedEvent(), "changed");
    log.Watch(config.GetParamInfoChangedEvent(), "info");
    config.SetParamInfo(second);
    EXPECT_EQ(log.entries, (Events{"changed", "info"}));
    EXPECT_EQ(config.GetParamInfo(), &second);
    EXPECT_EQ(config.GetPositionsCount(), 11)
        << "the natural count replaces the one set";

    log.entries.clear();
    first.SetMax(20);
    EXPECT_EQ(log.entries, Events{});
    // The natural count is taken again on a change of description: 0 to 4 gives 5 positions, and
    // the value 1 moves to 0.25.
    second.SetMax(4);
    EXPECT_EQ(log.entries, Events{"changed"})
        << "one refresh per description change";
    EXPECT_EQ(config.GetPositionsCount(), 5);
    EXPECT_DOUBLE_EQ(config.ValueToPosition(1, true), 0.25);
}
