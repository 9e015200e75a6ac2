/*
 * Drives two XY widgets with simulated mouse input and checks the parameters they write: a pad
 * that sets x and y from pointer moves, and a selector that also turns a dragged rectangle into
 * zooms and offsets. Both fixtures share a base that supplies the parameters, the host and an
 * event log. Mouse input is in host coordinates, 10 more than the widget's own, and the log shows
 * when a gesture begins and ends on a parameter.
 */
#include "XYPadsTestSupport.h"

#include "controls/widgets/CGUIParamMouseCoordinates.h"
#include "controls/widgets/CGUIXYZoomSelector.h"

#include <functional>

using namespace ControlsTests;
using Morvo::Core::C2DRectangle;
using Morvo::DataModel::GUIWidgets::CGUIParamMouseCoordinates;
using Morvo::DataModel::GUIWidgets::CGUIXYZoomSelector;

namespace
{

// An XY pad at (10, 10) over x and y; moves are in host coordinates.
struct XYPadTest : XYPadsTest
{
    void SetUp() override
    {
        XYPadsTest::SetUp();
        WatchGestures({"x", "y"});
    }
    void TearDown() override
    {
        RemoveWidget();
        xyPad.reset();
        XYPadsTest::TearDown();
    }
    void MakePad(int width, int height)
    {
        RemoveWidget();
        xyPad = std::make_unique<CGUIParamMouseCoordinates>(params[0], params[1]);
        xyPad->SetSize({width, height});
        Show(*xyPad, {10, 10});
        // No case expects 0.25, so a move that sets nothing can't pass.
        params[0].SetValue(0.25);
        params[1].SetValue(0.25);
    }

