/*
 * Exercises a plot in which two curves share a parameter t, one giving the x and the other the y
 * of each point. The fixture ties both curves to a viewer; the drawing tests change the graphics,
 * paint into a recording surface and inspect the recorded operations. Redraw requests and
 * extra-pixel events are counted through listeners, without painting.
 */
#include "controls/widgets/CXYCurvesGraphics.h"
#include "controls/widgets/CXYCurvesViewer.h"

#include "CurveWidgetsTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlsTests;
using Morvo::Core::C2DSize;
using Morvo::DataModel::GUIWidgets::CXYCurvesGraphics;
using Morvo::DataModel::GUIWidgets::CXYCurvesViewer;
using Morvo::DataModel::Objects::CCaptureCurve;
using Morvo::DataModel::Objects::kParamReal;

namespace
{

// x(t) = y(t) = t over 0..1 on both axes of both curves.
class XYCurves : public ::testing::Test
{
protected:
    XYCurves()
    {
        for (CCaptureCurve* curve : {&xCurve, &yCurve})
        {
            curve->GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, 0, 1));
            curve->GetCurveInfo().SetYParamInfo(CParamInfo(kParamReal, 0, 1));
        }
        // With 101 pixels and 101 positions, one step of t is one pixel, so position i lands on
        // column i.
        graph.SetSize(C2DSize(101, 101));
        graphics().SetPositionsCount(101);
    }
    CXYCurvesGraphics& graphics() { return graph.GetCurvesGraphics(); }
    Recording& Paint()
    {
        // The surface is reused, so without clearing, counts would add up over paints. The
        // returned reference shows only the latest paint.
        surface->Clear();
        ControlsTests::Paint(graphics(), *surface);
        return *surface;
    }

    CCaptureCurve xCurve;
    CCaptureCurve yCurve;
    // Built on both curves, so they must be declared above it.
    CXYCurvesViewer graph{xCurve, yCurve};
    std::unique_ptr<Recording> surface = Recording::Make(120, 120);
};

} // namespace

TEST_F(XYCurves, CurveStyleStrokesEachSegmentFromBottomLeftToTopRight)
{
    EXPECT_EQ(graphics().GetPositionsCount(), 101);
    graphics().SetGraphStyle(1);
    // Copied out into a vector, because the next Paint clears the surface.
    const std::vector<SSegment> segments = StrokedSegments(Paint());
    ASSERT_EQ(segments.size(), 100u);
    EXPECT_EQ(Paint().Count("stroke"), 100u);
    // t is accumulated, so the points carry its rounding.
    for (size_t i = 0; i < segments.size(); ++i)
    {
        EXPECT_NEAR(segments[i].x1, double(i), 1e-6);
        // Rows count downwards: y = 0 is on row 100, y = 1 on row 0.
        EXPECT_NEAR(segments[i].y1, double(100 - i), 1e-6);
    }
    EXPECT_NEAR(segments.back().x2, 100, 1e-6);
    EXPECT_NEAR(segments.back().y2, 0, 1e-6);
    EXPECT_EQ(surface->Select("antialias").at(0).x, 1);
    graphics().SetAntiAlias(true);
    EXPECT_EQ(Paint().Select("antialias").at(0).x, 5);
}

TEST_F(XYCurves, DotsAreUnitSquaresFilledOnce)
{
    graphics().SetPositionsCount(3);
    Paint();
    const std::vector<Recording::SOp> squares = surface->Select("rect");
    // The first rectangle is the widget's clip.
    ASSERT_EQ(squares.size(), 4u);
    // Three positions give t = 0, 0.5 and 1, so the squares start at 0, 50 and 100 across a span
    // of 100 pixels.
    const std::vector<std::vector<double>> expected{{0, 100, 1, 1}, {50, 50, 1, 1}, {100, 0, 1, 1}};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(
            (std::vector<double>{squares[i + 1].x, squares[i + 1].y, squares[i + 1].w, squares[i + 1].h}),
            expected[i]);
    EXPECT_EQ(surface->Count("fill"), 1u);
}

TEST_F(XYCurves, FewerThanTwoPositionsDrawNothingAndManyAreCapped)
{
    for (int count : {1, 0, -5})
    {
        graphics().SetPositionsCount(count);
        EXPECT_EQ(Paint().Count("fill") + surface->Count("stroke"), 0u) << count;
    }
    graphics().SetPositionsCount(10000000);
    // One clip rectangle plus one square for each drawn position, up to the cap.
    EXPECT_EQ(Paint().Count("rect"), 1u + CXYCurvesGraphics::kMaxDrawnPositions);
    EXPECT_EQ(graphics().GetPositionsCount(), 10000000) << "stored as given";
}

TEST_F(XYCurves, ExtraPixelsFollowEachOutputAxisZoom)
{
    graph.SetSize(C2DSize(300, 200));
    EventLog log;
    log.Watch(graphics().GetExtraPixelsChangedEvent(), "extra");
    graph.GetXViewer().GetYConfig()->SetZoom(2);
    // Zoom 2 makes the axis twice the 300 pixel width, leaving 300 beyond the visible area; y is
    // still unzoomed.
    EXPECT_DOUBLE_EQ(graphics().GetXExtraPixels(), 300);
    EXPECT_DOUBLE_EQ(graphics().GetYExtraPixels(), 0);
    graph.GetYViewer().GetYConfig()->SetZoom(1.5);
    // Zoom 1.5 on a height of 200 gives 200 x 0.5 = 100 extra pixels.
    EXPECT_DOUBLE_EQ(graphics().GetYExtraPixels(), 100);
    // Resizing changes the extra pixels of both axes, yet adds only one event to the two from the
    // zooms.
    graph.SetSize(C2DSize(100, 100));
    EXPECT_EQ(log.entries, (Events{"extra", "extra", "extra"}));
}

TEST_F(XYCurves, SettersRedrawOnlyOnChange)
{
    EXPECT_FALSE(graph.IsMouseSensitive());
    EXPECT_TRUE(graphics().HitTest({3, 3}));
    Invalidations redraws(graphics());
    CXYCurvesGraphics& g = graphics();
    g.SetColor({0, 0, 0});
    EXPECT_EQ(redraws.Take(), 0) << "black already";
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"colour",
         [&]
         {
             g.SetColor({0, 128, 0});
         }},
        {"pen style",
         [&]
         {
             g.SetPenStyle(4);
         }},
        {"graph style",
         [&]
         {
             g.SetGraphStyle(1);
         }},
        {"positions",
         [&]
         {
             g.SetPositionsCount(7);
         }},
        {"anti-alias",
         [&]
         {
             g.SetAntiAlias(true);
         }},
    };
    // Each setter runs twice with the same argument: the first call must ask for one redraw, the
    // second for none.
    for (const auto& [name, set] : changes)
    {
        set();
        EXPECT_EQ(redraws.Take(), 1) << name;
        set();
        EXPECT_EQ(redraws.Take(), 0) << name;
    }
    yCurve.SetValue(xCurve.GetValue());
    EXPECT_EQ(redraws.Take(), 1) << "either curve redraws";
}
