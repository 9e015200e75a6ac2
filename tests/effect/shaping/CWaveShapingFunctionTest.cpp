#include "effect/shaping/CWaveShapingFunction.h"

#include "core/serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using PluginsFilters::CWaveShapingFunction;
using Morvo::Serialization::CMemDataObject;

namespace
{
struct Point
{
    double x;
    double y;
};

struct ShapeCase
{
    const char* name;
    double xDown, yDown, xUp, yUp, smooth, drive, yMax;
    double downRatio, midRatio, upRatio;
    std::vector<Point> points;
};

CWaveShapingFunction Shaped(const ShapeCase& c)
{
    CWaveShapingFunction f;
    f.SetShape(c.xDown, c.yDown, c.xUp, c.yUp, c.smooth, c.drive, c.yMax);
    return f;
}

double Slope(const CWaveShapingFunction& f, double from, double to)
{
    return (f.Evaluate(to) - f.Evaluate(from)) / (to - from);
}
} // namespace

TEST(CWaveShapingFunctionTest, DefaultIsTheIdentity)
{
    const CWaveShapingFunction f;
    for (double x = -2.0; x <= 2.0; x += 0.125)
        EXPECT_EQ(f.Evaluate(x), x) << x;
}

TEST(CWaveShapingFunctionTest, SetShapeGivesTheSlopesAndValuesOfItsSteps)
{
    const ShapeCase cases[] = {
        // Slope 2 up to x = 0.5, then flat at 1.
        {"clip", 0, 0, 0.5, 1, 0, 1, 1, 1, 2, 0, {{0.25, 0.5}, {0.5, 1}, {0.75, 1}, {1, 1}, {-0.2, -0.2}}},
        // The knees come in the wrong order and are swapped; the new upper
        // knee lies at 1, so the middle line continues and yMax is unused.
        {"swapped knees", 1, 1, 0.5, 0.25, 0, 1, 0.7, 0.5, 1.5, 1.5, {{0.25, 0.125}, {0.75, 0.625}, {1.2, 1.3}}},
        // The lower knee lies on the diagonal and stays; the upper one moves
        // to 0.25 by the drive.
        {"drive", 0.2, 0.2, 0.5, 0.8, 0, 0.5, 1, 1, 12, 0.2 / 0.75, {{0.1, 0.1}, {0.225, 0.5}, {0.25, 0.8}, {1, 1}}},
        // xDown 0 cannot give a slope through 0: it is 1.
        {"lower knee at 0", 0, 0.3, 0.5, 0.8, 0, 1, 1, 1, 1, 0.4, {{-0.1, -0.1}, {0.25, 0.55}}},
        // Both knees at one x: the middle slope is 1.
        {"knees at one x", 0.5, 0.2, 0.5, 0.8, 0, 1, 1, 0.4, 1, 0.4, {{0.25, 0.1}, {0.75, 0.9}}},
        // An upper knee given at 1 has no upper line, even when the drive
        // moves it.
        {"upper knee given at 1", 0.2, 0.2, 1, 0.9, 0, 0.5, 2, 1, 0.7 / 0.3, 0.7 / 0.3, {{0.35, 0.55}}},
        // An upper knee on the diagonal at 1 is not divided by 1 - xUp.
        {"upper knee at 1", 0.5, 0.5, 1, 1, 0, 1, 3, 1, 1, 1, {{1.5, 1.5}}},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CWaveShapingFunction f = Shaped(c);
        EXPECT_DOUBLE_EQ(f.GetDownRatio(), c.downRatio);
        EXPECT_DOUBLE_EQ(f.GetMidRatio(), c.midRatio);
        EXPECT_DOUBLE_EQ(f.GetUpRatio(), c.upRatio);
        for (const Point& p : c.points)
            EXPECT_NEAR(f.Evaluate(p.x), p.y, 1e-12) << "x = " << p.x;
    }
}