    std::unique_ptr<CGUIParamMouseCoordinates> xyPad;
};

// The toolkit finds no widget under its left column and top row, so the
// corners are reached with the button held: the pad then has the capture
// and still gets moves.
TEST_F(XYPadTest, MovesSetPositionsFromTheBottomLeftWithoutAGesture)
{
    MakePad(101, 51);
    // 101 x 51 pixels make 100 and 50 steps: host (60, 35) is pad (50, 25), so x is 50 / 100 and y
    // is 1 - 25 / 50.
    Mouse().move_to({300, 230}).move_to({61, 36}).move_to({60, 35});
    session.pump();
    EXPECT_DOUBLE_EQ(params[0].GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(params[1].GetValue(), 0.5);
    struct Case
    {
        int px, py;
        double x, y;
    };
    // Column 101 is just past the pad, so that move is ignored and the values from the press at
    // (60, 35) remain.
    for (const Case& c : {Case{0, 50, 0.0, 0.0}, Case{100, 0, 1.0, 1.0}, Case{101, 20, 0.5, 0.5}})
    {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        Settle();
        Mouse().move_to({60, 35}).press().move_to({10 + c.px, 10 + c.py});
        EXPECT_DOUBLE_EQ(params[0].GetValue(), c.x);
        EXPECT_DOUBLE_EQ(params[1].GetValue(), c.y);
        Mouse().release();
        session.pump();
    }
    EXPECT_TRUE(log.entries.empty());
}

// A 201 x 101 selector at (10, 10) over x, y, x zoom (1 to 4, default 1),
// x offset, y zoom and y offset (-1 to 2, default 0.5).
struct ZoomSelectorTest : XYPadsTest
{
    void SetUp() override
    {
        XYPadsTest::SetUp();
        WatchGestures({"x", "y", "x zoom", "x offset", "y zoom", "y offset"});
        Make(201, 101);
    }
    void TearDown() override
    {
        RemoveWidget();
        selector.reset();
        XYPadsTest::TearDown();
    }
    // A new selector over a view at zoom 1, centred.
    void Make(int width, int height)
    {
        // Describing the parameters again also undoes the maximum and the values that a
        // ReleaseTable case has changed.
        for (int zoom : {2, 4})
            Describe(params[size_t(zoom)], Morvo::DataModel::Objects::kParamReal, 1, 4, 1, 1);
        for (int offset : {3, 5})
            Describe(params[size_t(offset)], Morvo::DataModel::Objects::kParamReal, -1, 2, 0.5, 0.5);
        RemoveWidget();
        selector = std::make_unique<CGUIXYZoomSelector>(params[0], params[1], params[2], params[3], params[4],
                                                        params[5]);
        selector->SetSize({width, height});
        selector->GetSelectorGraphics().GetRectangle().SetColor({255, 0, 0});
        Show(*selector, {10, 10});
    }
    // Drags in selector coordinates.
    void Select(Morvo::Core::C2DPoint from, Morvo::Core::C2DPoint to)
    {
        Mouse().move_to({10 + from.x, 10 + from.y}).press().move_to({10 + to.x, 10 + to.y}).release();
        session.pump();
    }
    double Value(size_t i) const { return params[i].GetValue(); }

    std::unique_ptr<CGUIXYZoomSelector> selector;
};

// Both zooms open before the offsets and close before them. The same gesture is expected where a
// value stays as it was.
const Events kViewGesture = {"x zoom begin", "y zoom begin", "x offset begin", "y offset begin",
                             "x zoom end",   "y zoom end",   "x offset end",   "y offset end"};

// The zoom is the pad's size over the selection's, and the offset that centres it is (zoom *
// centre - 0.5) / (zoom - 1), with the centre as a fraction from the left or the bottom. Columns
// 50 to 149 are 100 wide: zoom 201 / 100 = 2.01, centre 100 / 200 = 0.5, offset 0.505 / 1.01 =
// 0.5.
TEST_F(ZoomSelectorTest, ReleaseTable)
{
    struct Case
    {
        const char* name;
        std::function<void(ZoomSelectorTest&)> setup;
        Morvo::Core::C2DPoint from, to;
        double xZoom, yZoom, xOffset, yOffset;
    };
    // Released outside, columns 50 to 200 count: 151 wide, centre 125.5 / 200 = 0.6275. The
    // offsets come to about 1.01 for x and -0.03 for y, which is why their range must reach beyond
    // 0 to 1. With the zoom held at 1.5, the centre 51 / 200 = 0.255 gives -0.235, computed from
    // 1.5 and not from the requested 2.01.
    const std::vector<Case> cases = {
        {"a centred selection of 100 x 50", {}, {50, 25}, {149, 74}, 2.01, 2.02, 0.5, 0.5},
        {"dragged up and left it covers the pixels between", {}, {150, 75}, {49, 24}, 2.01, 2.02, 0.5, 0.5},
        {"a click keeps the zooms and centres the clicked point where zoomed",
         [](ZoomSelectorTest& t)
         {
             // At zoom 2 and offset 0.5, the clicked 0.2525 is position 0.37625 of the whole
             // range, so the new offset is 0.7525 - 0.5 = 0.2525.
             t.selector->GetXController().SetZoom(2);
             t.selector->GetXController().SetZoomOffset(0.5);
             t.params[2].SetValue(2);
         },
         // A 1 x 1 selection's centre is half a pixel right of its column.
         {50, 25},
         {50, 25},
         2.0,
         1.0,
         2.0 * ((50.5 / 200.0 + 0.5) / 2.0) - 0.5,
         0.5},
        {"a release outside clamps to the edge at zoom 1",
         {},
         {50, 25},
         {300, 200},
         201.0 / 151.0,
         101.0 / 76.0,
         (201.0 / 151.0 * 0.6275 - 0.5) / (201.0 / 151.0 - 1.0),
         (101.0 / 76.0 * (1.0 - 0.63) - 0.5) / (101.0 / 76.0 - 1.0)},
        {"a zoom kept below the request gives the offset for the kept one",
         [](ZoomSelectorTest& t) { t.params[2].GetParamInfo().SetMax(1.5); },
         {1, 25},
         {100, 74},
         1.5,
         2.02,
         (1.5 * 0.255 - 0.5) / 0.5,
         0.5},
        {"a zoom read back as 1 leaves its offset",
         [](ZoomSelectorTest& t)
         {
             // At zoom 1 the divisor zoom - 1 is 0, so no offset can be computed and the 0.3 has
             // to stay.
             t.params[2].GetParamInfo().SetMax(1);
             t.params[3].SetValue(0.3);
         },
         {1, 25},
         {100, 74},
         1.0,
         2.02,
         0.3,
         0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(201, 101);
        if (c.setup)
            c.setup(*this);
        log.entries.clear();
        Select(c.from, c.to);
        EXPECT_NEAR(Value(2), c.xZoom, 1e-12);
        EXPECT_NEAR(Value(4), c.yZoom, 1e-12);
        EXPECT_NEAR(Value(3), c.xOffset, 1e-12);
        EXPECT_NEAR(Value(5), c.yOffset, 1e-12);
        EXPECT_EQ(log.entries, kViewGesture);
        EXPECT_FALSE(selector->GetMouseControl().IsSelecting());
        EXPECT_TRUE(selector->GetSelectorGraphics().GetSelection().IsEmpty());
    }
}

// No pointer reaches a pad one pixel wide: this one shrinks under a drag.
TEST_F(ZoomSelectorTest, AOnePixelPadChangesNothingButEndsTheCaptures)
{
    Mouse().move_to({60, 35}).press().move_to({100, 80});
    // One column leaves no distance to divide by, so the release writes no zoom on either axis,
    // though the height is still 101.
    selector->SetSize({1, 101});
    Mouse().release();
    session.pump();
    EXPECT_EQ(Value(2), 1.0);
    EXPECT_EQ(Value(4), 1.0);
    EXPECT_EQ(Value(3), 0.5);
    EXPECT_EQ(log.entries, kViewGesture);
    EXPECT_TRUE(selector->GetSelectorGraphics().GetSelection().IsEmpty());
}

TEST_F(ZoomSelectorTest, ResetsOnRightClickAtReleaseAndOnAltClickAtOnce)
{
    params[2].SetValue(3);
    params[5].SetValue(0.1);
    log.entries.clear();
    Mouse().move_to({60, 60}).press(ws::input::Button::right);
    session.pump();
    // The right press opens the gesture but leaves the values; the reset comes with the release.
    EXPECT_EQ(Value(2), 3.0);
    EXPECT_TRUE(params[2].IsCapturing());
    Mouse().release(ws::input::Button::right);
    session.pump();
    EXPECT_EQ(Value(2), 1.0);
    EXPECT_EQ(Value(5), 0.5);
    EXPECT_EQ(log.entries, kViewGesture);

    params[4].SetValue(3);
    log.entries.clear();
    Hold(ws::key::menu, true);
    Mouse().press();
    // With Alt the value is back before the release, and no selection starts.
    EXPECT_EQ(Value(4), 1.0);
    EXPECT_FALSE(selector->GetMouseControl().IsSelecting());
    Mouse().release();
    Hold(ws::key::menu, false);
    EXPECT_EQ(log.entries, kViewGesture);
}

TEST_F(ZoomSelectorTest, TheOutlineShowsFromPressToReleaseAndPointerMovesSetXAndY)
{
    const uint32_t red = 0xFFFF0000;
    Mouse().move_to({10 + 100, 10 + 50});
    session.pump();
    EXPECT_DOUBLE_EQ(Value(0), 0.5);
    EXPECT_DOUBLE_EQ(Value(1), 0.5);

    Mouse().move_to({60, 35}).press().move_to({159, 84});
    // Both end pixels belong to the selection, so 50 to 149 is 100 wide.
    EXPECT_EQ(selector->GetSelectorGraphics().GetSelection(), C2DRectangle(50, 25, 100, 50));
    auto shot = host->Shot();
    EXPECT_EQ(shot.argb(60, 35), red);
    EXPECT_EQ(shot.argb(159, 84), red);
    // A point inside keeps the background: just the border is drawn.
    EXPECT_EQ(shot.argb(100, 60), 0xFF202020u);
    // The drag sets x and y too.
    EXPECT_DOUBLE_EQ(Value(0), 149.0 / 200.0);

    // Outside the pad the outline follows unclamped.
    Mouse().move_to({250, 150});
    // Pad point (240, 140) gives 240 - 50 + 1 = 191 and 140 - 25 + 1 = 116; clamping waits for the
    // release.
    EXPECT_EQ(selector->GetSelectorGraphics().GetSelection(), C2DRectangle(50, 25, 191, 116));
    Mouse().release();
    shot = host->Shot();
    EXPECT_EQ(shot.argb(60, 35), 0xFF202020u);
    EXPECT_EQ(shot.argb(159, 84), 0xFF202020u);
}

} // namespace
