/*
 * Checks how a linear meter places its bar and thumb, draws them and invalidates them when the
 * value or the enabled state changes. Build sets the images and margins, and Fit derives the
 * meter's size from the bar's, so it has to follow a change of the thumb's centre too. With N
 * pixels between the margins, the thumb's centre lies trunc((N - 1) * value + 0.5) after the first
 * of them; a vertical bar uses 1 - value, counted from the top. For a length of 100 and margins of
 * 10, 0.5 gives 10 + trunc(79 * 0.5 + 0.5) = 50.
 */
#include "ControlsTestSupport.h"
#include "ImageWidgetsTestSupport.h"

#include "controls/widgets/CGUIImageParamLinearMeter.h"

using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using Morvo::DataModel::GUIWidgets::CGUIImageParamLinearMeter;
using Morvo::DataModel::GUIWidgets::CGUIImageParamLinearMeterGraphics;
using Morvo::DataModel::Objects::CCaptureParam;
using namespace ControlsTests;

namespace
{

// Entry 1 (enabled) and entry 0 (disabled) of the bar's two images and of
// the thumb.
constexpr uint32_t kMeterNormal[] = {0xFF404040u, 0xFF2040A0u};
constexpr uint32_t kMeterSelected[] = {0xFF808080u, 0xFFE0C020u};
constexpr uint32_t kMeterThumb[] = {0xFFC0C0C0u, 0xFF10E010u};

// A linear meter of a real parameter from 0 to 1 at 0.5: a bar 100 long and
// 20 thick with margins of `margin`, and a thumb of 21 x 21, laid out as the
// element handler does.
struct LinearMeterTest : ImageFolderTest
{
    void Build(bool horizontal, int margin)
    {
        Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 1, 0.5);
        meter = std::make_unique<CGUIImageParamLinearMeter>(param);
        CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
        auto& bar = graphics.GetBar();
        const int w = horizontal ? 100 : 20;
        const int h = horizontal ? 20 : 100;
        // Both entries are filled because disabling the meter switches bar and thumb from entry 1
        // to entry 0.
        for (int entry : {0, 1})
        {
            images.push_back(Solid(w, h, kMeterNormal[entry]));
            bar.GetNormalCatalog().SetNormalImage(entry, *images.back(), nullptr);
            images.push_back(Solid(w, h, kMeterSelected[entry]));
            bar.GetSelectedCatalog().SetNormalImage(entry, *images.back(), nullptr);
            images.push_back(Solid(21, 21, kMeterThumb[entry]));
            graphics.GetThumbCatalog().SetNormalImage(entry, *images.back(), nullptr);
        }
        bar.SetHorizontal(horizontal);
        bar.SetMarginBefore(margin);
        bar.SetMarginAfter(margin);
        Fit();
    }
    void Fit()
    {
        CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
        // Bar and thumb come first: the meter's size is computed from the size the bar has just
        // taken.
        graphics.GetBar().FitSizeToImages();
        graphics.GetThumb().FitSizeToImages();
        graphics.SetSize(graphics.ComputeSizeFromBar(graphics.GetBar().GetSize()));
    }
    ws::test::Image Shown()
    {
        // Drawn at its own size and without a window, so pixels that neither bar nor thumb covers
        // stay 0.
        const C2DSize size = meter->GetSize();
        return Drawn(*meter->GetContentGraphics(), size.width, size.height);
    }

    // Declared ahead of the meter, as are the images, so that the meter is destroyed first.
    CCaptureParam param;
    std::vector<Bitmap> images;
    std::unique_ptr<CGUIImageParamLinearMeter> meter;
};

} // namespace

TEST_F(LinearMeterTest, ThumbRidesOnTheEndOfTheSelectedPart)
{
    Build(true, 10);
    CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
    EXPECT_FALSE(meter->IsMouseSensitive());
    // The thumb is 21 thick and the bar 20, so the meter takes 21 and the bar starts one row down.
    EXPECT_EQ(meter->GetSize(), C2DSize(100, 21));
    EXPECT_EQ(graphics.GetBarOffset(), C2DPoint(0, 1));
    // The centre at 50, less the 10 pixels before it, gives a left edge of 40.
    EXPECT_EQ(graphics.GetThumbPosition(), C2DPoint(40, 0));
    const ws::test::Image image = Shown();
    EXPECT_TRUE(AllOf(image, {40, 0, 21, 21}, kMeterThumb[1]));
    EXPECT_TRUE(AllOf(image, {0, 1, 40, 20}, kMeterSelected[1]));
    // The thumb ends at x 60, which leaves 61 to 99 to the normal image.
    EXPECT_TRUE(AllOf(image, {61, 1, 39, 20}, kMeterNormal[1]));
    EXPECT_TRUE(AllOf(image, {0, 0, 40, 1}, 0u));
    EXPECT_TRUE(graphics.HitTest({50, 0})); // the thumb, above the bar
    // Row 0 beside the thumb is covered by neither image.
    EXPECT_FALSE(graphics.HitTest({90, 0}));
    EXPECT_TRUE(graphics.HasTransparency());
}

