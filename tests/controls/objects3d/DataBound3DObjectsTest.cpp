/*
 * Draws a colour surface, a grid and a pair of curves through OpenGL feedback mode and examines
 * the returned vertices instead of pixels. Each fixture binds its object to data or axes running
 * from 0 to 1, so expected coordinates can be worked out by hand. A test changes the data, an axis
 * or a style, calls Feedback and compares positions, colours and primitive kinds. The change tests
 * attach a counting listener and detach it before it goes out of scope.
 */
#include "Objects3DTestSupport.h"

#include "ControlsTestSupport.h"
#include "controls/objects3d/C3DColorSurface.h"
#include "controls/objects3d/C3DGrid.h"
#include "controls/objects3d/C3DXYZCurves.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "dsp/descriptions/CParamInfo.h"
#include "math/functions/CConstantBinaryFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace ControlsTests;
using Morvo::DataModel::GUIWidgets::C3DColorSurface;
using Morvo::DataModel::GUIWidgets::C3DGrid;
using Morvo::DataModel::GUIWidgets::C3DXYZCurves;
using Morvo::DataModel::Objects::CCaptureCurve;
using Morvo::DataModel::Objects::CCaptureSurface;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::kParamReal;

namespace
{

// Feedback coordinates come back through float window coordinates.
constexpr double kTolerance = 1e-4;

// The distinct values of one coordinate over every vertex.
std::vector<double> Distinct(const std::vector<SFedPrimitive>& primitives, double SFedVertex::*coordinate)
{
    // Neighbouring quads repeat their shared vertices with slight rounding differences. Sorting
    // brings these together, and a value is kept only if it lies more than the tolerance above the
    // last one kept.
    std::vector<double> values;
    for (const SFedPrimitive& p : primitives)
        for (const SFedVertex& v : p.vertices)
            values.push_back(v.*coordinate);
    std::sort(values.begin(), values.end());
    std::vector<double> distinct;
    for (double value : values)
        if (distinct.empty() || value - distinct.back() > kTolerance)
            distinct.push_back(value);
    return distinct;
}

// A surface over x, y and z from 0 to 1, x + y at first; its y axis has two
// positions so that a draw is one row of quads.
struct ColorSurface3DTest : GLFeedbackTest
{
    ColorSurface3DTest()
    {
        surface.GetSurfaceInfo().SetXParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        surface.GetSurfaceInfo().SetYParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        surface.GetSurfaceInfo().SetZParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        surface.SetValue(DataModelTests::CountingBinaryFunction(1.0));
        object.GetViewer().GetYConfig()->SetPositionsCount(2);
    }

    // The object is built on the surface, so the surface has to be declared first.
    CCaptureSurface surface;
    C3DColorSurface object{surface};
};

} // namespace

TEST_F(ColorSurface3DTest, ColumnsFollowTheXAxisPositions)
{
    // A count of -1 gives 128 columns, while 0 and 1 draw nothing, since a quad needs two columns.
    struct
    {
        int positions, columns;
    } const cases[] = {{-1, 128}, {5, 5}, {2, 2}, {0, 0}, {1, 0}};
    for (const auto& c : cases)
    {
        object.GetViewer().GetXConfig()->SetPositionsCount(c.positions);
        const std::vector<SFedPrimitive> drawn = Feedback(object);
        const std::vector<double> xs = Distinct(drawn, &SFedVertex::x);
        ASSERT_EQ(xs.size(), size_t(c.columns)) << "positions " << c.positions;
        // With no vertices, front() and back() below would be undefined.
        if (c.columns == 0)
            continue;
        EXPECT_NEAR(xs.front(), 0.0, kTolerance);
        EXPECT_NEAR(xs.back(), 1.0, kTolerance);
        // Five columns are 1/4 apart and 128 columns 1/127, about 0.0079, which is still far above
        // the tolerance used to merge equal values.
        EXPECT_NEAR(xs[1] - xs[0], 1.0 / (c.columns - 1), kTolerance) << "positions " << c.positions;
    }
}

