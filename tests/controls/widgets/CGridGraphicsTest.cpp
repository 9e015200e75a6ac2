/*
 * Checks which grid lines are drawn, in what order and in which colour, by painting into a
 * recording surface and reading back the columns, rows and strokes. Line positions follow from the
 * parameter range, the size and the zoom, offset and subdivisions of an axis. The drawing order is
 * part of the expected result, so the lists are compared as recorded and not sorted. Later tests
 * bound the line count for extreme settings and count the redraws and events that setters cause.
 */
#include "controls/widgets/CGridGraphics.h"
#include "controls/widgets/CGUIGrid.h"

#include "CurveWidgetsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using namespace ControlsTests;
using Morvo::Core::C2DSize;
using Morvo::DataModel::GUIWidgets::CGridGraphics;
using Morvo::DataModel::GUIWidgets::CGUIGrid;
using Morvo::DataModel::Objects::kParamInteger;

namespace
{

// A grid on two integer parameters, recorded on a paint.
struct GridOnParams
{
    GridOnParams(double xMin, double xMax, double yMin, double yMax, C2DSize size)
        : xInfo(kParamInteger, xMin, xMax), yInfo(kParamInteger, yMin, yMax)
    {
        grid.GetGridGraphics().SetSize(size);
    }
    Recording& Paint()
    {
        surface->Clear();
        // Qualified, because this method hides the free function of the same name.
        ControlsTests::Paint(grid.GetGridGraphics(), *surface);
        return *surface;
    }

