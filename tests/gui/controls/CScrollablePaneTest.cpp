/*
 * Checks how a pane scrolls a content widget that is larger than itself. Wheel, keys, scroll bar
 * requests and direct calls all end in a bar position, and the content's y coordinate is the
 * negative of that position. The fixture builds the pane and a first content, and tests that need
 * another shape swap in their own. The last test captures pixels to prove that the picture moves
 * along with the window.
 */
#include "ControlTestSupport.h"

#include "gui/controls/CScrollablePane.h"
#include "gui/widgets/WindowFunctions.h"

#include "graphics/2d/CColorDrawer.h"

#include "ws/codes.h"
#include "ws/controls.h"

using namespace Morvo;
using namespace Morvo::GUI::Widgets;

namespace
{

class ColorWidget : public GUI::CCustomWidget
{
public:
    explicit ColorWidget(Graphics::CRGBColor color) : m_fill(color, true) {}
    // The getter is const but returns a pointer through which the drawer can be changed, hence the
    // mutable member.
    Graphics::I2DGraphics* GetDrawer() const override { return &m_fill; }

private:
    mutable Graphics::CColorDrawer m_fill;
};

struct Panes : GUITest::ControlFixture
{
    CScrollablePane pane;
    GUI::CCustomWidget* content = new GUI::CCustomWidget;