TEST_F(ColorSurface3DTest, DrawStylesSelectPointsLinesOrFill)
{
    object.GetViewer().GetXConfig()->SetPositionsCount(3);
    // The polygon mode decides which token comes back for the same quads. Style 7 stands for an
    // unknown style, which is drawn filled like style 2.
    const struct
    {
        int style;
        GLfloat kind;
    } cases[] = {{0, GL_POINT_TOKEN}, {1, GL_LINE_TOKEN}, {2, GL_POLYGON_TOKEN}, {7, GL_POLYGON_TOKEN}};
    for (const auto& c : cases)
    {
        object.SetDrawStyle(c.style);
        const std::vector<SFedPrimitive> drawn = Feedback(object);
        ASSERT_FALSE(drawn.empty());
        for (const SFedPrimitive& p : drawn)
            ASSERT_EQ(p.kind, c.kind) << "style " << c.style;
        // OpenGL returns a front and a back mode here, so the array needs two elements.
        GLint mode[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], GL_FILL) << "the mode is restored after style " << c.style;
    }
}

TEST_F(ColorSurface3DTest, HeightsAreUnclampedColoursClamped)
{
    object.SetHighColor({255, 0, 0});
    object.SetOpacity(0.5f);
    // 1.3 lies above the z axis maximum of 1. The height must come through as it is, while the
    // colour stops at the high colour, red. The feedback volume reaches to 4, so nothing is
    // clipped.
    surface.SetValue(Morvo::Math::CConstantBinaryFunction(1.3));
    object.GetViewer().GetXConfig()->SetPositionsCount(3);
    for (const SFedPrimitive& p : Feedback(object))
        for (const SFedVertex& v : p.vertices)
        {
            ASSERT_NEAR(v.z, 1.3, kTolerance);
            ASSERT_FLOAT_EQ(v.r, 1.0f);
            ASSERT_FLOAT_EQ(v.g, 0.0f);
            ASSERT_NEAR(v.a, 0.5f, 1e-3f);
        }
}

TEST_F(ColorSurface3DTest, RedToBluePassesThroughGreen)
{
    object.SetLowColor({255, 0, 0});
    object.SetHighColor({0, 0, 255});
    // Three positions put a column at x = 0.5, where the height 0.5 is halfway between the two
    // colours. Blending red and blue directly would give purple there; pure green shows that the
    // blend runs through the hues.
    object.GetViewer().GetXConfig()->SetPositionsCount(3); // z = x at y = 0
    // Counts the vertices examined, because the loop would also pass if none matched.
    int seen = 0;
    for (const SFedPrimitive& p : Feedback(object))
        for (const SFedVertex& v : p.vertices)
            if (std::abs(v.x - 0.5) < kTolerance && std::abs(v.y) < kTolerance)
            {
                ++seen;
                EXPECT_NEAR(v.r, 0.0f, 1e-3f);
                EXPECT_NEAR(v.g, 1.0f, 1e-3f);
                EXPECT_NEAR(v.b, 0.0f, 1e-3f);
            }
    EXPECT_GT(seen, 0);
}

TEST_F(ColorSurface3DTest, OnlyChangesAreAnnounced)
{
    ChangeCounter changes;
    object.GetChangedEvent().AddListener(changes);
    object.SetLowColor({255, 0, 0});
    object.SetLowColor({255, 0, 0});
    object.SetHighColor({255, 255, 255});
    object.SetDrawStyle(2);
    // Only the first red is a change: the second repeats it, and white and style 2 are what the
    // object already has.
    EXPECT_EQ(changes.count, 1);
    object.SetDrawStyle(1);
    // New data in the surface is announced by the object as well, without a call on the object
    // itself.
    surface.SetValue(Morvo::Math::CConstantBinaryFunction(0.5));
    EXPECT_EQ(changes.count, 3);
    // The listener is a local variable while the object belongs to the fixture, so it has to be
    // detached before the test returns.
    object.GetChangedEvent().RemoveListener(&changes);
}

namespace
{

// A grid over three axes from 0 to 1; y and z have two positions, so each
// draws its two end lines and the x lines can be told by their order.
struct Grid3DTest : GLFeedbackTest
{
    Grid3DTest()
    {
        grid.GetYConfig().SetPositionsCount(2);
        grid.GetZConfig().SetPositionsCount(2);
    }
    // The x positions of the lines across x, in drawing order.
    std::vector<double> XLines()
    {
        const std::vector<SFedPrimitive> drawn = Feedback(grid);
        std::vector<double> xs;
        // Holds only while y and z keep two positions each: two lines per position on two axes
        // make the 8 that are drawn last.
        const size_t acrossX = drawn.size() - 8; // y and z give four lines each
        // Each x position draws two lines, one along y and one along z, so every second line gives
        // the next position.
        for (size_t i = 0; i < acrossX; i += 2)
            xs.push_back(drawn[i].vertices[0].x);
        return xs;
    }

