/*
 * Checks a meter that shows a parameter's value as one frame of an image strip. The viewer holds
 * the number of positions and the drawer the current frame, so the tests set the parameter, read
 * the frame number and compare the drawn colour. Setting the number of images also sets the number
 * of positions. The active and inactive strips differ in colour, which tells which of them the
 * enabled state has chosen.
 */
#include "ControlsTestSupport.h"
#include "ImageWidgetsTestSupport.h"

#include "controls/widgets/CGUIImageParamMeter.h"

#include <set>

using Morvo::Core::C2DSize;
using Morvo::DataModel::GUIWidgets::CGUIImageParamMeter;
using Morvo::DataModel::Objects::CCaptureParam;
namespace Inactive = Morvo::DataModel::GUIWidgets::InactiveWidget;
using namespace ControlsTests;

namespace
{

// A meter of a real parameter from 0 to 1 over strips of 10 frames of 48 x
// 48: frame i of the active strip in ColourOf(i), of the inactive one in
// ColourOf(20 + i).
struct ImageMeterTest : ImageFolderTest
{
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 1, 0);
        active = Strip(48, 480, 10, true);
        // The offset of 20 keeps these colours apart from the active strip's 0 to 9.
        inactive = Strip(48, 480, 10, true, 20);
        meter = std::make_unique<CGUIImageParamMeter>(param);
        auto& graphics = meter->GetMeterGraphics();
        // Needed before the size is fitted: 480 / 10 makes frames 48 high, while a count of 1
        // would give the whole strip.
        graphics.SetImagesCount(10);
        // Image 1 is shown while the meter is enabled, image 0 while it is disabled.
        graphics.SetNormalImage(1, *active, nullptr);
        graphics.SetNormalImage(0, *inactive, nullptr);
        graphics.FitSizeToImages();
    }
    void TearDown() override
    {
        // Goes first, while the parameter and the strips still exist.
        meter.reset();
        ImageFolderTest::TearDown();
    }
    // One pixel from the middle is enough, as a frame has a single colour.
    uint32_t Shown() { return Drawn(*meter->GetContentGraphics(), 48, 48).argb(24, 24); }

    CCaptureParam param;
    Bitmap active, inactive;
    std::unique_ptr<CGUIImageParamMeter> meter;
};

} // namespace

TEST_F(ImageMeterTest, PositionPicksTheFrameRoundedToTheNearest)
{
    EXPECT_EQ(meter->GetSize(), C2DSize(48, 48));
    EXPECT_FALSE(meter->IsMouseSensitive());
    meter->GetViewer().SetPositionsCount(-1); // continuous, to see the rounding
    // The frame is value * 9, rounded: 0.5 gives 4.5 and frame 5, 0.49 gives 4.41 and frame 4,
    // 0.06 gives 0.54 and frame 1.
    const struct
    {
        double value;
        int frame;
    } cases[] = {{0.0, 0}, {1.0, 9}, {0.5, 5}, {0.49, 4}, {0.06, 1}};
    for (const auto& c : cases)
    {
        param.SetValue(c.value);
        EXPECT_EQ(meter->GetMeterGraphics().GetDrawer().GetFrame(), c.frame) << c.value;
        EXPECT_EQ(Shown(), ColourOf(c.frame)) << c.value;
    }
}

TEST_F(ImageMeterTest, DisablingShowsTheInactiveStripAtTheSameFrame)
{
    param.SetValue(0.5);
    // Read back, so that the test does not depend on how 0.5 falls among the ten positions.
    const int frame = meter->GetMeterGraphics().GetDrawer().GetFrame();
    meter->SetEnabled(false);
    EXPECT_EQ(meter->GetInactiveState().GetValue(), Inactive::kInactive);
    EXPECT_EQ(Shown(), ColourOf(20 + frame));
    meter->SetEnabled(true);
    EXPECT_EQ(Shown(), ColourOf(frame));
}

TEST_F(ImageMeterTest, ImagesCountQuantisesAContinuousParameter)
{
    meter->GetMeterGraphics().SetImagesCount(4);
    EXPECT_EQ(meter->GetViewer().GetPositionsCount(), 4);
    // 101 values across the range must reach all four frames and no others.
    std::set<int> frames;
    for (int i = 0; i <= 100; ++i)
    {
        param.SetValue(i / 100.0);
        frames.insert(meter->GetMeterGraphics().GetDrawer().GetFrame());
    }
    EXPECT_EQ(frames, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(ImageMeterTest, AnImagesCountOfZeroShowsOneFrame)
{
    auto& graphics = meter->GetMeterGraphics();
    graphics.SetImagesCount(0);
    // Zero is raised to one, and the single frame is then the whole strip, 48 x 480.
    EXPECT_EQ(graphics.GetImagesCount(), 1);
    EXPECT_EQ(graphics.GetDrawer().GetFramesCount(), 1);
    graphics.FitSizeToImages();
    EXPECT_EQ(meter->GetSize(), C2DSize(48, 480));
    param.SetValue(1.0);
    // Even the highest value has only frame 0 to show.
    EXPECT_EQ(graphics.GetDrawer().GetFrame(), 0);
}

TEST_F(ImageMeterTest, HostWindowShowsTheFrameAndLetsTheMouseThrough)
{
    HostWindow host(session, 100, 80, 0xFF000000u);
    meter->SetPosition({20, 10});
    host.Root().AddChild(meter.get(), false);
    param.SetValue(0.3);
    const int frame = meter->GetMeterGraphics().GetDrawer().GetFrame();
    ws::test::Image shot = host.Shot();
    EXPECT_TRUE(AllOf(shot, {20, 10, 48, 48}, ColourOf(frame)));
    // The meter begins at y 10, so the band above it keeps the host's colour.
    EXPECT_TRUE(AllOf(shot, {0, 0, 100, 10}, 0xFF000000u));

    param.SetValue(0.8);
    shot = host.Shot();
    EXPECT_TRUE(AllOf(shot, {20, 10, 48, 48}, ColourOf(meter->GetMeterGraphics().GetDrawer().GetFrame())));
    // (40, 30) lies on the meter, but the meter is not mouse sensitive, so the root is found.
    EXPECT_EQ(Morvo::GUI::FindLightWidgetAt(&host.Root(), {40, 30}), &host.Root());
    // The fixture still owns the meter, so it is detached before the host is destroyed.
    host.Root().RemoveChild(meter.get());
}