TEST(CWaveShapingFunctionTest, SwappedKneesMoveWithTheirValues)
{
    CWaveShapingFunction f;
    f.SetShape(1, 1, 0.5, 0.25, 0, 1, 0.7);
    EXPECT_EQ(f.GetXDown(), 0.5);
    EXPECT_EQ(f.GetYDown(), 0.25);
    EXPECT_EQ(f.GetXUp(), 1.0);
    EXPECT_EQ(f.GetYUp(), 1.0);
}

TEST(CWaveShapingFunctionTest, SmoothRoundsTheKneeWithValueAndSlopeContinuous)
{
    CWaveShapingFunction f;
    f.SetShape(0, 0, 0.5, 1, 1, 1, 1);
    // The knee would reach 0.5 on either side; the gap to the other knee
    // caps it at 0.25. The lower knee at 0 has no room.
    EXPECT_EQ(f.GetUpKnee(), 0.25);
    EXPECT_EQ(f.GetDownKnee(), 0.0);
    EXPECT_DOUBLE_EQ(f.Evaluate(0.5), 0.875);
    EXPECT_DOUBLE_EQ(f.Evaluate(0.2), 0.4);
    EXPECT_DOUBLE_EQ(f.Evaluate(0.8), 1.0);

    const double h = 1e-7;
    for (const double edge : {0.25, 0.75})
    {
        EXPECT_NEAR(f.Evaluate(edge - h), f.Evaluate(edge + h), 1e-6) << edge;
        EXPECT_NEAR(Slope(f, edge - 2 * h, edge - h), Slope(f, edge + h, edge + 2 * h), 1e-5) << edge;
    }
}

TEST(CWaveShapingFunctionTest, BothKneeWidthsAreCappedByHalfTheGap)
{
    CWaveShapingFunction f;
    f.SetShape(0.4, 0.4, 0.6, 0.9, 1, 1, 1);
    EXPECT_DOUBLE_EQ(f.GetUpKnee(), 0.1);
    EXPECT_DOUBLE_EQ(f.GetDownKnee(), 0.1);
    // The two parabolas meet at the middle of the gap.
    const double h = 1e-7;
    EXPECT_NEAR(f.Evaluate(0.5 - h), f.Evaluate(0.5 + h), 1e-6);
}

TEST(CWaveShapingFunctionTest, StoredKneesOfZeroNegativeOrNaNWidthEvaluateWithoutDividing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double knee : {0.0, -0.0, -0.1, nan})
    {
        CMemDataObject stream;
        CWaveShapingFunction source;
        source.SetShape(0.2, 0.3, 0.6, 0.9, 0, 1, 1);
        ASSERT_TRUE(source.SerializeTo(stream));
        stream.WriteDouble("upKnee", knee);
        stream.WriteDouble("downKnee", knee);
        CWaveShapingFunction f;
        ASSERT_TRUE(f.DeSerializeFrom(stream));
        for (double x = -1.0; x <= 2.0; x += 1.0 / 64)
            EXPECT_TRUE(std::isfinite(f.Evaluate(x))) << "knee " << knee << " x " << x;
    }
}

TEST(CWaveShapingFunctionTest, StoredNaNRatioSpoilsOnlyItsOwnSegment)
{
    CMemDataObject stream;
    CWaveShapingFunction source;
    source.SetShape(0.2, 0.3, 0.6, 0.9, 0.5, 1, 1);
    ASSERT_TRUE(source.SerializeTo(stream));
    stream.WriteDouble("upRatio", std::numeric_limits<double>::quiet_NaN());
    CWaveShapingFunction f;
    ASSERT_TRUE(f.DeSerializeFrom(stream));
    EXPECT_EQ(f.Evaluate(0.1), source.Evaluate(0.1));
    EXPECT_EQ(f.Evaluate(0.35), source.Evaluate(0.35));
    EXPECT_TRUE(std::isnan(f.Evaluate(0.95)));
}
