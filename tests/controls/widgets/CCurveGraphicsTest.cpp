/*
 * Checks how a curve becomes path points, strokes and fills, when its samples are taken again, and
 * which points hit it. CurveGraph joins a fake viewer, which supplies the curve and logs each
 * position it is asked for, to the graphics under test and a surface that records drawing calls. A
 * test changes the viewer or the graphics, paints, and reads the recorded operations and asked
 * positions of that paint alone. The last test uses the real widget and curve instead, to check
 * resizing, redraws and the extra pixels that zoom creates.
 */
#include "controls/widgets/CCurveGraphics.h"
#include "controls/widgets/CGUICurveViewer.h"

#include "CurveWidgetsTestSupport.h"
#include "math/functions/CConstantFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

using namespace ControlsTests;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using Morvo::DataModel::GUIWidgets::CCurveGraphics;
using Morvo::DataModel::GUIWidgets::CGUICurveViewer;

namespace
{

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A graph of the given size over a fake viewer, painted on a recording
// surface.
struct CurveGraph
{
    CurveGraph(int width, int height) { graphics.SetSize(C2DSize(width, height)); }

    // The path points of the last paint as the drawer gave them (u, v).
    std::vector<std::pair<double, double>> Points() const
    {
        // Moves and lines are collected alike and in drawing order, so separate subpaths run
        // together in the result.
        std::vector<std::pair<double, double>> points;
        for (const Recording::SOp& op : surface->ops)
            if (op.name == "move" || op.name == "line")
                points.emplace_back(op.x, op.y);
        return points;
    }
    std::vector<double> Abscissas() const
    {
        std::vector<double> us;
        for (const auto& point : Points())
            us.push_back(point.first);
        return us;
    }
    void Paint(std::optional<C2DRectangle> part = std::nullopt)
    {
        // Both logs are emptied first, so counts and points describe this paint only. The graphics
        // keep their sampled rows, which is why an empty asked list can mean a repaint from those
        // rows.
        surface->Clear();
        viewer.asked.clear();
        ControlsTests::Paint(graphics, *surface, part);
    }

    // The viewer comes before the graphics, which are constructed from it and destroyed before it.
    FakeCurveViewer viewer;
    CCurveGraphics graphics{viewer};
    std::unique_ptr<Recording> surface = Recording::Make(640, 240);
};

std::vector<double> Range(double first, double last, double step)
{
    // The last value is included. The steps used here are whole numbers, which doubles add
    // exactly; a step such as 0.1 could miss the last value through rounding.
    std::vector<double> values;
    for (double value = first; value <= last; value += step)
        values.push_back(value);
    return values;
}

} // namespace

