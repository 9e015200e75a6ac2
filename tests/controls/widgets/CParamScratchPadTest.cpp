/*
 * Drives a scratch pad with simulated drags, wheel turns, keys and double clicks, and checks the
 * x, y and z parameters together with the log of gestures. A drag changes x and y by the distance
 * moved, not by where the pointer is, while the wheel and keys go by steps; Shift makes both a
 * tenth as large. The table tests make a fresh pad, set the start values, play the input and then
 * compare. SetValues also clears the log, so it has to come before the input.
 */
#include "XYPadsTestSupport.h"

#include "controls/widgets/CParamScratchPad.h"

#include <functional>

using namespace ControlsTests;
using Morvo::DataModel::GUIWidgets::CParamScratchPad;

namespace
{

const Events kDragGesture = {"x begin", "y begin", "x end", "y end"};
// A reset reaches z as well, which is how the log tells it from a drag that ends on the same x.
const Events kResetGesture = {"x begin", "y begin", "z begin", "x end", "y end", "z end"};

// A 100 x 100 pad at (50, 50) over x, y and z, centred on (100, 100) of the
// host.
struct ScratchPadTest : XYPadsTest
{
    void SetUp() override
    {
        XYPadsTest::SetUp();
        WatchGestures({"x", "y", "z"});
        MakePad();
    }
    void TearDown() override
    {
        RemoveWidget();
        pad.reset();
        XYPadsTest::TearDown();
    }
    void MakePad()
    {
        // The old pad must leave the host before the assignment below destroys it.
        RemoveWidget();
        pad = std::make_unique<CParamScratchPad>(params[0], params[1], params[2]);
        pad->SetSize({100, 100});
        Show(*pad, {50, 50});
    }
    double X() const { return params[0].GetValue(); }
    double Y() const { return params[1].GetValue(); }
    double Z() const { return params[2].GetValue(); }
    void SetValues(double x, double y, double z)
    {
        params[0].SetValue(x);
        params[1].SetValue(y);
        params[2].SetValue(z);
        log.entries.clear();
    }
    void Focus()
    {
        pad->SetFocus(true);
        session.pump();
    }

