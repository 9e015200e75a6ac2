/*
 * Checks how a linear slider, a stepping button and a hold-down toggle switch turn mouse and key
 * input into parameter values and capture gestures. The fixtures build a widget on the shared
 * parameter and hand it to Add(), which places it and empties the log, so later entries come from
 * the test's own input. Most checks pair the final value with the order of "begin", "value" and
 * "end", because a correct value reached through an extra gesture or an extra write still counts
 * as a failure.
 */
#include "PushControlsTestSupport.h"

#include "controls/widgets/CGUIImageParamButton.h"
#include "controls/widgets/CGUIImageParamToggleSwitch.h"
#include "controls/widgets/CGUIInvisibleParamButton.h"
#include "controls/widgets/CGUIInvisibleParamToggleSwitch.h"
#include "controls/widgets/CSkinLinearParamSlider.h"

#include <functional>

using namespace ControlsTests;
using Morvo::Core::C2DSize;
using Morvo::DataModel::GUIWidgets::CGUIImageParamButton;
using Morvo::DataModel::GUIWidgets::CGUIImageParamToggleSwitch;
using Morvo::DataModel::GUIWidgets::CGUIInvisibleParamButton;
using Morvo::DataModel::GUIWidgets::CGUIInvisibleParamToggleSwitch;
using Morvo::DataModel::GUIWidgets::CSkinLinearParamSlider;

namespace
{

// A slider at (20, 20) whose bar is 120 long and 21 thick, margins of 10,
// with a thumb of 21 x 21: no bar offset, an inner length of 100.
struct SliderTest : PushControlsTest
{
    // Call this once per test: the images are appended, but the catalogs read indices 0 to 2. The
    // value is set before Add() empties the log, so it leaves no entry.
    void Build(bool horizontal, double value)
    {
        param.SetValue(value);
        slider = std::make_unique<CSkinLinearParamSlider>(param);
        auto& graphics = slider->GetSliderGraphics();
        auto& bar = graphics.GetBar();
        const int w = horizontal ? 120 : 21;
        const int h = horizontal ? 21 : 120;
        images.push_back(Solid(w, h, 0xFF404040u));
        images.push_back(Solid(w, h, 0xFF80C080u));
        images.push_back(Solid(21, 21, 0xFFE0E0E0u));
        for (int entry = 0; entry < 4; ++entry)
        {
            bar.GetNormalCatalog().SetNormalImage(entry, *images[0], nullptr);
            bar.GetSelectedCatalog().SetNormalImage(entry, *images[1], nullptr);
            graphics.GetThumbCatalog().SetNormalImage(entry, *images[2], nullptr);
        }
        slider->SetHorizontal(horizontal);
        // The margins take 10 pixels off each end: 120 - 10 - 10 = 100 pixels for the whole range,
        // so one pixel is worth 0.01.
        bar.SetMarginBefore(10);
        bar.SetMarginAfter(10);
        bar.FitSizeToImages();
        graphics.GetThumb().FitSizeToImages();
        Add(slider, 20, 20, graphics.ComputeSizeFromBar(bar.GetSize()));
    }