    CParamInfo xInfo;
    CParamInfo yInfo;
    // Built on the two infos, so they have to be declared before it.
    CGUIGrid grid{xInfo, yInfo};
    std::unique_ptr<Recording> surface = Recording::Make(640, 320);
};

// Both ends are included, and a negative step counts down: Steps(40, 0, -10) is 40, 30, 20, 10, 0.
// The step must not be 0, or the loop may not end.
std::vector<int> Steps(int first, int last, int step)
{
    std::vector<int> values;
    for (int value = first; step > 0 ? value <= last : value >= last; value += step)
        values.push_back(value);
    return values;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// A width of 101 has 100 pixels between its end columns, so ten steps are 10 apart. Lines right of
// the origin come first, then those to its left, then the origin: for -5 to 5 that is 60 to 100,
// 40 to 0, and 50.
TEST(GridGraphicsTest, VerticalLinesWalkOutFromTheOriginWhichComesLast)
{
    struct Case
    {
        const char* name;
        double min, max;
        int subdivisions;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"origin at the left edge", 0, 10, 0, Join(Steps(10, 100, 10), {0})},
        {"one subdivision before each main line", 0, 10, 1, Join(Steps(5, 100, 5), {0})},
        {"origin in the middle", -5, 5, 0, Join(Join(Steps(60, 100, 10), Steps(40, 0, -10)), {50})},
        {"subdivisions past the last main line", 0, 10, 3,
         // 10 pixels a step: offsets 3, 5 and 8 before each line; the ones
         // after 100 lie outside.
         []
         {
             // Three subdivisions split 10 pixels at 2.5, 5 and 7.5, rounded to 3, 5 and 8 and
             // counted back from the main line: 7, 5, 2, then 10.
             std::vector<int> columns;
             for (int x = 10; x <= 100; x += 10)
                 columns.insert(columns.end(), {x - 3, x - 5, x - 8, x});
             columns.push_back(0);
             return columns;
         }()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GridOnParams g(c.min, c.max, 0, 1, C2DSize(101, 51));
        g.grid.GetGridGraphics().SetYLinesVisible(false);
        g.grid.GetGridGraphics().SetXSubdivCount(c.subdivisions);
        EXPECT_EQ(VerticalLineColumns(g.Paint()), c.columns);
        EXPECT_TRUE(HorizontalLineRows(*g.surface).empty());
    }
}

TEST(GridGraphicsTest, SubdivisionsJustInsideTheFarEdgeAreDrawn)
{
    // Main lines every 20 pixels up to 90; the next one is 110, whose
    // subdivisions at 100 and 95 lie inside and 105 outside.
    GridOnParams g(0, 10, 0, 1, C2DSize(101, 51));
    g.grid.GetGridGraphics().SetYLinesVisible(false);
    g.grid.GetXConfig().SetZoom(2);
    g.grid.GetXConfig().SetZoomOffset(0.5);
    g.grid.GetGridGraphics().SetXSubdivCount(3);
    const std::vector<int> columns = VerticalLineColumns(g.Paint());
    // Guards the iterators below, which step back two elements from the end.
    ASSERT_GE(columns.size(), 3u);
    // The one nearest the undrawn line at 110 comes first. No origin follows, because value 0 is
    // outside the window.
    EXPECT_EQ(std::vector<int>(columns.end() - 2, columns.end()), (std::vector<int>{100, 95}));
}

TEST(GridGraphicsTest, ZoomShowsOnlyTheWindowsPositionsFurtherApart)
{
    GridOnParams g(0, 10, 0, 1, C2DSize(101, 51));
    g.grid.GetGridGraphics().SetYLinesVisible(false);
    g.grid.GetXConfig().SetZoom(2);
    g.grid.GetXConfig().SetZoomOffset(0.5);
    // The values 3 to 7 of the window 2.5..7.5, 20 pixels apart; the origin
    // (value 0) lies far left and is not drawn.
    EXPECT_EQ(VerticalLineColumns(g.Paint()), (std::vector<int>{10, 30, 50, 70, 90}));

    g.grid.GetXConfig().SetPositionsZoomEnabled(true);
    g.grid.GetXConfig().SetPositionsZoomBaseFactor(2);
    EXPECT_EQ(VerticalLineColumns(g.Paint()), Steps(0, 100, 10)) << "as many lines as unzoomed";
}

TEST(GridGraphicsTest, HorizontalLinesCountRowsFromTheBottom)
{
    GridOnParams g(0, 1, 0, 10, C2DSize(51, 101));
    g.grid.GetGridGraphics().SetXLinesVisible(false);
    // The origin row first, then upwards.
    EXPECT_EQ(HorizontalLineRows(g.Paint()), Steps(100, 0, -10));
    EXPECT_TRUE(VerticalLineColumns(*g.surface).empty());

    // The range changes under the same grid, which has to follow without a rebuild. Value 0 moves
    // from row 100 to row 50, and the rows above it come before those below.
    g.yInfo.SetMin(-5);
    g.yInfo.SetMax(5);
    EXPECT_EQ(HorizontalLineRows(g.Paint()), Join(Join({50}, Steps(40, 0, -10)), Steps(60, 100, 10)));
}

TEST(GridGraphicsTest, EachKindOfLineHasItsColour)
{
    GridOnParams g(0, 2, 0, 2, C2DSize(11, 11));
    CGridGraphics& graphics = g.grid.GetGridGraphics();
    graphics.SetColor({255, 0, 0});
    graphics.SetOriginColor({0, 255, 0});
    graphics.SetSubdivColor({0, 0, 255});
    // Subdivisions are asked for on x alone, so no blue is expected among the y strokes.
    graphics.SetXSubdivCount(1);
    g.Paint();
    // The colour in force at each stroke, as red, green or blue.
    std::string kinds;
    char current = '?';
    for (const Recording::SOp& op : g.surface->ops)
    {
        // A colour stays in force until the next one is set, so a stroke is matched with the last
        // one seen; '?' in the result would mean a stroke before any colour.
        if (op.name == "rgb")
            current = op.x == 1 ? 'r' : op.y == 1 ? 'g' : 'b';
        else if (op.name == "stroke")
            kinds += current;
    }
    // x: subdivision and main twice; y: origin and two main lines; the x
    // origin last.
    EXPECT_EQ(kinds, "brbrgrrg");
    EXPECT_EQ(g.surface->Select("width").at(0).x, 1.0);
    EXPECT_EQ(g.surface->Count("antialias"), 0u) << "the surface's own anti-aliasing";
}

TEST(GridGraphicsTest, SkinNumbersCannotMakeAPaintUnbounded)
{
    CParamInfo info(Morvo::DataModel::Objects::kParamReal, 0, 1);
    CParamViewerConfig x(info);
    CParamViewerConfig y(info);
    CGridGraphics graphics(x, y);
    graphics.SetSize(C2DSize(300, 200));
    auto surface = Recording::Make(300, 200);
    // INT_MAX leaves no room for a count plus one in an int, and a plain loop over the positions
    // would take billions of steps. The limit below is 2000 strokes.
    x.SetPositionsCount(INT_MAX);
    y.SetPositionsCount(INT_MAX);
    graphics.SetXSubdivCount(INT_MAX);
    graphics.SetYSubdivCount(INT_MAX);
    Paint(graphics, *surface);
    EXPECT_LE(surface->Count("stroke"), 4u * (300 + 200)) << "a few lines a pixel";

    x.SetPositionsCount(11);
    // Ten steps over 299 pixels at this zoom are about 3e10 pixels apart, more than a 32-bit int
    // holds; the subdivisions are still at INT_MAX.
    x.SetZoom(1e9);
    x.SetZoomOffset(0.5);
    surface->Clear();
    Paint(graphics, *surface);
    EXPECT_LE(VerticalLineColumns(*surface).size(), 300u);

    x.SetZoomOffset(1e15);
    surface->Clear();
    Paint(graphics, *surface);
    EXPECT_LE(VerticalLineColumns(*surface).size(), 300u) << "an origin far outside";

    graphics.SetSize(C2DSize(1, 200));
    surface->Clear();
    Paint(graphics, *surface);
    EXPECT_LE(VerticalLineColumns(*surface).size(), 1u) << "a one-pixel axis has one column";
}

TEST(GridGraphicsTest, SettersRedrawOnlyOnChangeAndExtraPixelsFollowTheZoom)
{
    GridOnParams g(0, 10, 0, 10, C2DSize(200, 100));
    CGridGraphics& graphics = g.grid.GetGridGraphics();
    EXPECT_FALSE(g.grid.IsMouseSensitive());
    EXPECT_TRUE(graphics.HitTest({5, 5}));
    Invalidations redraws(graphics);
    // The setters run twice with the same value: the first call has to differ from the default and
    // redraw once, the second must not redraw.
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"x lines",
         [&]
         {
             graphics.SetXLinesVisible(false);
         }},
        {"y lines",
         [&]
         {
             graphics.SetYLinesVisible(false);
         }},
        {"colour",
         [&]
         {
             graphics.SetColor({1, 2, 3});
         }},
        {"pen style",
         [&]
         {
             graphics.SetPenStyle(1);
         }},
        {"origin colour",
         [&]
         {
             graphics.SetOriginColor({1, 2, 3});
         }},
        {"origin pen style",
         [&]
         {
             graphics.SetOriginPenStyle(2);
         }},
        {"subdivision colour",
         [&]
         {
             graphics.SetSubdivColor({1, 2, 3});
         }},
        {"subdivision pen style",
         [&]
         {
             graphics.SetSubdivPenStyle(3);
         }},
        {"x subdivisions",
         [&]
         {
             graphics.SetXSubdivCount(4);
         }},
        {"y subdivisions",
         [&]
         {
             graphics.SetYSubdivCount(4);
         }},
    };
    for (const auto& [name, set] : setters)
    {
        set();
        EXPECT_EQ(redraws.Take(), 1) << name;
        set();
        EXPECT_EQ(redraws.Take(), 0) << name;
    }

    EventLog log;
    log.Watch(graphics.GetExtraPixelsChangedEvent(), "extra");
    g.grid.GetXConfig().SetZoom(1.5);
    g.grid.GetYConfig().SetZoom(2);
    // 200 x (1.5 - 1) and 100 x (2 - 1). The resize afterwards raises the third event.
    EXPECT_DOUBLE_EQ(graphics.GetXExtraPixels(), 100);
    EXPECT_DOUBLE_EQ(graphics.GetYExtraPixels(), 100);
    g.grid.SetSize(C2DSize(100, 100));
    EXPECT_EQ(log.entries, (Events{"extra", "extra", "extra"}));
    EXPECT_GE(redraws.Take(), 2) << "configuration changes redraw";
}