    std::unique_ptr<CParamScratchPad> pad;
};

TEST_F(ScratchPadTest, MembersAndDefaults)
{
    EXPECT_TRUE(pad->IsAutoFocus());
    EXPECT_EQ(pad->GetSize(), Morvo::Core::C2DSize(100, 100));
    EXPECT_TRUE(pad->HitTest({99, 0}));
    EXPECT_FALSE(pad->HitTest({100, 0}));
    EXPECT_EQ(pad->GetXPixelRange(), 40);
    EXPECT_EQ(pad->GetZPixelRange(), 40);
    EXPECT_TRUE(pad->GetMouseControl().IsFineEditEnabled());
    // -1 makes z continuous, and WheelTable then expects steps of a 40th.
    EXPECT_EQ(pad->GetZController().GetPositionsCount(), -1);
}

// Read back as set, so a published range does not drift on a round trip.
TEST_F(ScratchPadTest, PixelRangesReadBackAsSetAlsoWhenNegative)
{
    for (int range : {-40, -1, 0, 1, 39, 40})
    {
        pad->SetXPixelRange(range);
        pad->SetYPixelRange(range);
        pad->SetZPixelRange(range);
        EXPECT_EQ(pad->GetXPixelRange(), range);
        EXPECT_EQ(pad->GetYPixelRange(), range);
        EXPECT_EQ(pad->GetZPixelRange(), range);
    }
}

// A pixel range of 40 means that 40 pixels cover 0 to 1: 20 to the right add 0.5, or 20 / 400 =
// 0.05 with Shift.
TEST_F(ScratchPadTest, DragTable)
{
    struct Case
    {
        const char* name;
        std::function<void(ScratchPadTest&)> setup;
        std::function<void(ScratchPadTest&)> input;
        double x, y;
        Events log;
    };
    const std::vector<Case> cases = {
        {"20 pixels right from 0.25",
         {},
         [](ScratchPadTest& t) {
             t.Mouse().move_to({100, 100}).press().move_to({120, 100}).release();
         },
         0.75,
         0.5,
         kDragGesture},
        {"Shift from the start moves a tenth as far",
         {},
         [](ScratchPadTest& t)
         {
             t.Hold(ws::key::shift, true);
             t.Mouse().move_to({100, 100}).press().move_to({120, 100}).release();
             t.Hold(ws::key::shift, false);
         },
         0.3,
         0.5,
         kDragGesture},
        {"Shift pressed half-way continues without a jump",
         {},
         [](ScratchPadTest& t)
         {
             // Ten pixels at full speed give 0.25 + 0.25 = 0.5. Shift then measures from there, so
             // the next ten add 10 / 400 and the first ten don't shrink to fine ones.
             auto mouse = t.Mouse();
             mouse.move_to({100, 100}).press().move_to({110, 100});
             EXPECT_DOUBLE_EQ(t.X(), 0.5);
             t.Hold(ws::key::shift, true);
             mouse.move_to({120, 100}).release();
         },
         0.5 + 10.0 / 400.0,
         0.5,
         kDragGesture},
        {"up raises y; below 0 the anchor stays", [](ScratchPadTest& t) { t.SetValues(0.25, 0.0, 0.5); },
         [](ScratchPadTest& t)
         {
             auto mouse = t.Mouse();
             // The value is held at 0 while the distance still counts from the press at row 100:
             // row 110 is 10 pixels below it, so y stays 0, and row 90 gives 10 / 40 = 0.25.
             mouse.move_to({100, 100}).press().move_to({100, 120}).move_to({100, 110});
             EXPECT_EQ(t.Y(), 0.0);
             mouse.move_to({100, 90}).release();
         },
         0.25, 0.25, kDragGesture},
        {"x range 0 leaves x alone, drag and arrows", [](ScratchPadTest& t) { t.pad->SetXPixelRange(0); },
         [](ScratchPadTest& t)
         {
             // Ten pixels up add 0.25 to y. The arrow key afterwards must log nothing, as the
             // expected log holds the drag alone.
             t.Mouse().move_to({100, 100}).press().move_to({130, 90}).release();
             t.Focus();
             t.Key(ws::key::right);
         },
         0.25, 0.75, kDragGesture},
        {"a negative range reverses", [](ScratchPadTest& t) { t.pad->SetXPixelRange(-40); },
         [](ScratchPadTest& t) {
             t.Mouse().move_to({100, 100}).press().move_to({90, 100}).release();
         },
         0.5, 0.5, kDragGesture},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new pad brings the default ranges back after a case that set its own.
        MakePad();
        SetValues(0.25, 0.5, 0.5);
        if (c.setup)
            c.setup(*this);
        c.input(*this);
        session.pump();
        // The half-way case leaves Shift down, which would make the next drag a fine one.
        ws::input::key(ws::key::shift, false);
        Settle();
        EXPECT_NEAR(X(), c.x, 1e-12);
        EXPECT_NEAR(Y(), c.y, 1e-12);
        EXPECT_EQ(Z(), 0.5);
        EXPECT_EQ(log.entries, c.log);
    }
}

TEST_F(ScratchPadTest, WheelTable)
{
    struct Case
    {
        const char* name;
        int positions;
        bool shift;
        int delta; // 120 a notch
        double z;
        Events log;
    };
    const Events gesture = {"z begin", "z end"};
    // A notch on a continuous z is 1 / 40 = 0.025, or 0.0025 with Shift; five positions are 1 / 4
    // apart. Where no step results, not even a gesture opens.
    const std::vector<Case> cases = {
        {"continuous: a 40th", -1, false, 120, 0.525, gesture},
        {"five positions: a quarter", 5, false, -120, 0.25, gesture},
        {"continuous with Shift: a 400th", -1, true, 120, 0.5025, gesture},
        {"one position: nothing to step", 1, false, 240, 0.5, {}},
        {"less than a notch: nothing at all", -1, false, 60, 0.5, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakePad();
        SetValues(0.5, 0.5, 0.5);
        pad->GetZController().SetPositionsCount(c.positions);
        Mouse().move_to({100, 100});
        if (c.shift)
            Hold(ws::key::shift, true);
        ws::input::mouse_wheel(c.delta);
        session.pump();
        Hold(ws::key::shift, false);
        EXPECT_NEAR(Z(), c.z, 1e-12);
        // Fine mode has to be off again, or later steps would stay at a tenth.
        EXPECT_FALSE(pad->GetZController().IsFineMode());
        EXPECT_EQ(X(), 0.5);
        EXPECT_EQ(log.entries, c.log);
    }
}

TEST_F(ScratchPadTest, KeysStepUntilRelease)
{
    Focus();
    // Held down here, so the capture can be seen to last until the key is released.
    ws::input::key(ws::key::up, true);
    session.pump();
    EXPECT_DOUBLE_EQ(Y(), 0.525);
    EXPECT_TRUE(params[1].IsCapturing());
    Hold(ws::key::up, false);
    EXPECT_FALSE(params[1].IsCapturing());
    Key(ws::key::page_up);
    // Page up is five steps of 1 / 40.
    EXPECT_DOUBLE_EQ(Y(), 0.525 + 5 * 0.025);
    Key(ws::key::left);
    EXPECT_DOUBLE_EQ(X(), 0.475);
    EXPECT_EQ(log.entries, (Events{"y begin", "y end", "y begin", "y end", "x begin", "x end"}));

    // Typed with Shift: a fine step, down the position of a reversed z so
    // that its value still goes up.
    pad->GetZController().SetReversed(true);
    // The log is cleared and the position read after the reversal, so both checks measure the key
    // alone.
    log.entries.clear();
    const double position = pad->GetZController().GetPosition();
    Type("+");
    EXPECT_NEAR(pad->GetZController().GetPosition(), position - 0.0025, 1e-12);
    EXPECT_GT(Z(), 0.5);
    EXPECT_EQ(log.entries, (Events{"z begin", "z end"}));

    // This key puts the three parameters back to 0.5, as a reset does.
    Type("d");
    EXPECT_EQ(X(), 0.5);
    EXPECT_EQ(Y(), 0.5);
    EXPECT_EQ(Z(), 0.5);
}

TEST_F(ScratchPadTest, ResetsTable)
{
    struct Case
    {
        const char* name;
        std::function<void(ScratchPadTest&)> input;
        double x;
        Events log;
    };
    const std::vector<Case> cases = {
        {"right click, the gesture open until release",
         [](ScratchPadTest& t)
         {
             t.Mouse().move_to({100, 100}).press(ws::input::Button::right);
             // The right press has already reset z from 0 to 0.5; the release just closes the
             // gesture.
             EXPECT_TRUE(t.params[2].IsCapturing());
             EXPECT_EQ(t.Z(), 0.5);
             t.Mouse().release(ws::input::Button::right);
         },
         0.5, kResetGesture},
        {"Alt+click resets and starts no drag",
         [](ScratchPadTest& t)
         {
             t.Hold(ws::key::menu, true);
             // As a drag, 30 pixels would have added 0.75; x at 0.5 shows that none started.
             t.Mouse().move_to({100, 100}).press().move_to({130, 100}).release();
         },
         0.5, kResetGesture},
        {"with Control as reset key, Control+click resets",
         [](ScratchPadTest& t)
         {
             t.pad->SetResetModifierKey(2);
             t.Hold(ws::key::control, true);
             t.Mouse().move_to({100, 100}).press().move_to({130, 100}).release();
         },
         0.5, kResetGesture},
        {"with Control as reset key, Alt+click drags",
         [](ScratchPadTest& t)
         {
             t.pad->SetResetModifierKey(2);
             t.Hold(ws::key::menu, true);
             // 0.25 + 10 / 40 equals the reset value, so here the log is what tells the drag from
             // a reset.
             t.Mouse().move_to({100, 100}).press().move_to({110, 100}).release();
         },
         0.25 + 0.25, kDragGesture},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakePad();
        SetValues(0.25, 0.75, 0.0);
        c.input(*this);
        session.pump();
        // The cases leave their modifier keys down; released here, they can't affect the next
        // case.
        Hold(ws::key::menu, false);
        Hold(ws::key::control, false);
        EXPECT_DOUBLE_EQ(X(), c.x);
        EXPECT_EQ(log.entries, c.log);
        for (auto& param : params)
            EXPECT_FALSE(param.IsCapturing());
    }
}

TEST_F(ScratchPadTest, TheNumericPopupOpensOnZOnlyWithFineEdit)
{
    params[2].GetParamInfo().SetName("Depth");
    // With fine edit off, neither the double click nor the key may open a popup.
    pad->SetFineEditEnabled(false);
    Mouse().move_to({70, 80}).double_click();
    Focus();
    Type("e");
    EXPECT_EQ(pad->GetMouseControl().GetPopup(), nullptr);
    EXPECT_EQ(pad->GetKeyboardControl().GetPopup(), nullptr);

    pad->SetFineEditEnabled(true);
    Settle();
    Mouse().move_to({70, 80}).double_click();
    session.pump();
    auto* first = pad->GetMouseControl().GetPopup();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->GetTitle().GetString()), "Depth");
    EXPECT_EQ(first->GetPosition(), Morvo::Core::C2DPoint(70, 80));
    // z is captured while the popup is open and let go on Escape; x takes no part.
    EXPECT_TRUE(params[2].IsCapturing());
    EXPECT_FALSE(params[0].IsCapturing());
    // The handle is kept because the first window is gone once the second popup opens, and the
    // check then needs no pointer to it.
    const ws::WindowId window = first->GetHandle();
    // Moved out of the way, so that the next double click lands on the pad and not on the popup.
    first->SetPosition({250, 200});

    Settle();
    Mouse().move_to({90, 90}).double_click();
    session.pump();
    auto* second = pad->GetMouseControl().GetPopup();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(ws::is_window(window));
    EXPECT_TRUE(second->IsCreated());
    Key(ws::key::escape);
    EXPECT_FALSE(params[2].IsCapturing());

    // The key opens it at the pad's centre.
    Focus();
    Type("e");
    auto* keyed = pad->GetKeyboardControl().GetPopup();
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->GetPosition(), Morvo::Core::C2DPoint(100, 100));
    Key(ws::key::escape);
    EXPECT_FALSE(params[2].IsCapturing());
}

} // namespace
