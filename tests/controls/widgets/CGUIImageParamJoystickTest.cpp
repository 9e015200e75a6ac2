/*
 * Exercises a joystick widget whose handle shows two parameters and whose drags and keys write
 * them back. The fixture puts the widget into a host window and records gestures on three
 * parameters; the tests then change a parameter or a margin, or simulate input, and look at the
 * handle, the pixel ranges, the pixels and the log. A horizontal or vertical range is the size
 * less both margins, 120 - 2 * 10 = 100, and a drag of one pixel changes the value by 1 over that
 * range. Mouse positions are in host coordinates, hence the added 20.
 */
#include "XYPadsTestSupport.h"

#include "controls/widgets/CGUIImageParamJoystick.h"

using namespace ControlsTests;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::DataModel::GUIWidgets::CGUIImageParamJoystick;

namespace
{

const uint32_t kHandleColour = 0xFF30C060;
const uint32_t kHostColour = 0xFF202020;

// A 120 x 120 joystick at (20, 20) with margins of 10 and a 20 x 20 handle
// whose mask takes the mouse on its left half only.
struct JoystickTest : XYPadsTest
{
    void SetUp() override
    {
        XYPadsTest::SetUp();
        WatchGestures({"x", "y", "z"});
        handle = Solid(20, 20, kHandleColour);
        mask = Image(20, 20, {{0, 0, 10, 20, 0xFFFFFFFF}});
        joystick = std::make_unique<CGUIImageParamJoystick>(params[0], params[1], params[2]);
        auto& graphics = joystick->GetJoystickGraphics();
        for (int state = 0; state < 5; ++state)
            graphics.SetNormalImage(state, *handle, mask.get());
        joystick->SetSize({120, 120});
        graphics.SetHorizontalMargin(10);
        graphics.SetVerticalMargin(10);
        Show(*joystick, {20, 20});
    }
    void TearDown() override
    {
        // The reverse of SetUp: the widget leaves the host and is destroyed before the base class
        // cleans up.
        RemoveWidget();
        joystick.reset();
        XYPadsTest::TearDown();
    }
    // The handle's centre in the joystick.
    C2DPoint Centre() const
    {
        // The position is the handle's top-left corner, so half its size of 20 is added.
        const C2DPoint at = joystick->GetJoystickGraphics().GetHandlePosition();
        return {at.x + 10, at.y + 10};
    }

