/*
 * Drives an image knob through simulated mouse, wheel and keyboard input and checks the parameter
 * value, the frame shown and the recorded gesture. The knob has 64 frames and as many positions,
 * so plain drags and steps move in units of 1/63 unless Shift refines them or the controller is
 * made continuous. A full sweep takes 60 pixels of drag. A drag, a wheel step or a held key is
 * bracketed by begin and end, with the value changes between them, and the parameter must not stay
 * captured once the input is over.
 */
#include "KnobTestSupport.h"

#include <functional>

using namespace ControlsTests;
using Morvo::DataModel::GUIWidgets::CGUIImageParamKnob;

namespace
{

using KnobInputTest = KnobTest;

// An input that changes the value exactly once.
const Events kOneGesture = {"begin", "value", "end"};

TEST_F(KnobInputTest, DragUpByHalfTheRangeQuantisesToFrame32AndShowsIt)
{
    EXPECT_TRUE(knob->IsAutoFocus());
    EXPECT_EQ(knob->GetKnobGraphics().GetImagesCount(), 64);
    EXPECT_EQ(knob->GetController().GetPositionsCount(), 64);
    EXPECT_EQ(knob->GetSize(), Morvo::Core::C2DSize(48, 48));
    EXPECT_EQ(host->Shot().argb(64, 64), ColourOf(0));

    // 30 of 60 pixels is half the sweep; 0.5 * 63 = 31.5 rounds up to position 32, so the value is
    // 32/63 rather than 0.5.
    Mouse().move_to({64, 64}).press().move_to({64, 34});
    session.pump();
    EXPECT_TRUE(knob->GetPushableState().IsPushed());
    EXPECT_EQ(knob->GetKnobGraphics().GetDrawer().GetStripIndex(), 4);
    EXPECT_DOUBLE_EQ(param.GetValue(), 32.0 / 63.0);
    EXPECT_EQ(host->Shot().argb(64, 64), ColourOf(32));
    // The button is held until here so that the pushed state and the frame can be checked in
    // mid-drag.
    Mouse().release();
    session.pump();
    EXPECT_FALSE(knob->GetPushableState().IsPushed());
    EXPECT_EQ(log.entries, kOneGesture);
}

// Every input path: what it asks for and the one gesture it makes.
TEST_F(KnobInputTest, InputPathsTable)
{
    struct Case
    {
        const char* name;
        // Runs before the input and may be empty, for a row that starts from the fresh knob.
        std::function<void(KnobTest&)> setup;
        std::function<void(KnobTest&)> input;
        double value;
        // 0.0 demands the exact value, 1e-12 allows for rounding in the arithmetic, and fineStep
        // for one refined position either way.
        double tolerance;
        Events log;
    };
    // 64 positions have 63 steps between them, and each is cut into 10, which makes 630.
    const double fineStep = 1.0 / 630.0; // 64 positions refined tenfold
    const std::vector<Case> cases = {
        {"Shift from the start",
         {},
         [](KnobTest& t)
         {
             t.Hold(ws::key::shift, true);
             // Shift divides the drag by ten: 30 / 60 / 10 = 0.05.
             t.Drag(0, -30);
             t.Hold(ws::key::shift, false);
         },
         0.05,
         fineStep,
         kOneGesture},
        {"Shift pressed half-way continues without a jump",
         {},
         [](KnobTest& t)
         {
             auto mouse = t.Mouse();
             // The first 15 pixels count in full: 0.25 * 63 = 15.75, so position 16. The next 5 +
             // 10 pixels count a tenth each and add 15 / 600 = 0.025. The three moves make the
             // three value entries.
             mouse.move_to({64, 64}).press().move_to({64, 49});
             t.Hold(ws::key::shift, true);
             mouse.move_to({64, 44}).move_to({64, 34}).release();
             t.Hold(ws::key::shift, false);
         },
         16.0 / 63.0 + 15.0 / 600.0,
         fineStep,
         Events{"begin", "value", "value", "value", "end"}},
        {"Alt+click resets and starts no drag",
         [](KnobTest& t)
         {
             t.param.SetValue(0.8);
             // Drops what the preparation itself logged, so that the row compares only the events
             // of the click.
             t.log.entries.clear();
         },
         [](KnobTest& t)
         {
             t.Hold(ws::key::menu, true);
             t.Mouse().move_to({64, 64}).press();
             t.Hold(ws::key::menu, false);
             // These 44 pixels, moved with the button still down, would take the value well above
             // 0.3 if the press had started a drag.
             t.Mouse().move_to({64, 20}).release();
             t.session.pump();
         },
         0.3, 0.0, kOneGesture},
        {"horizontal knob increases to the right", [](KnobTest& t) { t.knob->SetDragHorizontal(true); },
         [](KnobTest& t)
         {
             // On a horizontal knob the move upwards opens and closes a gesture without a value;
             // only the move to the right gives 32/63.
             t.Drag(0, -30);
             t.Drag(30, 0);
         },
         32.0 / 63.0, 1e-12, Events{"begin", "end", "begin", "value", "end"}},
        {"one wheel notch is one frame",
         {},
         [](KnobTest& t) {
             t.Mouse().move_to({64, 64}).wheel(1);
         },
         1.0 / 63.0,
         1e-12,
         kOneGesture},
        {"continuous: 1/60 per notch", [](KnobTest& t) { t.knob->GetController().SetPositionsCount(-1); },
         [](KnobTest& t) {
             // Without positions a notch is worth one pixel of the 60-pixel range.
             t.Mouse().move_to({64, 64}).wheel(1);
         },
         1.0 / 60.0, 1e-12, kOneGesture},
        {"continuous with Shift: 1/600 per notch",
         [](KnobTest& t) { t.knob->GetController().SetPositionsCount(-1); },
         [](KnobTest& t)
         {
             t.Hold(ws::key::shift, true);
             t.Mouse().move_to({64, 64}).wheel(1);
             t.Hold(ws::key::shift, false);
         },
         1.0 / 600.0, 1e-12, kOneGesture},
        {"a wheel delta below one notch does nothing",
         {},
         [](KnobTest& t)
         {
             t.Mouse().move_to({64, 64});
             ws::input::mouse_wheel(40);
             t.session.pump();
         },
         0.0,
         0.0,
         Events{}},
        {"pixel range 0: drags and continuous steps change nothing",
         [](KnobTest& t)
         {
             t.knob->SetPixelRange(0);
             // Continuous as well, because the wheel then takes its step from the pixel range;
             // with 64 positions a notch would move by one frame instead.
             t.knob->GetController().SetPositionsCount(-1);
         },
         [](KnobTest& t)
         {
             t.Drag(0, -30);
             // The begin and end in the log are the drag's; the wheel leaves no entry.
             t.Mouse().wheel(1);
         },
         0.0, 0.0, Events{"begin", "end"}},
        {"negative pixel range reverses the drag",
         [](KnobTest& t)
         {
             // Starts at the top to leave room to fall: 1 - 0.5 = 0.5, again rounded up to 32/63.
             t.param.SetValue(1.0);
             t.log.entries.clear();
             t.knob->SetPixelRange(-60);
         },
         [](KnobTest& t) { t.Drag(0, -30); }, 32.0 / 63.0, 1e-12, kOneGesture},
        {"a knob of one position ignores wheel and arrows",
         [](KnobTest& t) { t.knob->GetKnobGraphics().SetImagesCount(1); },
         [](KnobTest& t)
         {
             // One image means one position, so there is no step to take, and not even an empty
             // gesture is logged.
             t.Mouse().move_to({64, 64}).wheel(3);
             t.knob->SetFocus(true);
             ws::test::key(ws::key::up);
             t.session.pump();
         },
         0.0, 0.0, Events{}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The values and logs in the table assume a fresh start, so each row needs a new knob.
        MakeKnob();
        if (c.setup)
            c.setup(*this);
        c.input(*this);
        EXPECT_NEAR(param.GetValue(), c.value, c.tolerance);
        EXPECT_EQ(log.entries, c.log);
        // Whatever the path, nothing may remain captured or pushed afterwards.
        EXPECT_FALSE(param.IsCapturing());
        EXPECT_FALSE(knob->GetPushableState().IsPushed());
    }
}

TEST_F(KnobInputTest, RightClickResetsWithTheGestureOpenUntilRelease)
{
    param.SetValue(0.9);
    log.entries.clear();
    Mouse().move_to({64, 64}).press(ws::input::Button::right);
    session.pump();
    // The value is back at the default of 0.3 on the press already, while the end entry waits for
    // the release; hence the checks at both moments.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.3);
    EXPECT_TRUE(param.IsCapturing());
    Mouse().release(ws::input::Button::right);
    session.pump();
    EXPECT_FALSE(param.IsCapturing());
    EXPECT_EQ(log.entries, kOneGesture);
}

TEST_F(KnobInputTest, KeysStepUntilReleaseAndPlusFollowsTheValueOnAReversedKnob)
{
    // Reversing turns the arrow and page keys round, so up lowers the value, while plus and minus
    // keep to the value itself.
    knob->GetController().SetReversed(true);
    param.SetValue(0.5);
    knob->SetFocus(true);
    session.pump();
    log.entries.clear();
    // Read back instead of taking 0.5, which falls between two of the 64 positions.
    const double before = param.GetValue();

    // Pressed and released separately, to see the gesture held open in between.
    ws::input::key(ws::key::up, true);
    session.pump();
    EXPECT_LT(param.GetValue(), before);
    EXPECT_TRUE(param.IsCapturing());
    ws::input::key(ws::key::up, false);
    session.pump();
    EXPECT_FALSE(param.IsCapturing());

    // "+" is typed with Shift, which makes it a fine step.
    double last = param.GetValue();
    ws::test::type("+");
    session.pump();
    EXPECT_GT(param.GetValue(), last);
    last = param.GetValue();
    ws::test::type("-");
    session.pump();
    EXPECT_LT(param.GetValue(), last);
    EXPECT_FALSE(param.IsCapturing());

    last = param.GetValue();
    ws::test::key(ws::key::page_up);
    session.pump();
    // Page up is worth five frames, downwards here. One frame of slack covers a value left between
    // positions by the fine steps.
    EXPECT_NEAR(param.GetValue(), last - 5.0 / 63.0, 1.0 / 63.0);
    ws::test::type("d");
    session.pump();
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.3);
    // Four gestures for up, plus, minus and page up; the d key resets with a value entry alone,
    // without begin and end.
    EXPECT_EQ(log.entries, (Events{"begin", "value", "end", "begin", "value", "end", "begin", "value", "end",
                                   "begin", "value", "end", "value"}));
}

} // namespace
