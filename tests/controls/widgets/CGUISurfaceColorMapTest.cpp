/*
 * Checks how a colour map turns a surface function into pixels, by counting the samples it takes
 * and reading back the painted image. The fixture's surface evaluates a function that reports to a
 * shared trace, the drawer samples that surface while it paints, and the tests compare the trace
 * and the image. A setting has to be made before Paint, since sampling is part of the draw.
 */
#include "ColorMapTestSupport.h"

#include "controls/widgets/CGUISurfaceColorMap.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "dsp/descriptions/CParamInfo.h"

#include <gtest/gtest.h>

using namespace ControlsTests;
using Morvo::DataModel::GUIWidgets::CGUISurfaceColorMap;
using Morvo::DataModel::GUIWidgets::CGUISurfaceColorMapDrawer;
using Morvo::DataModel::Objects::CCaptureSurface;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::kParamReal;

namespace
{

// A surface over x, y and z from 0 to 1 whose value is the traced function.
struct SurfaceColorMapTest : GraphicsTest::GraphicsFixture
{
    // The function shares the trace with the tests, so they can change the values later without
    // giving the surface a new function.
    SurfaceColorMapTest()
    {
        surface.GetSurfaceInfo().SetXParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        surface.GetSurfaceInfo().SetYParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        surface.GetSurfaceInfo().SetZParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        surface.SetValue(TracedSurfaceFunction(trace));
    }
    ws::test::Image Paint(int width, int height)
    {
        drawer().SetSize({width, height});
        // Cleared just before the draw, so the counts belong to this paint alone.
        trace->Forget();
        return Drawn(drawer(), width, height);
    }
    CGUISurfaceColorMapDrawer& drawer() { return widget.GetMapDrawer(); }

    std::shared_ptr<Trace> trace = std::make_shared<Trace>();
    // The widget is built on the surface, so the surface must be declared before it.
    CCaptureSurface surface;
    CGUISurfaceColorMap widget{surface};
};

struct SCountCase
{
    int width, height;
    float rate;
    int xPositions, orientation;
    int xs, ys;
};

} // namespace

TEST_F(SurfaceColorMapTest, SamplesByRateOrPositionsSwappedWhenVertical)
{
    // At rate 0.25, 200 x 100 pixels give a grid of 50 by 25, or 1250 calls. Rate 100 is held to 4
    // a pixel. 100000 positions exceed 4 x 50 = 200, so x falls back to one sample a pixel.
    const SCountCase cases[] = {
        {200, 100, 0.25f, -1, 0, 50, 25}, // continuous axes: a quarter sample per pixel
        {200, 100, 1.0f, 11, 0, 11, 100}, // x positions whatever the rate
        {200, 100, 0.25f, -1, 1, 50, 25}, // the counts swap with the axes
        {200, 100, 1.0f, 11, 1, 11, 100},  {20, 10, 100.0f, -1, 0, 80, 40}, // at most 4 samples per pixel
        {50, 10, 1.0f, 100000, 0, 50, 10}, // more positions than 4 per pixel: 1
    };
    for (const SCountCase& c : cases)
    {
        drawer().SetSampleRate(c.rate);
        drawer().SetOrientation(c.orientation);
        widget.GetViewer().GetXConfig()->SetPositionsCount(c.xPositions);
        Paint(c.width, c.height);
        EXPECT_EQ(trace->calls, c.xs * c.ys) << "rate " << c.rate << ", orientation " << c.orientation;
        EXPECT_EQ(trace->xs.size(), size_t(c.xs));
        EXPECT_EQ(trace->ys.size(), size_t(c.ys));
    }
}

TEST_F(SurfaceColorMapTest, StretchesTheSamplesSmoothlyWithXAlongTheWidthOrUpwards)
{
    trace->value = [](double x, double)
    {
        return x;
    };
    // 50 samples have to fill 200 columns; the loop below accepts equal neighbours but no drop.
    drawer().SetSampleRate(0.25f);
    ws::test::Image image = Paint(200, 100);
    EXPECT_LT(Level(image, 0, 50), 8);
    EXPECT_GT(Level(image, 199, 50), 247);
    for (int x = 1; x < 200; ++x)
        ASSERT_GE(Level(image, x, 50), Level(image, x - 1, 50)) << "x " << x;
    // Colours only: the top and left edges blend with the outside.
    EXPECT_EQ(image.argb(100, 0) & 0xFFFFFF, image.argb(100, 99) & 0xFFFFFF) << "constant along y";

    drawer().SetOrientation(1);
    image = Paint(200, 100);
    EXPECT_GT(Level(image, 100, 0), 247) << "x runs up: its end at the top";
    EXPECT_LT(Level(image, 100, 99), 8);
    EXPECT_EQ(image.argb(0, 50) & 0xFFFFFF, image.argb(199, 50) & 0xFFFFFF);
}

