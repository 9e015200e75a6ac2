/*
 * Paints a colour scale bar off screen and compares its pixels with expected colours, then checks
 * which setters ask for a redraw. The fixture holds a real parameter from 0 to 1 and the widget
 * built on it. Tests set colours, orientation and opacity on the widget's scale graphics, and
 * positions, zoom and log scale on its config. Paint then sizes the bar and returns a snapshot, so
 * settings have to be made before it.
 */
#include "ColorMapTestSupport.h"

#include "controls/widgets/CGUIColorScaleViewer.h"
#include "dsp/descriptions/CParamInfo.h"

#include <gtest/gtest.h>

using namespace ControlsTests;
using Morvo::DataModel::GUIWidgets::CColorScaleGraphics;
using Morvo::DataModel::GUIWidgets::CGUIColorScaleViewer;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::kParamReal;
using Morvo::Graphics::CRGBColor;

namespace
{

// A colour scale over a real parameter from 0 to 1.
struct ColorScaleTest : GraphicsTest::GraphicsFixture
{
    ws::test::Image Paint(int width, int height)
    {
        scale().SetSize({width, height});
        return Drawn(scale(), width, height);
    }
    CColorScaleGraphics& scale() { return widget.GetScaleGraphics(); }

    // Declared before the widget because the widget's initialiser uses it.
    CParamInfo info{kParamReal, 0.0, 1.0};
    CGUIColorScaleViewer widget{info};
};

} // namespace

TEST_F(ColorScaleTest, AContinuousBarIsAGreyRampOnePerPixel)
{
    const ws::test::Image image = Paint(100, 4);
    EXPECT_EQ(image.argb(0, 3), Grey(0));
    for (int x = 1; x < 100; ++x)
    {
        ASSERT_EQ(image.argb(x, 3), Grey(Level(image, x, 3))) << "x " << x;
        ASSERT_NEAR(Level(image, x, 3), 255.0 * x / 99, 1.0) << "x " << x;
        // The ramp climbs 255 / 99, about 2.6 levels a pixel, so neighbours differ even after
        // rounding.
        ASSERT_GT(Level(image, x, 3), Level(image, x - 1, 3)) << "x " << x;
    }
    EXPECT_EQ(image.argb(99, 0), Grey(255)) << "the right end is the high colour itself";
}

TEST_F(ColorScaleTest, PositionsGiveFlatBandsLowFirst)
{
    widget.GetConfig().SetPositionsCount(5);
    const ws::test::Image image = Paint(100, 3);
    // These are 255 * band / 4 cut to whole numbers: band 1 gives 63.75, hence 63.
    const int levels[] = {0, 63, 127, 191, 255};
    for (int band = 0; band < 5; ++band)
        EXPECT_TRUE(AllOf(image, {band * 20, 0, 20, 3}, Grey(levels[band]))) << "band " << band;
}

TEST_F(ColorScaleTest, AVerticalBarHasTheHighColourAtTheTop)
{
    scale().SetLowColor({255, 0, 0});
    scale().SetHighColor({0, 0, 255});
    scale().SetOrientation(1);
    const ws::test::Image image = Paint(3, 50);
    EXPECT_EQ(image.argb(1, 0), 0xFF0000FFu);
    EXPECT_EQ(image.argb(1, 49), 0xFFFF0000u);
    // A plain mix of the red and blue channels would hold no green here, so this shows the blend
    // passing through the hues between them.
    const uint32_t middle = image.argb(1, 25);
    EXPECT_GT(middle >> 8 & 0xFF, 200u) << std::hex << middle << ": the middle is green";
}

TEST_F(ColorScaleTest, OpacityIsWrittenPremultiplied)
{
    const CRGBColor colour{200, 0, 100};
    scale().SetLowColor(colour);
    scale().SetHighColor(colour);
    scale().SetOpacity(0.5);
    const ws::test::Image image = Paint(10, 2);
    const auto premultiplied = [](int c)
    {
        // Opacity 0.5 is alpha 128, so 200 becomes 25727 / 255 = 100 and 100 becomes 12927 / 255 =
        // 50; the whole pixel is 0x80640032.
        return uint32_t((c * 128 + 127) / 255);
    };
    const uint32_t expected =
        0x80000000u | premultiplied(200) << 16 | premultiplied(0) << 8 | premultiplied(100);
    for (int x = 0; x < 10; ++x)
        ASSERT_EQ(image.pixels[size_t(x)], expected) << "x " << x;
    // argb() gives the colour with the alpha divided out again, unlike the raw pixels; the
    // rounding above can cost one level.
    EXPECT_NEAR(int(image.argb(4, 1) >> 16 & 0xFF), 200, 1);
    EXPECT_FALSE(scale().HasTransparency());
}

// An offset zoom window reaches values past the maximum: t above 1.
TEST_F(ColorScaleTest, AWindowBeyondTheRangeShowsTheEndColour)
{
    scale().SetLowColor({255, 0, 0});
    scale().SetHighColor({255, 0, 255});
    widget.GetConfig().SetZoom(2.0);
    widget.GetConfig().SetZoomOffset(1.5);
    const ws::test::Image image = Paint(20, 1);
    EXPECT_EQ(image.argb(19, 0), 0xFFFF00FFu);
    EXPECT_EQ(image.argb(10, 0), 0xFFFF00FFu);
}

TEST_F(ColorScaleTest, FewerThanTwoColoursDrawNothing)
{
    EXPECT_TRUE(AllOf(Paint(1, 10), {0, 0, 1, 10}, 0u));
    widget.GetConfig().SetPositionsCount(0); // stored as 1
    EXPECT_TRUE(AllOf(Paint(30, 2), {0, 0, 30, 2}, 0u));
}

TEST_F(ColorScaleTest, ColoursAlwaysRedrawOrientationOnlyOnAChange)
{
    // Sized before the log starts, so that the resize is not counted.
    scale().SetSize({40, 4});
    InvalidateLog log(scale());
    scale().SetLowColor({0, 0, 0});
    scale().SetHighColor({255, 255, 255});
    EXPECT_EQ(log.rectangles.size(), 2u) << "unchanged colours redraw too";
    scale().SetOrientation(0);
    EXPECT_EQ(log.rectangles.size(), 2u);
    scale().SetOrientation(1);
    widget.GetConfig().SetLogScale(true);
    EXPECT_EQ(log.rectangles.size(), 4u);
    EXPECT_EQ(log.rectangles.back(), Morvo::Core::C2DRectangle(0, 0, 40, 4));
}