    Bitmap handle, mask;
    std::unique_ptr<CGUIImageParamJoystick> joystick;
};

TEST_F(JoystickTest, TheHandleRunsBetweenTheMarginsAndTheRangesAreItsTravel)
{
    EXPECT_TRUE(joystick->IsAutoFocus());
    EXPECT_EQ(joystick->GetMouseControl().GetXPixelRange(), 100);
    EXPECT_EQ(joystick->GetMouseControl().GetYPixelRange(), 100);
    EXPECT_EQ(joystick->GetMouseControl().GetZPixelRange(), 40);
    struct Case
    {
        double x, y;
        C2DPoint centre;
    };
    // y grows upwards: at y 0.25 the centre is 10 + (1 - 0.25) * 100 = 85 from the top, and x 0.5
    // gives 10 + 50 = 60.
    for (const Case& c : {Case{0, 0, {10, 110}}, Case{1, 1, {110, 10}}, Case{0.5, 0.25, {60, 85}}})
    {
        // Changed by the model, not the widget: the handle follows.
        params[0].SetValue(c.x);
        params[1].SetValue(c.y);
        EXPECT_EQ(Centre(), c.centre);
        const auto shot = host->Shot();
        EXPECT_EQ(shot.argb(20 + c.centre.x, 20 + c.centre.y), kHandleColour);
        // Clipped to the handle: the margin stays clear.
        EXPECT_EQ(shot.argb(20 + c.centre.x, 20 + c.centre.y + 10), kHostColour);
    }
}

TEST_F(JoystickTest, ADragMovesTheHandleWithThePointer)
{
    params[0].SetValue(0.2);
    // Leaves only the drag's own events to compare.
    log.entries.clear();
    const C2DPoint at = Centre();
    EXPECT_EQ(at, C2DPoint(30, 60));
    // Pressed 5 pixels left of the centre, on the half the mask accepts, and moved 50 to the
    // right: 50 / 100 adds 0.5 to 0.2. The drag is relative, so the handle does not jump to centre
    // itself under the pointer.
    Mouse().move_to({20 + at.x - 5, 20 + at.y}).press().move_to({20 + at.x + 45, 20 + at.y}).release();
    session.pump();
    EXPECT_DOUBLE_EQ(params[0].GetValue(), 0.7);
    EXPECT_DOUBLE_EQ(params[1].GetValue(), 0.5);
    // y gets a begin and an end although its value stays put, since the drag captures both axes; z
    // takes no part.
    EXPECT_EQ(log.entries, (Events{"x begin", "y begin", "x end", "y end"}));
}

TEST_F(JoystickTest, OnlyTheOpaquePartOfTheHandleTakesAPress)
{
    const C2DPoint at = Centre();
    // The first press hits the handle's right half, which the mask excludes; the second lies 10
    // pixels to the left of the handle. Had either been taken, the move of 30 would change x by
    // 0.3.
    for (C2DPoint press : {C2DPoint{at.x + 5, at.y}, C2DPoint{at.x - 20, at.y}})
    {
        SCOPED_TRACE(testing::Message() << press.x << ", " << press.y);
        Settle();
        Mouse()
            .move_to({20 + press.x, 20 + press.y})
            .press()
            .move_to({20 + press.x + 30, 20 + press.y})
            .release();
        session.pump();
        EXPECT_EQ(params[0].GetValue(), 0.5);
        EXPECT_TRUE(log.entries.empty());
    }
}

TEST_F(JoystickTest, AMarginChangeRecomputesBothRangesAndRedrawsEverything)
{
    InvalidateLog invalidated(joystick->GetJoystickGraphics());
    joystick->GetJoystickGraphics().SetHorizontalMargin(20);
    // 120 - 2 * 20 = 80; the vertical range depends on its own margin and stays.
    EXPECT_EQ(joystick->GetMouseControl().GetXPixelRange(), 80);
    EXPECT_EQ(joystick->GetMouseControl().GetYPixelRange(), 100);
    EXPECT_EQ(invalidated.rectangles, std::vector<C2DRectangle>{C2DRectangle(0, 0, 120, 120)});
    // An unchanged margin causes no redraw, so the count remains 1.
    joystick->GetJoystickGraphics().SetHorizontalMargin(20);
    EXPECT_EQ(invalidated.rectangles.size(), 1u);
    // Above half the size the travel reverses.
    joystick->GetJoystickGraphics().SetVerticalMargin(70);
    // 120 - 2 * 70 = -20.
    EXPECT_EQ(joystick->GetMouseControl().GetYPixelRange(), -20);
    // -10 + 0.5 is cut towards zero to -9, which puts the centre at 61.
    EXPECT_EQ(Centre().y, 70 + int(0.5 * -20 + 0.5));

    // A key steps one pixel of travel.
    joystick->SetFocus(true);
    Key(ws::key::right);
    // The horizontal range is still 80 here, so the step is 1 / 80 = 0.0125.
    EXPECT_DOUBLE_EQ(params[0].GetValue(), 0.5 + 1.0 / 80.0);
}

TEST_F(JoystickTest, APositionChangeRepaintsTheOldAndTheNewHandle)
{
    InvalidateLog invalidated(joystick->GetJoystickGraphics());
    params[0].SetValue(1.0);
    // The centre goes from x 60 to 110, which moves the handle's left edge from 50 to 100. The old
    // place comes first, and the rest of the widget is not invalidated.
    EXPECT_EQ(invalidated.rectangles,
              (std::vector<C2DRectangle>{C2DRectangle(50, 50, 20, 20), C2DRectangle(100, 50, 20, 20)}));
}

} // namespace