TEST(CurveGraphicsTest, SamplesEveryStepAndAlwaysReachTheLastPixel)
{
    struct Case
    {
        const char* name;
        int width;
        float sampleRate;
        int positions;
        std::vector<double> us;
    };
    // Steps of two from 0 end at 198, so the last pixel, 199, needs a sample of its own.
    std::vector<double> everySecond = Range(0, 198, 2);
    everySecond.push_back(199);
    const Case cases[] = {
        {"continuous, one sample a pixel", 200, 1.0f, -1, Range(0, 199, 1)},
        {"continuous, one sample every two pixels", 200, 0.5f, -1, everySecond},
        {"five positions", 101, 1.0f, 5, {0, 25, 50, 75, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CurveGraph graph(c.width, 51);
        // A count of -1 leaves the axis continuous. Five positions over 101 pixels lie 100 / 4 =
        // 25 pixels apart.
        graph.viewer.x.SetPositionsCount(c.positions);
        graph.graphics.SetSampleRate(c.sampleRate);
        graph.Paint();
        EXPECT_EQ(graph.Abscissas(), c.us);
        EXPECT_EQ(graph.viewer.asked.back(), 1.0) << "the last point is the curve at x 1.0";
        // The identity curve climbs the whole height.
        EXPECT_DOUBLE_EQ(graph.Points().back().second, 50.0);
        EXPECT_EQ(graph.surface->Count("stroke"), 1u);
    }
}

TEST(CurveGraphicsTest, NonFiniteValuesArePushedOutOfThePlot)
{
    CurveGraph graph(5, 11);
    graph.viewer.yOf = [](double x)
    {
        // Five pixels sample x at 0, 0.25, 0.5, 0.75 and 1, so each special value lands on exactly
        // one sample.
        return x == 0.0 ? kInf : x == 0.25 ? kNaN : x == 0.5 ? -kInf : 0.5;
    };
    graph.viewer.y.defaultPosition = kNaN;
    graph.Paint();
    // Eleven rows span v from 0 to 10. Infinity and NaN go one plot height above, to 10 + 10 = 20,
    // and minus infinity one below, to 0 - 10 = -10, so the path gets finite coordinates only.
    const std::vector<std::pair<double, double>> line{{0, 20}, {1, 20}, {2, -10}, {3, 5}, {4, 5}};
    EXPECT_EQ(graph.Points(), line);

    graph.graphics.SetGraphStyle(2);
    graph.Paint();
    ASSERT_FALSE(graph.Points().empty());
    // An area starts on its baseline, so its first point shows where the NaN default position
    // went.
    EXPECT_EQ(graph.Points().front(), std::make_pair(0.0, 20.0)) << "the NaN baseline is made finite";
    EXPECT_EQ(graph.surface->Count("fill"), 1u);
}

TEST(CurveGraphicsTest, BarsAndAreasGrowFromTheDefaultPosition)
{
    CurveGraph graph(5, 11);
    graph.viewer.y.defaultPosition = 0.5;
    graph.graphics.SetGraphStyle(1);
    graph.Paint();
    // Rows grow downwards: the baseline is the middle row, 5.
    std::vector<std::vector<double>> bars;
    for (const SSegment& s : StrokedSegments(*graph.surface))
        bars.push_back({s.x1, s.y1, s.x2, s.y2});
    // Each bar stands on a pixel centre, hence the halves. The value 0.25 is 2.5 rows above the
    // bottom row 10, so its bar ends at 7.5 + 0.5 = 8. The bar at x 2.5 is missing because its
    // value, 0.5, is the baseline.
    const std::vector<std::vector<double>> expected{
        {0.5, 5.5, 0.5, 10.5}, {1.5, 5.5, 1.5, 8}, {3.5, 5.5, 3.5, 3}, {4.5, 5.5, 4.5, 0.5}};
    EXPECT_EQ(bars, expected) << "no bar where the curve equals the default";

    graph.graphics.SetGraphStyle(2);
    graph.Paint();
    // The outline starts on the baseline at v 5, follows the five samples and returns to the
    // baseline under the last one before it is closed. Here v grows upwards, unlike the device
    // rows of the bars.
    const std::vector<std::pair<double, double>> area{{0, 5},   {0, 0},  {1, 2.5}, {2, 5},
                                                      {3, 7.5}, {4, 10}, {4, 5}};
    EXPECT_EQ(graph.Points(), area);
    EXPECT_EQ(graph.surface->Count("close"), 1u);
    EXPECT_EQ(graph.surface->Count("fill"), 1u);

    // A style beyond the line, bars and area draws nothing at all.
    graph.graphics.SetGraphStyle(3);
    graph.Paint();
    EXPECT_TRUE(graph.Points().empty());
    EXPECT_EQ(graph.surface->Count("stroke") + graph.surface->Count("fill"), 0u);
}

TEST(CurveGraphicsTest, VerticalGraphRunsDownAndGrowsRight)
{
    CurveGraph graph(11, 5);
    graph.viewer.vertical = true;
    graph.Paint();
    const std::vector<Recording::SOp> moves = graph.surface->Select("move");
    const std::vector<Recording::SOp> lines = graph.surface->Select("line");
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(lines.size(), 4u);
    // Position runs down the five rows and value across the eleven columns, so the identity goes
    // from the centre of the top left pixel to that of the bottom right one.
    EXPECT_DOUBLE_EQ(moves[0].deviceX, 0.5);
    EXPECT_DOUBLE_EQ(moves[0].deviceY, 0.5);
    EXPECT_DOUBLE_EQ(lines.back().deviceX, 10.5);
    EXPECT_DOUBLE_EQ(lines.back().deviceY, 4.5);
}

TEST(CurveGraphicsTest, RepaintingAStripSamplesOnlyAroundIt)
{
    CurveGraph graph(600, 200);
    graph.Paint(C2DRectangle(295, 0, 10, 200));
    // The strip covers columns 295 to 304. Columns 294 and 305 are sampled too, so that the line
    // segments crossing its edges keep their slope: 10 + 2 = 12.
    ASSERT_EQ(graph.viewer.asked.size(), 12u) << "the strip and one sample on each side";
    EXPECT_DOUBLE_EQ(graph.viewer.asked.front(), 294.0 / 599.0);
}

TEST(CurveGraphicsTest, SkinNumbersCannotMakeAPaintUnbounded)
{
    CurveGraph graph(200, 50);
    // Without a limit this count would ask for about two thousand million samples; the 200 pixels
    // cap it.
    graph.viewer.x.SetPositionsCount(INT_MAX);
    graph.Paint();
    EXPECT_EQ(graph.viewer.asked.size(), 200u) << "a position a pixel";

    graph.viewer.x.SetPositionsCount(-1);
    // The limit of four a pixel allows 199 * 4 = 796 samples between the first and last pixel
    // centres, or 800 over all 200 columns; either is accepted.
    graph.graphics.SetSampleRate(1e9f);
    graph.Paint();
    EXPECT_GE(graph.viewer.asked.size(), 796u) << "four samples a pixel";
    EXPECT_LE(graph.viewer.asked.size(), 800u) << "four samples a pixel";

    // NaN is tried as well because every ordering comparison with it is false, so a check for rate
    // <= 0 alone would let it through.
    for (float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        graph.graphics.SetSampleRate(rate);
        graph.Paint();
        EXPECT_TRUE(graph.viewer.asked.empty()) << rate;
    }
    // A valid rate is restored first, so that an empty list below can come only from the size.
    graph.graphics.SetSampleRate(1.0f);
    // A width of one pixel leaves no distance between a first and a last sample: positions are the
    // column divided by width - 1, which would be zero.
    for (C2DSize size : {C2DSize(0, 50), C2DSize(200, 0), C2DSize(1, 50)})
    {
        graph.graphics.SetSize(size);
        graph.Paint();
        EXPECT_TRUE(graph.viewer.asked.empty()) << size.width << " x " << size.height;
    }
}

TEST(CurveGraphicsTest, DrawsInItsColourWidthAndAntiAliasing)
{
    CurveGraph graph(20, 10);
    graph.Paint();
    EXPECT_EQ(graph.surface->Select("antialias").at(0).x, 1);
    EXPECT_EQ(graph.surface->Select("width").at(0).x, 1.0);
    // An opaque colour is recorded as "rgb", a translucent one as "rgba", so the two paints are
    // looked up under different names.
    EXPECT_EQ(graph.surface->Select("rgb").at(0).x, 0.0) << "black";

    graph.graphics.SetColor({255, 0, 0});
    graph.graphics.SetLineWidth(2.5f);
    graph.graphics.SetAntiAlias(true);
    EXPECT_TRUE(graph.graphics.SetOpacity(0.5));
    graph.Paint();
    EXPECT_EQ(graph.surface->Select("antialias").at(0).x, 6);
    EXPECT_EQ(graph.surface->Select("width").at(0).x, 2.5);
    const Recording::SOp colour = graph.surface->Select("rgba").at(0);
    // The record has no colour fields: x, y, w and h hold red, green, blue and alpha, each from 0
    // to 1.
    EXPECT_EQ(std::vector<double>({colour.x, colour.y, colour.w, colour.h}),
              std::vector<double>({1, 0, 0, 0.5}));
}

TEST(CurveGraphicsTest, SettersRedrawOnlyOnChange)
{
    CurveGraph graph(20, 10);
    Invalidations redraws(graph.graphics);
    CCurveGraphics& g = graph.graphics;
    // Each value has to differ from the default, or the first call would be no change and the
    // expected redraw would not come.
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"colour",
         [&]
         {
             g.SetColor({0, 0, 1});
         }},
        {"pen style",
         [&]
         {
             g.SetPenStyle(2);
         }},
        {"graph style",
         [&]
         {
             g.SetGraphStyle(1);
         }},
        {"sample rate",
         [&]
         {
             g.SetSampleRate(2.0f);
         }},
        {"anti-alias",
         [&]
         {
             g.SetAntiAlias(true);
         }},
        {"line width",
         [&]
         {
             g.SetLineWidth(3.0f);
         }},
    };
    for (const auto& [name, set] : setters)
    {
        set();
        EXPECT_EQ(redraws.Take(), 1) << name;
        set();
        // Take returns the redraws since it was last called, so the second, equal call has to add
        // none.
        EXPECT_EQ(redraws.Take(), 0) << name;
    }
    EXPECT_EQ(g.GetColor(), (Morvo::Graphics::CRGBColor{0, 0, 1}));
    // Opacity is the exception among these setters: a new value asks for no redraw by itself.
    g.SetOpacity(0.3);
    EXPECT_EQ(redraws.Take(), 0);
    graph.viewer.changed.Notify();
    EXPECT_EQ(redraws.Take(), 1) << "the viewer's changes redraw";
}