    // Declared before the slider, so the bitmaps are destroyed after the widget that draws them.
    std::vector<Bitmap> images;
    std::unique_ptr<CSkinLinearParamSlider> slider;
};

// A press on the track, at pixels from the slider's left or top edge. The expected value is (at -
// 10) / 100 held within 0 to 1, and one minus that when vertical, where the top is the maximum. So
// 60 gives 0.5, 5 gives -0.05 and thus 0, and 10 on a vertical bar gives 1.
struct TrackPress
{
    bool horizontal;
    // The starting value keeps the thumb away from the press. At 0.9 it spans 90 to 110, so a
    // press at 60 hits bare track.
    double from;
    int at;
    double value;
};

struct SliderTrackTest : SliderTest, testing::WithParamInterface<TrackPress>
{
};

TEST_P(SliderTrackTest, ATrackPressJumpsBeforeTheDragStarts)
{
    const TrackPress& c = GetParam();
    Build(c.horizontal, c.from);
    EXPECT_TRUE(slider->IsAutoFocus());
    auto mouse = Mouse();
    mouse.move_to(c.horizontal ? ws::Point{20 + c.at, 30} : ws::Point{30, 20 + c.at}).press();
    session.pump();
    EXPECT_DOUBLE_EQ(param.GetValue(), c.value);
    EXPECT_TRUE(slider->GetPushableState().IsPushed());
    // The drag then starts from the new place.
    mouse.move_by(c.horizontal ? -10 : 0, c.horizontal ? 0 : 10).release();
    session.pump();
    // Ten pixels left, or down when vertical, take off 10 / 100 = 0.1 from the value the press
    // set: 0.5 becomes 0.4, while 0 stays at the bound.
    EXPECT_NEAR(param.GetValue(), std::max(0.0, c.value - 0.1), 1e-9);
    EXPECT_EQ(log.entries.front(), "begin");
    EXPECT_EQ(log.entries.back(), "end");
    // The jump and the drag after it belong to one gesture, so the capture begins only once.
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "begin"), 1);
}

INSTANTIATE_TEST_SUITE_P(HorizontalAndVertical, SliderTrackTest,
                         testing::Values(TrackPress{true, 0.9, 60, 0.5}, TrackPress{true, 0.9, 5, 0.0},
                                         TrackPress{true, 0.5, 115, 1.0}, TrackPress{false, 0.5, 10, 1.0},
                                         TrackPress{false, 0.5, 110, 0.0}));

TEST_F(SliderTest, TheThumbDragsWithoutAJumpAndTheRangeFollowsTheBar)
{
    Build(true, 0.0);
    // The thumb spans x 0 to 20 of the slider at position 0.
    Mouse().move_to({20 + 15, 30}).press();
    session.pump();
    // The press is 5 pixels off the thumb's centre. Treated as a track press it would write 0.05,
    // so the lone "begin" shows that the thumb keeps its grip offset.
    EXPECT_EQ(log.entries, (Events{"begin"}));
    Mouse().move_by(50, 0).release();
    session.pump();
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);

    // A relayout to a 220-pixel bar: 200 inner pixels, even after a range
    // given by hand.
    slider->SetPixelRange(10);
    // The new size replaces the range of 10 set by hand. Had that range stayed, the 50-pixel drag
    // below would run to the maximum instead of 50 / 200 = 0.25.
    slider->SetSize({220, 21});
    EXPECT_EQ(slider->GetSliderGraphics().GetBar().GetSize(), C2DSize(220, 21));
    // Brings the thumb back to 0 to 20, so the press at 15 hits it again.
    param.SetValue(0.0);
    Settle();
    Mouse().move_to({20 + 15, 30}).press().move_by(50, 0).release();
    session.pump();
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25);
}

TEST_F(SliderTest, TheResetKeyOnTheTrackResetsWithoutAJump)
{
    Build(true, 0.9);
    Hold(ws::key::menu, true);
    Mouse().move_to({20 + 60, 30}).click();
    Hold(ws::key::menu, false);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25);
    // A track press at 60 would first write 0.5. The single "value" entry shows that the reset to
    // the default 0.25 replaces the jump.
    EXPECT_EQ(log.entries, (Events{"begin", "value", "end"}));
}

// An image button of three positions at (40, 40), 40 x 40, on the
// parameter at 0.
struct ParamButtonTest : PushControlsTest
{
    void SetUp() override
    {
        PushControlsTest::SetUp();
        // One strip of 40 x 120 holds three 40 x 40 frames, one for each position.
        strip = Strip(40, 120, 3, true);
        button = std::make_unique<CGUIImageParamButton>(param);
        auto& graphics = button->GetButtonGraphics();
        graphics.SetImagesCount(3);
        for (int state = 0; state < 5; ++state)
            graphics.SetNormalImage(state, *strip, nullptr);
        graphics.FitSizeToImages();
        Add(button, 40, 40);
    }