    CParamInfo x{kParamReal, 0.0, 1.0};
    CParamInfo y{kParamReal, 0.0, 1.0};
    CParamInfo z{kParamReal, 0.0, 1.0};
    // Declared after the three axis descriptions because it is built on them.
    C3DGrid grid{x, y, z};
};

} // namespace

TEST_F(Grid3DTest, WalksFromTheOriginToBothEndsWithAQuarterStepTolerance)
{
    // The step is 0.1, and lines run upwards from the origin first, then downwards, as the 0.5
    // case shows. A line may pass an end by up to a quarter step, 0.025: from 0.02 the walk
    // reaches 1.02 and draws it, but from 0.05 it stops at 0.95, since 1.05 is too far out.
    struct
    {
        double origin;
        std::vector<double> lines;
    } const cases[] = {
        {0.0, {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
        {0.05, {0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95}},
        {0.02, {0.02, 0.12, 0.22, 0.32, 0.42, 0.52, 0.62, 0.72, 0.82, 0.92, 1.02}},
        {0.5, {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 0.4, 0.3, 0.2, 0.1, 0.0}},
    };
    for (const auto& c : cases)
    {
        // The grid picks up the new default from the description it was built on, so it need not
        // be rebuilt.
        x.SetDefault(c.origin);
        const std::vector<double> lines = XLines();
        ASSERT_EQ(lines.size(), c.lines.size()) << "origin " << c.origin;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NEAR(lines[i], c.lines[i], kTolerance) << "origin " << c.origin << ", line " << i;
    }
}

TEST_F(Grid3DTest, DrawsThreePlanesThroughTheOriginInItsColour)
{
    grid.SetColor({255, 0, 51});
    grid.SetOpacity(0.25f);
    const std::vector<SFedPrimitive> drawn = Feedback(grid);
    // Eleven x positions with two lines each make 22, and y and z add four each. Blue is 51 / 255
    // = 0.2.
    ASSERT_EQ(drawn.size(), 22u + 8u);
    for (const SFedPrimitive& p : drawn)
    {
        ASSERT_EQ(p.kind, GL_LINE_TOKEN);
        EXPECT_NEAR(p.vertices[0].b, 0.2f, 1e-3f);
        EXPECT_NEAR(p.vertices[0].a, 0.25f, 1e-3f);
    }
    // The first pair: across x at 0, along y in the plane z = 0, then
    // along z in the plane y = 0.
    EXPECT_NEAR(drawn[0].vertices[1].y, 1.0, kTolerance);
    EXPECT_NEAR(drawn[0].vertices[1].z, 0.0, kTolerance);
    EXPECT_NEAR(drawn[1].vertices[1].y, 0.0, kTolerance);
    EXPECT_NEAR(drawn[1].vertices[1].z, 1.0, kTolerance);

    // An axis with a single position removes the whole grid, including the lines across the other
    // axes.
    grid.GetZConfig().SetPositionsCount(0); // one position
    EXPECT_TRUE(Feedback(grid).empty());
}

TEST_F(Grid3DTest, OnlyChangesAreAnnounced)
{
    ChangeCounter changes;
    grid.GetChangedEvent().AddListener(changes);
    // This grey is the colour a new grid already has, so setting it is no change.
    grid.SetColor({225, 225, 225});
    EXPECT_EQ(changes.count, 0);
    grid.SetColor({1, 2, 3});
    // A zoom on one axis counts as a change of the grid too.
    grid.GetYConfig().SetZoom(2.0);
    EXPECT_EQ(changes.count, 2);
    grid.GetChangedEvent().RemoveListener(&changes);
}

namespace
{

// x(t) = t and y(t) = t / 2 over axes from 0 to 1; the curtain hangs to
// the vertical through both curves' default values, 0.5 and 0.25.
struct XYZCurves3DTest : GLFeedbackTest
{
    // Only the y curve is given a function, since an untouched curve already returns t. The fourth
    // CParamInfo argument is the default value, which places the vertical that the curtain hangs
    // to.
    XYZCurves3DTest()
    {
        xCurve.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        xCurve.GetCurveInfo().SetYParamInfo(CParamInfo(kParamReal, 0.0, 1.0, 0.5));
        yCurve.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        yCurve.GetCurveInfo().SetYParamInfo(CParamInfo(kParamReal, 0.0, 1.0, 0.25));
        yCurve.SetValue(DataModelTests::CountingFunction(0.5));
        curves.SetColor({0, 255, 0});
    }

    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
    C3DXYZCurves curves{xCurve, yCurve};
};

} // namespace

TEST_F(XYZCurves3DTest, TwoPointsGiveOneSegmentAndOneCurtainQuad)
{
    // The two points are t = 0 and t = 1, that is (0, 0, 0) and (1, 0.5, 1), because t itself runs
    // along z.
    curves.SetPositionsCount(2);
    curves.SetOpacity(0.8f);
    const std::vector<SFedPrimitive> drawn = Feedback(curves);
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(drawn[0].kind, GL_LINE_TOKEN);
    const SFedVertex& from = drawn[0].vertices[0];
    const SFedVertex& to = drawn[0].vertices[1];
    EXPECT_NEAR(from.x, 0.0, kTolerance);
    EXPECT_NEAR(to.x, 1.0, kTolerance);
    EXPECT_NEAR(to.y, 0.5, kTolerance);
    EXPECT_NEAR(to.z, 1.0, kTolerance);
    EXPECT_NEAR(from.a, 0.8f, 1e-3f);

    // The quad may come back as triangles: its corners are the two curve
    // points and the axis point at their heights, at half opacity.
    std::set<std::vector<long>> corners;
    // Primitive 0 is the curve segment checked above; the rest must all belong to the curtain.
    for (size_t i = 1; i < drawn.size(); ++i)
    {
        ASSERT_EQ(drawn[i].kind, GL_POLYGON_TOKEN);
        for (const SFedVertex& v : drawn[i].vertices)
        {
            EXPECT_NEAR(v.a, 0.4f, 1e-3f);
            EXPECT_NEAR(v.g, 1.0f, 1e-3f);
            // Rounding to hundredths lets the set merge corners that several triangles share, so
            // the result does not depend on how the quad was split.
            corners.insert({std::lround(v.x * 100), std::lround(v.y * 100), std::lround(v.z * 100)});
        }
    }
    const std::set<std::vector<long>> expected{{0, 0, 0}, {100, 50, 100}, {50, 25, 0}, {50, 25, 100}};
    EXPECT_EQ(corners, expected);
}

TEST_F(XYZCurves3DTest, InnerPointsJoinConsecutiveSegments)
{
    curves.SetPositionsCount(5);
    const std::vector<SFedPrimitive> drawn = Feedback(curves);
    std::vector<SFedPrimitive> lines;
    // Curtain polygons come back in the same list, so the curve segments are filtered out first.
    for (const SFedPrimitive& p : drawn)
        if (p.kind == GL_LINE_TOKEN)
            lines.push_back(p);
    ASSERT_EQ(lines.size(), 4u);
    // Five points over 0 to 1 are 0.25 apart, so segment 1 runs from 0.25 to 0.5 and starts where
    // segment 0 ended.
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_NEAR(lines[i].vertices[0].x, 0.25 * double(i), kTolerance);
        EXPECT_NEAR(lines[i].vertices[1].x, 0.25 * double(i + 1), kTolerance);
    }

    // A single point has no segment and no curtain.
    curves.SetPositionsCount(1);
    EXPECT_TRUE(Feedback(curves).empty());
}

TEST_F(XYZCurves3DTest, OnlyChangesAreAnnounced)
{
    ChangeCounter changes;
    curves.GetChangedEvent().AddListener(changes);
    curves.SetColor({0, 255, 0});
    // Green was set by the fixture and 1024 is the count the object starts with, so neither call
    // is a change.
    curves.SetPositionsCount(1024);
    EXPECT_EQ(changes.count, 0);
    curves.SetPositionsCount(8);
    // A change in one of the curves is passed on as a change of the 3D object.
    xCurve.SetValue(DataModelTests::CountingFunction(2.0));
    EXPECT_EQ(changes.count, 2);
    curves.GetChangedEvent().RemoveListener(&changes);
}