// A repaint reuses the rows of the last one; a viewer change, a new size or
// new sampling takes them anew, also for a strip painted first.
TEST(CurveGraphicsTest, RepaintsKeepTheCurveUntilItsInputsChange)
{
    for (const int style : {0, 1, 2})
    {
        SCOPED_TRACE(style);
        CurveGraph graph(40, 21);
        graph.graphics.SetGraphStyle(style);
        // A strip first leaves the kept rows only partly filled, so the full paint after it has to
        // tell taken rows from missing ones.
        graph.Paint(C2DRectangle(10, 0, 5, 21));
        const size_t strip = graph.viewer.asked.size();
        EXPECT_GT(strip, 0u);
        graph.Paint();
        EXPECT_EQ(graph.viewer.asked.size(), 40 - strip) << "only the rows not taken yet";
        const auto rising = graph.Points();
        graph.Paint();
        EXPECT_TRUE(graph.viewer.asked.empty());
        EXPECT_EQ(graph.Points(), rising);

        graph.viewer.yOf = [](double position)
        {
            return 1.0 - position;
        };
        // The graphics learn of the new curve only through this notification; without it they
        // would go on using the kept rows.
        graph.viewer.changed.Notify();
        graph.Paint();
        EXPECT_EQ(graph.viewer.asked.size(), 40u);
        EXPECT_NE(graph.Points(), rising);
        const auto falling = graph.Points();

        graph.graphics.SetSize(C2DSize(40, 11));
        graph.Paint();
        EXPECT_EQ(graph.viewer.asked.size(), 40u) << "rows scale with the height";
        graph.graphics.SetSampleRate(0.5f);
        graph.Paint();
        // At one sample every two pixels, columns 0 to 38 give 20 samples. Lines and areas add one
        // at column 39 to reach the edge, hence 21.
        EXPECT_EQ(graph.viewer.asked.size(), style == 1 ? 20u : 21u) << "bars have no last-pixel point";
    }
}