    Bitmap strip;
    std::unique_ptr<CGUIImageParamButton> button;
};

TEST_F(ParamButtonTest, ClicksStepAndWrapOnlyWhileLooping)
{
    // The number of images sets the number of positions: three give the values 0, 0.5 and 1.
    EXPECT_EQ(button->GetController().GetPositionsCount(), 3);
    for (bool loop : {true, false})
    {
        SCOPED_TRACE(loop ? "loop" : "no loop");
        button->SetLoop(loop);
        param.SetValue(0.0);
        std::vector<double> seen;
        for (int i = 0; i < 3; ++i)
        {
            Click(60, 60);
            seen.push_back(param.GetValue());
        }
        // Two clicks reach the maximum in both modes. Only the third differs: it wraps to 0 when
        // looping and stays at 1 otherwise.
        EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0, loop ? 0.0 : 1.0}));
    }
}

// Each row runs on the same button from the value 0. The log column tells apart paths that end at
// the same value, such as a plain click and one that leaves the button and comes back.
TEST_F(ParamButtonTest, InputPathsTable)
{
    struct Case
    {
        const char* name;
        std::function<void(ParamButtonTest&)> input;
        double value;
        Events log;
    };
    const std::vector<Case> cases = {
        {"a double click steps twice",
         [](ParamButtonTest& t) {
             t.Mouse().move_to({60, 60}).double_click();
         },
         1.0, Events{"begin", "value", "end", "begin", "value", "end"}},
        {"released outside: no step, one end",
         [](ParamButtonTest& t) {
             t.Mouse().move_to({60, 60}).press().move_to({200, 200}).release();
         },
         0.0, Events{"begin", "end"}},
        {"out and back in before the release steps",
         [](ParamButtonTest& t) {
             // Leaving the button ends the first gesture without a step, and coming back with the
             // mouse still down begins a second one, which the release completes with a step.
             t.Mouse().move_to({60, 60}).press().move_to({200, 200}).move_to({60, 60}).release();
         },
         0.5, Events{"begin", "end", "begin", "value", "end"}},
        {"a right click resets in one gesture",
         [](ParamButtonTest& t)
         {
             t.param.SetValue(1.0);
             // Empties the log again, so that the row's own change to 1 is not counted with the
             // reset.
             t.Watch();
             t.Mouse().move_to({60, 60}).click(ws::input::Button::right);
         },
         0.25, Events{"begin", "value", "end"}},
        {"Down steps on its key up",
         [](ParamButtonTest& t)
         {
             t.button->SetFocus(true);
             t.Hold(ws::key::down, true);
             // Checked between key down and key up, because the step belongs to the release, as it
             // does with the mouse.
             EXPECT_EQ(t.param.GetValue(), 0.0);
             t.Hold(ws::key::down, false);
         },
         0.5, Events{"begin", "value", "end"}},
        {"\"d\" resets",
         [](ParamButtonTest& t)
         {
             t.param.SetValue(1.0);
             t.Watch();
             t.button->SetFocus(true);
             ws::test::type("d");
         },
         0.25, Events{"begin", "value", "end"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        param.SetValue(0.0);
        Settle();
        Watch();
        c.input(*this);
        session.pump();
        EXPECT_DOUBLE_EQ(param.GetValue(), c.value);
        EXPECT_EQ(log.entries, c.log);
        EXPECT_FALSE(button->GetPushableState().IsPushed());
    }
}

// A toggle switch at (40, 40), 40 x 40, on a parameter from 2 to 8.
struct ToggleTest : PushControlsTest
{
    // Builds one of the two kinds of switch and points controller at its control, so the test body
    // can treat both alike. The parameter is described anew as 2 to 8, so neither resting nor held
    // value is 0.
    void Build(bool invisible)
    {
        Describe(param, Morvo::DataModel::Objects::kParamReal, 2, 8, 2, 5);
        if (invisible)
        {
            hidden = std::make_unique<CGUIInvisibleParamToggleSwitch>(param);
            Add(hidden, 40, 40, {40, 40});
            controller = &hidden->GetController();
            return;
        }
        image = Solid(40, 40, 0xFF3060A0u);
        toggle = std::make_unique<CGUIImageParamToggleSwitch>(param);
        for (int state = 0; state < 5; ++state)
            toggle->GetSwitchGraphics().SetNormalImage(state, *image, nullptr);
        toggle->GetSwitchGraphics().FitSizeToImages();
        Add(toggle, 40, 40);
        controller = &toggle->GetController();
    }

    Bitmap image;
    std::unique_ptr<CGUIImageParamToggleSwitch> toggle;
    std::unique_ptr<CGUIInvisibleParamToggleSwitch> hidden;
    // Borrowed from the switch built last and valid only while that switch lives.
    Morvo::DataModel::Controls::CParamControl* controller = nullptr;
};

TEST_F(ToggleTest, TheMaximumOnlyWhileHeld)
{
    for (bool invisible : {false, true})
    {
        SCOPED_TRACE(invisible ? "invisible" : "image");
        Build(invisible);
        EXPECT_EQ(controller->GetPositionsCount(), 2);
        auto mouse = Mouse();
        mouse.move_to({60, 60}).press();
        session.pump();
        EXPECT_EQ(param.GetValue(), 8.0);
        mouse.move_to({200, 200});
        session.pump();
        EXPECT_EQ(param.GetValue(), 2.0);
        mouse.move_to({60, 60});
        session.pump();
        EXPECT_EQ(param.GetValue(), 8.0);
        mouse.release();
        session.pump();
        EXPECT_EQ(param.GetValue(), 2.0);
        // Moving out while pressed writes the minimum and ends the gesture; moving back in begins
        // another with the maximum. Each of the two gestures therefore holds two writes.
        EXPECT_EQ(log.entries, (Events{"begin", "value", "value", "end", "begin", "value", "value", "end"}));

        // Return holds it too; reversed, the minimum is the held value.
        controller->SetReversed(true);
        // With the order reversed the switch rests at the maximum, so 8 is the value to start from
        // before Return pulls it to 2.
        param.SetValue(8.0);
        (invisible ? static_cast<Morvo::GUI::ILightWidget&>(*hidden) : *toggle).SetFocus(true);
        Hold(ws::key::enter, true);
        EXPECT_EQ(param.GetValue(), 2.0);
        Hold(ws::key::enter, false);
        EXPECT_EQ(param.GetValue(), 8.0);
        // Takes the switch off the root before the next round puts another at the same place.
        // Clearing the list keeps TearDown from removing it a second time.
        host->Root().RemoveChild(added.back());
        added.clear();
    }
}

// An invisible button over nothing drawn still takes the click; Alt resets.
TEST_F(PushControlsTest, AnInvisibleButtonStepsAndAltResets)
{
    Describe(param, Morvo::DataModel::Objects::kParamInteger, 0, 2, 0, 1);
    auto button = std::make_unique<CGUIInvisibleParamButton>(param);
    Add(button, 40, 40, {40, 40});
    EXPECT_TRUE(button->IsLoop());
    EXPECT_EQ(host->Shot().argb(60, 60), 0xFF202020u);
    // An integer range of 0 to 2 has three positions, so the third click wraps back to 0.
    for (double expected : {1.0, 2.0, 0.0})
    {
        Click(60, 60);
        EXPECT_EQ(param.GetValue(), expected);
    }
    Hold(ws::key::menu, true);
    Click(60, 60);
    Hold(ws::key::menu, false);
    EXPECT_EQ(param.GetValue(), 1.0);
    // The button is a local and dies before TearDown runs, which would otherwise walk a list
    // holding a dangling pointer.
    host->Root().RemoveChild(button.get());
    added.clear();
}

} // namespace