TEST_F(LinearMeterTest, ThumbCentreBeyondTheBeforeMarginShiftsAndEnlarges)
{
    Build(true, 10);
    CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
    // The thumb now reaches 15 pixels before its centre but the margin is only 10, so the bar
    // moves by 5 and the meter grows to 105.
    graphics.GetThumbCenter().x = 15;
    Fit();
    EXPECT_EQ(graphics.GetBarOffset(), C2DPoint(5, 1));
    EXPECT_EQ(meter->GetSize(), C2DSize(105, 21));
    EXPECT_EQ(graphics.GetBar().GetSize(), C2DSize(100, 20)); // along its axis only
    const ws::test::Image image = Shown();
    EXPECT_TRUE(AllOf(image, {0, 1, 5, 20}, 0u));
    // The centre is at 5 + 50 = 55 and the thumb starts at 55 - 15 = 40, so the selected part
    // shows from 5 to 39.
    EXPECT_TRUE(AllOf(image, {5, 1, 35, 20}, kMeterSelected[1]));

    graphics.SetSize({205, 50});
    // 205 less the shift of 5 goes to the bar's length; its thickness stays 20 although the meter
    // is 50 high.
    EXPECT_EQ(graphics.GetBar().GetSize(), C2DSize(200, 20));
}

TEST_F(LinearMeterTest, VerticalBarFillsFromTheBottomUnderItsThumb)
{
    Build(false, 0);
    CGUIImageParamLinearMeterGraphics& graphics = meter->GetMeterGraphics();
    param.SetValue(0.3);
    // Without margins the thumb sticks out by 10 at each end: 10 + 100 + 10 = 120.
    EXPECT_EQ(meter->GetSize(), C2DSize(21, 120));
    EXPECT_EQ(graphics.GetBarOffset(), C2DPoint(1, 10));
    // The bar's offset of 10 and the 10 rows above the thumb's centre cancel out, so the distance
    // along the bar is also the thumb's top.
    EXPECT_EQ(graphics.GetThumbPosition(), C2DPoint(0, 69)); // trunc(99 * 0.7 + 0.5)
    const ws::test::Image image = Shown();
    EXPECT_TRUE(AllOf(image, {1, 10, 20, 59}, kMeterNormal[1]));
    EXPECT_TRUE(AllOf(image, {0, 69, 21, 21}, kMeterThumb[1]));
    // The thumb ends at row 89 and the bar at 109, which leaves 20 selected rows below the thumb.
    EXPECT_TRUE(AllOf(image, {1, 90, 20, 20}, kMeterSelected[1]));
}

TEST_F(LinearMeterTest, RefreshesInvalidateTheThumbBeforeAndAfterAndTheBar)
{
    Build(true, 10);
    InvalidateLog log(meter->GetMeterGraphics());
    param.SetValue(0.25);
    // The centre goes from 50 to 10 + trunc(79 * 0.25 + 0.5) = 30. The old thumb is invalidated,
    // then the new one, then the bar, whose two parts have changed length.
    EXPECT_EQ(log.rectangles, (std::vector<C2DRectangle>{{40, 0, 21, 21}, {20, 0, 21, 21}, {0, 1, 100, 20}}));

    log.rectangles.clear();
    meter->SetEnabled(false);
    // The thumb stays where it is, so its rectangle appears once.
    EXPECT_EQ(log.rectangles, (std::vector<C2DRectangle>{{20, 0, 21, 21}, {0, 1, 100, 20}}));
    EXPECT_EQ(meter->GetMeterGraphics().GetBar().GetImageIndex(), 0);
    EXPECT_EQ(meter->GetMeterGraphics().GetThumb().GetIndex(), 0);
    ws::test::Image image = Shown();
    EXPECT_TRUE(AllOf(image, {20, 0, 21, 21}, kMeterThumb[0]));
    EXPECT_TRUE(AllOf(image, {0, 1, 20, 20}, kMeterSelected[0]));
    EXPECT_TRUE(AllOf(image, {41, 1, 59, 20}, kMeterNormal[0]));

    meter->SetEnabled(true);
    EXPECT_EQ(meter->GetMeterGraphics().GetBar().GetImageIndex(), 1);
    EXPECT_EQ(meter->GetMeterGraphics().GetThumb().GetIndex(), 1);
}

TEST_F(LinearMeterTest, HostWindowShowsBarAndThumb)
{
    Build(true, 10);
    HostWindow host(session, 140, 40, 0xFF000000u);
    meter->SetPosition({10, 10});
    host.Root().AddChild(meter.get(), false);
    ws::test::Image shot = host.Shot();
    EXPECT_TRUE(AllOf(shot, {50, 10, 21, 21}, kMeterThumb[1]));
    EXPECT_TRUE(AllOf(shot, {10, 11, 40, 20}, kMeterSelected[1]));
    // Nothing is drawn in the meter's top row beside the thumb, so the host's black shows through.
    EXPECT_TRUE(AllOf(shot, {10, 10, 40, 1}, 0xFF000000u));

    param.SetValue(1.0); // thumb centre on the last inner pixel, x 89
    shot = host.Shot();
    // The host adds 10 and the thumb's left half takes 10 away, so its left edge is at 89 in the
    // host as well.
    EXPECT_TRUE(AllOf(shot, {89, 10, 21, 21}, kMeterThumb[1]));
    EXPECT_TRUE(AllOf(shot, {10, 11, 79, 20}, kMeterSelected[1]));
    // Only the top row can show this, since the bar covers the rows below.
    EXPECT_TRUE(AllOf(shot, {50, 10, 21, 1}, 0xFF000000u)); // the old thumb is gone
    // The meter belongs to the fixture and must leave the host before the host is destroyed.
    host.Root().RemoveChild(meter.get());
}