TEST(CurveGraphicsTest, HitTestFollowsTheCurveInTheHorizontalLayout)
{
    struct Case
    {
        const char* name;
        int style;
        C2DSize size;
        std::optional<double> curve; // else the identity
        // Copied into the viewer as it is; an empty value leaves it without a default position.
        std::optional<double> defaultPosition;
        std::vector<double> hitRows;
    };
    // At column 50 of 101 the identity is at row 50.
    const Case cases[] = {
        {"a line takes a band of four rows", 0, {101, 101}, {}, {}, {48, 49, 50, 51}},
        {"bars take the rows down to the baseline", 1, {101, 101}, {}, 0.0, Range(50, 99, 1)},
        {"a baseline above the curve", 2, {101, 101}, {}, 0.8, Range(20, 50, 1)},
        {"a NaN baseline lies above the plot", 1, {101, 101}, {}, kNaN, Range(0, 50, 1)},
        {"a NaN curve lies above the plot", 0, {101, 101}, kNaN, {}, {}},
        {"minus infinity lies below", 1, {101, 101}, -kInf, 0.5, Range(50, 100, 1)},
        {"one pixel wide", 0, {1, 101}, {}, {}, {}},
        {"one pixel high", 1, {101, 1}, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CurveGraph graph(c.size.width, c.size.height);
        graph.graphics.SetGraphStyle(c.style);
        if (c.curve)
            graph.viewer.yOf = [&](double)
            {
                return *c.curve;
            };
        graph.viewer.y.defaultPosition = c.defaultPosition;
        std::vector<double> hits;
        // The column is held inside the graph, so a one pixel wide graph misses because of its
        // size and not because the point lies outside. Rows run to 100 even for the one pixel high
        // graph, whose row 0 is inside.
        for (int row = 0; row < 101; ++row)
            if (graph.graphics.HitTest(C2DPoint(std::min(50, c.size.width - 1), row)))
                hits.push_back(row);
        EXPECT_EQ(hits, c.hitRows);
    }
}

TEST(CurveViewerWidgetTest, FollowsItsCurveAndReportsExtraPixels)
{
    // Declared before the widget that follows it, so that it is destroyed after it.
    Morvo::DataModel::Objects::CCaptureCurve curve;
    CGUICurveViewer widget(curve);
    EXPECT_FALSE(widget.IsMouseSensitive());
    EXPECT_EQ(widget.GetContentGraphics(), &widget.GetCurveGraphics());
    widget.SetSize(C2DSize(300, 100));
    EXPECT_EQ(widget.GetCurveGraphics().GetSize(), C2DSize(300, 100));

    EventLog log;
    log.Watch(widget.GetCurveGraphics().GetExtraPixelsChangedEvent(), "extra");
    Invalidations redraws(widget.GetCurveGraphics());
    curve.SetValue(Morvo::Math::CConstantFunction(0.5));
    EXPECT_EQ(redraws.Take(), 1);
    // A new curve redraws but leaves the zoom and size alone, so the extra pixels do not change.
    EXPECT_EQ(log.entries, Events{});

    log.entries.clear();
    widget.GetViewer().GetXConfig()->SetZoom(2);
    widget.GetViewer().GetYConfig()->SetZoom(3);
    // The extra pixels are size * (zoom - 1): 300 * (2 - 1) = 300 across and 100 * (3 - 1) = 200
    // down.
    EXPECT_DOUBLE_EQ(widget.GetCurveGraphics().GetXExtraPixels(), 300);
    EXPECT_DOUBLE_EQ(widget.GetCurveGraphics().GetYExtraPixels(), 200);
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "extra"), 2);

    log.entries.clear();
    widget.SetSize(C2DSize(200, 100));
    // Only the width changes, so there is one event: 200 * (2 - 1) = 200 across, with the height's
    // extra pixels as before.
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "extra"), 1);
    EXPECT_DOUBLE_EQ(widget.GetCurveGraphics().GetXExtraPixels(), 200);
}