    Panes()
    {
        parent.SetSize(Core::C2DSize(300, 400));
        pane.SetSize(Core::C2DSize(200, 300));
        EXPECT_TRUE(pane.Create(&parent));
        pane.SetVScroll(true);
        // Larger than the 200 by 300 pane in both directions, so both bars have something to
        // scroll.
        content->SetSize(Core::C2DSize(400, 1000));
        EXPECT_TRUE(content->Create(&pane));
        pane.SetContent(content, 1);
    }
    int Position(int bar = ws::sb::vert)
    {
        ws::ScrollInfo info;
        ws::scroll_info(pane.GetHandle(), bar, info);
        return info.pos;
    }
    int ContentY() { return GUI::GetChildWindowPosition(content->GetHandle()).y; }
    // The delta travels as a signed 16-bit value in the high word: -120 becomes 0xFF88. Going
    // through int16_t and uint16_t keeps the sign bits out of the rest of the parameter.
    void Wheel(int delta)
    {
        ws::test::Pointer(pane.GetHandle()).move_to(ws::Point{50, 50});
        ws::send(pane.GetHandle(), ws::msg::mouse_wheel, uintptr_t(uint16_t(int16_t(delta))) << 16, 0);
        session.pump();
    }
    void Request(uint32_t message, uint32_t what) { ws::send(pane.GetHandle(), message, what, 0); }
};

TEST_F(Panes, RangesFollowContentAndClient)
{
    ws::ScrollInfo info;
    ASSERT_TRUE(ws::scroll_info(pane.GetHandle(), ws::sb::vert, info));
    EXPECT_EQ(info.min, 0);
    // The maximum is the full content height, not one less, so the last position is max - page +
    // 1. With a page of 300 that is 701.
    EXPECT_EQ(info.max, 1000);
    EXPECT_EQ(info.page, uint32_t(pane.GetClientSize().height));
    EXPECT_EQ(GUI::GetChildWindowPosition(content->GetHandle()), Core::C2DPoint(0, 0));
}

TEST_F(Panes, WheelKeysAndPages)
{
    // Returns to the top before turning the wheel, so each result counts from 0. A full notch of
    // -120 moves by one step, and half a notch of -60 moves nothing, even with a step of 20.
    const auto notch = [&](int delta, int step)
    {
        pane.SetVLineStep(step);
        ws::send(pane.GetHandle(), ws::msg::v_scroll, 6, 0); // to the top
        Wheel(delta);
        return Position();
    };
    EXPECT_EQ(notch(-120, 1), 1);
    EXPECT_EQ(notch(-120, 20), 20);
    EXPECT_EQ(notch(-60, 20), 0);
    EXPECT_EQ(ContentY(), 0);

    // A page is the client height whatever the line step is, which the odd step of 7 makes
    // visible.
    pane.SetVLineStep(7);
    pane.SetFocus(true);
    Key(ws::key::page_down);
    EXPECT_EQ(Position(), int(pane.GetClientSize().height));
    EXPECT_EQ(ContentY(), -Position());

    // Huge counts clamp instead of overflowing.
    pane.SetVLineStep(1 << 30);
    // Step times count is 2 to the power of 60, far beyond 32 bits, yet the position must stop at
    // the last valid one.
    pane.ScrollVertically(1 << 30);
    ws::ScrollInfo info;
    ws::scroll_info(pane.GetHandle(), ws::sb::vert, info);
    EXPECT_EQ(Position(), info.max - int(info.page) + 1);
    pane.ScrollVertically(-(1 << 30));
    EXPECT_EQ(Position(), 0);
}

TEST_F(Panes, ScrollBarRequests)
{
    Request(ws::msg::v_scroll, 7); // to the bottom
    const int bottom = Position();
    EXPECT_GT(bottom, 0);
    Request(ws::msg::v_scroll, 6);
    EXPECT_EQ(Position(), 0);

    pane.SetHScroll(true);
    Request(ws::msg::h_scroll, 7);
    Request(ws::msg::h_scroll, 6);
    EXPECT_EQ(Position(ws::sb::horz), 0);
    Request(ws::msg::h_scroll, ws::sb::line_down);
    // The horizontal bar moves by 1 per line here; the test sets no step for it.
    EXPECT_EQ(Position(ws::sb::horz), 1);
}

TEST_F(Panes, ThumbTrackScrollsAndThePositionAfterItDoesNot)
{
    // A content clear of the bar, so that the press reaches the bar.
    auto* narrow = new GUI::CCustomWidget;
    narrow->SetSize(Core::C2DSize(100, 1000));
    ASSERT_TRUE(narrow->Create(&pane));
    pane.SetContent(narrow, 1);
    // Keeps the fixture's pointer on the current content, since ContentY reads through it.
    content = narrow;
    ws::test::MessageSpy spy(pane.GetHandle(), {ws::msg::v_scroll});
    // Five pixels right of the client area, which puts the pointer on the vertical bar.
    const int bar = pane.GetClientSize().width + 5;
    ws::test::Pointer pointer(pane.GetHandle());
    pointer.move_to(ws::Point{bar, 30}).press();
    session.pump();
    pointer.move_to(ws::Point{bar, 60});
    session.pump();
    const int dragged = Position();
    EXPECT_GT(dragged, 0);
    EXPECT_EQ(ContentY(), -dragged);
    pointer.release();
    session.pump();
    EXPECT_EQ(Position(), dragged);
    EXPECT_EQ(ContentY(), -dragged);
    bool sawPosition = false;
    // The request code is the low word. Without proof that the final thumb position arrived, an
    // unchanged position after the release would show nothing.
    for (const ws::Message& m : spy.seen())
        sawPosition = sawPosition || (m.p1 & 0xFFFF) == ws::sb::thumb_position;
    EXPECT_TRUE(sawPosition);
}

TEST_F(Panes, SmallContentAndReplacement)
{
    // Setting the content that is already set must not destroy it.
    pane.SetContent(content, 1);
    EXPECT_TRUE(content->IsCreated());

    auto* small = new GUI::CCustomWidget;
    small->SetSize(Core::C2DSize(50, 50));
    ASSERT_TRUE(small->Create(&pane));
    pane.SetContent(small, 1);
    content = small;
    // A content of 50 by 50 fits the client area, so neither lines nor pages may move it.
    pane.ScrollVertically(10);
    pane.ScrollPage(true);
    EXPECT_EQ(Position(), 0);
}

TEST_F(Panes, ContentMovesUpByTheScrolledAmount)
{
    auto* painted = new ColorWidget({255, 255, 255});
    painted->SetSize(Core::C2DSize(150, 1000));
    ASSERT_TRUE(painted->Create(&pane));
    ColorWidget band({255, 0, 0});
    band.SetPosition(Core::C2DPoint(0, 100));
    band.SetSize(Core::C2DSize(150, 20));
    ASSERT_TRUE(band.Create(painted));
    pane.SetContent(painted, 1);
    content = painted;
    session.pump();
    const auto red = [&](int y)
    {
        // The mask drops alpha and compares the colour alone.
        return (ws::test::capture(pane.GetHandle()).argb(50, y) & 0xFFFFFF) == 0xFF0000;
    };
    EXPECT_TRUE(red(110));
    EXPECT_FALSE(red(90));

    // The band covers y 100 to 119. One notch of 20 moves it to 80 to 99, so 90 turns red and 115
    // no longer is.
    pane.SetVLineStep(20);
    Wheel(-120);
    session.pump();
    EXPECT_TRUE(red(90));
    EXPECT_FALSE(red(115));
}

} // namespace