TEST_F(SurfaceColorMapTest, ValuesBeyondTheZRangeTakeTheEndColours)
{
    drawer().SetLowColor({255, 0, 0});
    drawer().SetHighColor({0, 0, 255});
    trace->value = [](double x, double)
    {
        return x < 0.5 ? -3.0 : 7.0;
    };
    // The four x positions are 0, 1/3, 2/3 and 1, giving -3, -3, 7 and 7. Columns 8 and 31 lie on
    // either side of the jump, where the end colours show unmixed.
    widget.GetViewer().GetXConfig()->SetPositionsCount(4);
    const ws::test::Image image = Paint(40, 10);
    EXPECT_EQ(image.argb(8, 5), 0xFFFF0000u);
    EXPECT_EQ(image.argb(31, 5), 0xFF0000FFu);
}

TEST_F(SurfaceColorMapTest, OpacityIsWrittenPremultiplied)
{
    trace->value = [](double, double)
    {
        return 1.0;
    };
    drawer().SetOpacity(0.5);
    const ws::test::Image image = Paint(20, 10);
    // Half of 255 rounds to 0x80 for the alpha, and white times that alpha gives 0x80 for the
    // colours too. The index is row 5, column 10.
    EXPECT_EQ(image.pixels[5 * 20 + 10], 0x80808080u) << std::hex << image.pixels[5 * 20 + 10];
}

TEST_F(SurfaceColorMapTest, SettingsWaitForTheNextPaintWhileTheSurfaceRepaints)
{
    drawer().SetSize({20, 10});
    InvalidateLog repaints(drawer());
    EventLog settings;
    settings.Watch(drawer().GetSettingsChangedEvent(), "settings");
    drawer().SetLowColor({0, 255, 0});
    drawer().SetLowColor({0, 255, 0});
    drawer().SetHighColor({0, 255, 0});
    drawer().SetAntiAlias(true);
    drawer().SetSampleRate(0.5f);
    // The repeated low colour raises no event: low, high, anti-alias and rate make four.
    EXPECT_EQ(settings.entries.size(), 4u);
    EXPECT_TRUE(repaints.rectangles.empty());
    EXPECT_EQ(Paint(20, 10).argb(10, 5), 0xFF00FF00u) << "the next paint shows the new colour";

    surface.SetValue(TracedSurfaceFunction(trace));
    drawer().SetOrientation(1);
    drawer().SetOrientation(1);
    // The new function and the changed orientation repaint at once; the repeated orientation adds
    // nothing.
    EXPECT_EQ(repaints.rectangles.size(), 2u);
}

TEST_F(SurfaceColorMapTest, NoSamplesDrawNothing)
{
    const auto nothing = [&](int width, int height)
    {
        const ws::test::Image image = Paint(width, height);
        // Zero calls as well as a blank image: the map has to give up before it evaluates the
        // function. One sample along an axis is too few.
        return trace->calls == 0 && AllOf(image, {0, 0, width, height}, 0u);
    };
    drawer().SetSampleRate(0.0f);
    EXPECT_TRUE(nothing(20, 10));
    drawer().SetSampleRate(-1.0f);
    EXPECT_TRUE(nothing(20, 10));
    drawer().SetSampleRate(1.0f);
    EXPECT_TRUE(nothing(1, 10));
    widget.GetViewer().GetYConfig()->SetPositionsCount(0); // one position
    EXPECT_TRUE(nothing(20, 10));
}

TEST_F(SurfaceColorMapTest, AnImageTheBitmapLayerRefusesDrawsNothing)
{
    // Paint would set the drawer to the image's size, so the steps are done by hand: 20000 wide,
    // drawn into 20 x 10.
    drawer().SetSize({20000, 10});
    trace->Forget();
    const ws::test::Image image = Drawn(drawer(), 20, 10);
    EXPECT_EQ(trace->calls, 0);
    EXPECT_TRUE(AllOf(image, {0, 0, 20, 10}, 0u));
}

TEST_F(SurfaceColorMapTest, ExtraPixelsFollowZoomAndSize)
{
    EventLog log;
    log.Watch(drawer().GetExtraPixelsChangedEvent(), "extra");
    drawer().SetSize({200, 100});
    widget.GetViewer().GetXConfig()->SetZoom(3.0);
    widget.GetViewer().GetYConfig()->SetZoom(1.5);
    // The size and the two zooms raise one event each. The extra pixels are size x (zoom - 1): 200
    // x 2 = 400 and 100 x 0.5 = 50.
    EXPECT_EQ(log.entries.size(), 3u);
    EXPECT_DOUBLE_EQ(drawer().GetXExtraPixels(), 400.0);
    EXPECT_DOUBLE_EQ(drawer().GetYExtraPixels(), 50.0);
}
