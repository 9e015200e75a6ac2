/*
 * Drives a tree of light widgets inside a host window and checks drawing, hit testing, the routing
 * of input, and lifetime. A test adds children to the fixture's root, sends input or changes a
 * widget, and then reads the shared log, captured pixels, the update region or the input manager.
 * The widgets write log entries of the form name:event. Requested painting is done when the
 * message queue is pumped, so a test pumps before it reads pixels and before it looks for a fresh
 * update region.
 */
#include "LightWidgetTestSupport.h"

#include "gui/layout/CGroupLayoutCell.h"
#include "gui/lightwidgets/CBitmapLightWidget.h"
#include "gui/lightwidgets/CLightWidgetLayoutCell.h"
#include "gui/widgets/CWidget.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/draw/CBitmap.h"

#include "core/events/TCommand.h"

#include "gui/events/CWin32Events.h"
#include "gui/events/CWin32NativeEvent.h"

#include "ws/codes.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Morvo::GUI;
using GUITest::TestLight;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

// Counts the calls of an event it listens to. The command is built with this object's address, so
// a counter has to stay in place while it listens and must be removed from the event before it
// goes out of scope.
struct Counter
{
    int count = 0;
    void Run() { ++count; }
    Morvo::Core::TCommand<Counter> command{this, &Counter::Run};
};

// A host window with an adapter over a 100 x 80 root (white) and a log.
struct LightTree : testing::Test
{
    // Members are destroyed in reverse order, so the session and the log outlast the adapter and
    // the widgets that write to the log.
    ws::test::Session session;
    std::vector<std::string> log;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 200, 150});
    // Created with new and handed to the adapter with true in the constructor; the fixture keeps a
    // plain pointer and does not delete it.
    TestLight* root = new TestLight(&log, "root", C2DRectangle(0, 0, 100, 80));
    std::unique_ptr<CLightWidgetAdapter> adapter;

    LightTree()
    {
        root->fill.color = {255, 255, 255};
        adapter = std::make_unique<CLightWidgetAdapter>(root, true);
        EXPECT_TRUE(adapter->Create(LookupOrCreateWidget(host)));
        // Works off the messages left by the creation, so that a test starts without a pending
        // first paint.
        session.pump();
    }
    ~LightTree() override
    {
        // The adapter goes first, while the host window and the session still exist; the remaining
        // widget adapters are detached after it.
        adapter.reset();
        DetachAllWidgetAdapters();
    }
    // The returned pointer is good for as long as the widget lives: with owned set, removing all
    // children of the parent destroys it.
    TestLight* Add(ILightWidget* parent, const char* name, C2DRectangle r, bool owned = true)
    {
        auto* widget = new TestLight(&log, name, r);
        parent->AddChild(widget, owned);
        return widget;
    }
    // Pumps first so that pending paints reach the window before it is captured. The result is
    // 0xAARRGGBB, with x and y in host coordinates.
    uint32_t At(int x, int y)
    {
        session.pump();
        return ws::test::capture(host).argb(x, y);
    }
    void Click(int x, int y) { ws::test::Pointer(host).move_to(ws::Point{x, y}).click(); }
};

// Adding a child again does not list it twice or ask for a redraw, but it does replace the
// ownership flag. RemoveChild() returns whether the child was owned, and so whether the caller now
// has to delete it.
TEST_F(LightTree, ChildrenAreListedOnceAndDestroyedOnlyWhenOwned)
{
    TestLight* a = Add(root, "a", C2DRectangle(0, 0, 10, 10));
    Counter redraws;
    root->GetInvalidatedEvent().AddListener(redraws.command);
    root->AddChild(a, false);
    EXPECT_EQ(redraws.count, 0);
    std::unique_ptr<Morvo::Containers::I2WaysIterator<ILightWidget>> children(root->CreateChildIterator());
    int count = 0;
    for (children->First(); !children->IsDone(); children->Next())
        ++count;
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(root->RemoveChild(a)); // it was no longer owned
    EXPECT_EQ(a->GetParent(), nullptr);
    // Removing a widget that is no longer a child also returns false.
    EXPECT_FALSE(root->RemoveChild(a));
    root->AddChild(a, true);
    EXPECT_TRUE(root->RemoveChild(a));
    delete a;

    // Taken before either widget exists. After RemoveAllChildren() the count may be higher by one,
    // for the local widget that was added as not owned; the owned one must be gone.
    const int before = TestLight::alive;
    TestLight kept(&log, "kept", C2DRectangle(0, 0, 5, 5));
    Add(root, "owned", C2DRectangle(0, 0, 5, 5));
    root->AddChild(&kept, false);
    root->RemoveAllChildren();
    EXPECT_EQ(TestLight::alive, before + 1);
    EXPECT_EQ(kept.GetParent(), nullptr);
    // The counter is local and dies before the root does, so it may not stay registered.
    root->GetInvalidatedEvent().RemoveListener(&redraws.command);
}

// The cover spans 0 to 50 and hides the whole of the widget under it. The event still fires, but
// no part of the window is marked for painting.
TEST_F(LightTree, RedrawRequestsAreCutByOpaqueSiblingsAbove)
{
    TestLight* under = Add(root, "under", C2DRectangle(10, 10, 20, 20));
    TestLight* cover = Add(root, "cover", C2DRectangle(0, 0, 50, 50));
    session.pump();
    Counter fired;
    under->GetInvalidatedEvent().AddListener(fired.command);
    under->InvalidateAll();
    EXPECT_EQ(fired.count, 1);
    EXPECT_TRUE(ws::update_rects(adapter->GetHandle()).empty());

    cover->SetOpacity(0.5);
    // Clears what the change of opacity requested, so that the region found below comes from the
    // widget underneath.
    session.pump();
    under->InvalidateAll();
    EXPECT_FALSE(ws::update_rects(adapter->GetHandle()).empty());
    session.pump();

    // Nothing at all for an empty rectangle, a hidden widget or no host.
    under->Invalidate(C2DRectangle(0, 0, 0, 5));
    under->SetVisible(false);
    // Restarted after the widget is hidden, so that a redraw caused by the hiding itself does not
    // count.
    fired.count = 0;
    under->InvalidateAll();
    TestLight loose(&log, "loose", C2DRectangle(0, 0, 5, 5));
    Counter looseFired;
    loose.GetInvalidatedEvent().AddListener(looseFired.command);
    loose.InvalidateAll();
    EXPECT_EQ(fired.count, 0);
    EXPECT_EQ(looseFired.count, 0);
    under->GetInvalidatedEvent().RemoveListener(&fired.command);
    loose.GetInvalidatedEvent().RemoveListener(&looseFired.command);
}

// Red at opacity 0.5 over the white root keeps red at 255 and halves green and blue to 0x7F. The
// green child starts at (60, 20) in the root and would reach x = 99, but its parent ends at x =
// 69: (65, 22) is green and (75, 22) shows the root.
TEST_F(LightTree, DrawingBlendsClipsAndHides)
{
    TestLight* half = Add(root, "half", C2DRectangle(10, 10, 10, 10));
    half->SetOpacity(0.5);
    TestLight* none = Add(root, "none", C2DRectangle(30, 10, 10, 10));
    none->SetOpacity(0);
    TestLight* parent = Add(root, "parent", C2DRectangle(50, 10, 20, 20));
    parent->fill.color = {0, 0, 255};
    TestLight* cut = Add(parent, "cut", C2DRectangle(10, 10, 40, 5));
    cut->fill.color = {0, 255, 0};
    adapter->InvalidateAll();
    EXPECT_EQ(At(15, 15), 0xFFFF7F7Fu);
    EXPECT_EQ(At(35, 15), 0xFFFFFFFFu);
    EXPECT_EQ(At(65, 22), 0xFF00FF00u);
    EXPECT_EQ(At(75, 22), 0xFFFFFFFFu); // cut at the parent's edge

    // Opacity 0 still takes clicks.
    Click(35, 15);
    EXPECT_EQ(log.back(), "none:click");

    // Hiding the parent takes the child with it, so the white root shows where the green was.
    parent->SetVisible(false);
    EXPECT_EQ(At(65, 22), 0xFFFFFFFFu);
}

// A large image under opaque child images is left unpainted there; what
// shows through a child (its clear rows, its opacity, a hidden child) must
// still be the image.
TEST_F(LightTree, ImagesUnderOpaqueChildrenStillShowWhereTheyShowThrough)
{
    // Makes a 32-bit bitmap of one colour whose first clearRows rows are 0, that is, fully
    // transparent. i / w is the row of pixel i.
    const auto solid = [](int w, int h, uint32_t pixel, int clearRows)
    {
        auto bitmap = std::make_unique<Morvo::Graphics::CDIBBitmap>(C2DSize(w, h), 32);
        auto* pixels = static_cast<uint32_t*>(bitmap->GetPixels());
        for (int i = 0; i < w * h; ++i)
            pixels[i] = i / w < clearRows ? 0u : pixel;
        return bitmap;
    };
    const auto image = [&](ILightWidget* parent, C2DRectangle r, uint32_t pixel, int clearRows = 0)
    {
        auto* widget = new LightWidgets::CBitmapLightWidget;
        const auto bitmap = solid(r.width, r.height, pixel, clearRows);
        widget->GetImage().SetAlphaImage(*bitmap, nullptr, 255);
        widget->SetSize(C2DSize(r.width, r.height));
        widget->SetPosition(C2DPoint(r.x, r.y));
        parent->AddChild(widget, true);
        return widget;
    };
    // Large enough to be spared, as the children are to spare it; only the
    // top-left 100 x 80 shows.
    ILightWidget* back = image(root, C2DRectangle(0, 0, 160, 140), 0xFF0000FFu);
    // The four children tile the image in 64 x 64 squares, one case each: opaque, half
    // transparent, opaque below 8 clear rows, and hidden.
    image(back, C2DRectangle(0, 0, 64, 64), 0xFFFF0000u);
    image(back, C2DRectangle(64, 0, 64, 64), 0xFF00FF00u)->SetOpacity(0.5);
    image(back, C2DRectangle(0, 64, 64, 64), 0xFFFF0000u, 8);
    image(back, C2DRectangle(64, 64, 64, 64), 0xFFFF0000u)->SetVisible(false);
    adapter->InvalidateAll();
    EXPECT_EQ(At(10, 10), 0xFFFF0000u);
    const uint32_t blend = At(80, 10); // half green over blue: no red at all
    EXPECT_EQ((blend >> 16) & 0xFFu, 0u);
    // Half of 255 is about 0x7F; the lower bound leaves room for rounding in the blend.
    EXPECT_GT((blend >> 8) & 0xFFu, 0x70u);
    EXPECT_GT(blend & 0xFFu, 0x70u);
    // The child starts at y = 64, so y = 66 is its row 2, inside the 8 clear rows, while y = 76 is
    // row 12 and painted.
    EXPECT_EQ(At(10, 66), 0xFF0000FFu); // clear rows
    EXPECT_EQ(At(10, 76), 0xFFFF0000u);
    EXPECT_EQ(At(80, 70), 0xFF0000FFu); // hidden

    // A redraw of a part only, through the spared image.
    adapter->RedrawRect(C2DRectangle(5, 60, 70, 15), false);
    EXPECT_EQ(At(10, 66), 0xFF0000FFu);
    EXPECT_EQ(At(10, 74), 0xFFFF0000u);
    EXPECT_EQ(At(70, 70), 0xFF0000FFu);
}

// A buffered group is painted from its stored picture until something inside it is invalidated.
// The leaf's draw count shows whether the picture was made anew.
TEST_F(LightTree, BufferedSubtreesRedrawOnlyAfterAnInvalidation)
{
    TestLight* group = Add(root, "group", C2DRectangle(0, 0, 40, 40));
    TestLight* leaf = Add(group, "leaf", C2DRectangle(5, 5, 10, 10));
    group->SetBuffered(true);
    adapter->InvalidateAll();
    session.pump();
    const int draws = leaf->fill.draws;
    EXPECT_GT(draws, 0);
    // Neither a repaint of the whole window nor a redraw outside the group may reach the leaf's
    // drawing code.
    ws::invalidate(adapter->GetHandle(), nullptr, false);     // the system asks
    adapter->RedrawRect(C2DRectangle(50, 50, 10, 10), false); // elsewhere
    session.pump();
    EXPECT_EQ(leaf->fill.draws, draws);
    // Setting the colour alone requests nothing; Redraw() is what makes the stored picture stale.
    // One request must lead to exactly one more draw.
    leaf->fill.color = {0, 0, 255};
    leaf->fill.Redraw();
    EXPECT_EQ(At(8, 8), 0xFF0000FFu);
    EXPECT_EQ(leaf->fill.draws, draws + 1);
}

// A window position is the sum of the offsets up the tree, 10 + 5 and 20 + 5. The root's own
// position does not count, and hit testing has to leave it out as well: the click at (17, 27) must
// arrive as (2, 2).
TEST_F(LightTree, PositionsAndHitsAgree)
{
    TestLight* outer = Add(root, "outer", C2DRectangle(10, 20, 40, 40));
    TestLight* inner = Add(outer, "inner", C2DRectangle(5, 5, 10, 10));
    EXPECT_EQ(inner->GetWindowPosition(), C2DPoint(15, 25));
    root->SetPosition(C2DPoint(7, 3));
    EXPECT_EQ(inner->GetWindowPosition(), C2DPoint(15, 25));
    Click(17, 27);
    EXPECT_NE(std::find(log.begin(), log.end(), "inner:down(2,2)"), log.end());

    TestLight* child = Add(root, "child", C2DRectangle(60, 10, 20, 20));
    // The left and top edges belong to a widget, the right and bottom ones do not: 20 pixels from
    // x = 60 end at 79, so 80 misses.
    struct Case
    {
        int x, y;
        bool hit;
    } cases[] = {{61, 11, true},  {60, 15, true},  {65, 10, true},  {60, 10, true}, {79, 29, true},
                 {80, 15, false}, {65, 30, false}, {59, 15, false}, {65, 9, false}};
    for (const Case& c : cases)
        EXPECT_EQ(FindLightWidgetAt(root, C2DPoint(c.x, c.y)) == child, c.hit) << c.x << "," << c.y;
    // A click on the top-left pixel reaches the widget without a capture.
    log.clear();
    Click(60, 10);
    EXPECT_NE(std::find(log.begin(), log.end(), "child:down(0,0)"), log.end());

    // Of two widgets in the same place the one added later is hit. When it declines the hit, the
    // search goes on to the one beneath.
    TestLight* top = Add(root, "top", C2DRectangle(60, 10, 20, 20));
    EXPECT_EQ(FindLightWidgetAt(root, C2DPoint(65, 15)), top);
    top->fill.hits = false;
    EXPECT_EQ(FindLightWidgetAt(root, C2DPoint(65, 15)), child);
    // A disabled widget is skipped, but its children can still be hit: (17, 27) finds the inner
    // one, while (40, 50), inside the outer one alone, falls through to the root.
    outer->SetEnabled(false);
    EXPECT_EQ(FindLightWidgetAt(root, C2DPoint(17, 27)), inner);
    EXPECT_EQ(FindLightWidgetAt(root, C2DPoint(40, 50)), root);
}

TEST_F(LightTree, PressDragAndReleaseOutside)
{
    Add(root, "knob", C2DRectangle(10, 10, 20, 20));
    ws::test::Pointer pointer(host);
    pointer.move_to(ws::Point{15, 15});
    // Drops the entries from the pointer's arrival, so that the list starts with the press.
    log.clear();
    pointer.press().move_to(ws::Point{20, 20}).move_to(ws::Point{60, 60}).release();
    // A move with the button held is a move, then a drag: the move sees the
    // pointer leave.
    std::vector<std::string> expected{"knob:down(5,5)", "knob:focus", "knob:drag", "knob:leave",
                                      "knob:drag",      "knob:up",    "knob:click"};
    // Other widgets write to the same log, so the knob's entries are picked out, in order. The
    // release at (60, 60) lies outside the knob, yet it still gets the up and the click, and the
    // capture ends with it.
    std::vector<std::string> knob;
    for (const std::string& entry : log)
        if (entry.rfind("knob:", 0) == 0)
            knob.push_back(entry);
    EXPECT_EQ(knob, expected);
    EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), nullptr);
}

// A press gives the capture to the widget under the pointer, even while another button is held
// down elsewhere. A press over empty space leaves no capture at all.
TEST_F(LightTree, CapturesAndDoubleClicksFollowTheirButtons)
{
    Add(root, "a", C2DRectangle(10, 10, 20, 20));
    TestLight* b = Add(root, "b", C2DRectangle(40, 10, 20, 20));
    // Otherwise the root itself would be hit at (80, 60) and there would be no empty space to
    // press on.
    root->fill.hits = false; // empty space between the children
    IInputManager& manager = adapter->GetInputManager();
    ws::test::Pointer pointer(host);
    pointer.move_to(ws::Point{15, 15}).press();
    pointer.move_to(ws::Point{45, 15}).press(ws::input::Button::right);
    EXPECT_EQ(manager.GetMouseCapture(), b);
    pointer.move_to(ws::Point{80, 60}).release(ws::input::Button::right).press(ws::input::Button::right);
    EXPECT_EQ(manager.GetMouseCapture(), nullptr); // empty space
    // Both buttons are let go, so the next part starts with none held.
    pointer.release(ws::input::Button::right).release();

    // Left double clicks go under the pointer, right ones to the capture.
    manager.SetMouseCapture(b);
    log.clear();
    ILightWidget* a = FindLightWidgetAt(root, C2DPoint(15, 15));
    // Built by hand so that the same event, placed over the first widget, can be passed to both
    // handlers while the second one holds the capture.
    Morvo::GUI::CWin32NativeEvent native(adapter->GetHandle(), ws::msg::l_button_double, 0,
                                         ws::pack_point(ws::Point{15, 15}));
    Morvo::GUI::CWin32MouseEvent event(native);
    adapter->GetMouseTarget().OnLeftDoubleClick(event);
    adapter->GetMouseTarget().OnRightDoubleClick(event);
    EXPECT_EQ(log, (std::vector<std::string>{"a:double", "b:rdouble"}));
    EXPECT_NE(a, nullptr);
}

// The states overlap and the strongest wins: the pointer over a widget outranks focus, and being
// disabled outranks both.
TEST_F(LightTree, StateOpacityAndAutoFocus)
{
    TestLight* w = Add(root, "w", C2DRectangle(10, 10, 20, 20));
    EXPECT_EQ(w->GetState().GetValue(), IWidgetBase::kNormal);
    w->SetFocus(true);
    EXPECT_EQ(w->GetState().GetValue(), IWidgetBase::kFocused);
    ws::test::Pointer(host).move_to(ws::Point{15, 15});
    EXPECT_EQ(w->GetState().GetValue(), IWidgetBase::kMouseOver);
    w->SetEnabled(false);
    EXPECT_EQ(w->GetState().GetValue(), IWidgetBase::kDisabled);
    w->SetEnabled(true);

    // Values above 1 are stored as given and draw as opaque; NaN is ignored and the old value
    // stays.
    w->SetOpacity(1.5);
    EXPECT_EQ(w->GetOpacity(), 1.5);
    w->SetOpacity(std::nan(""));
    EXPECT_EQ(w->GetOpacity(), 1.5);
    EXPECT_EQ(At(15, 15), 0xFFFF0000u); // drawn through its copy, opaque

    // Auto focus on entering only while the host's window is active.
    TestLight* auto1 = Add(root, "auto", C2DRectangle(40, 10, 20, 20));
    auto1->SetAutoFocus(true);
    ws::WindowId other = ws::test::make_host_window(ws::Rect{400, 0, 500, 100}, "other");
    ws::activate(other);
    ws::test::Pointer(host).move_to(ws::Point{45, 15});
    EXPECT_FALSE(auto1->HasFocus());
    // The pointer has to leave first, because auto focus acts on entering and it already stands on
    // the widget.
    ws::test::Pointer(host).move_to(ws::Point{80, 60});
    ws::activate(host);
    ws::test::Pointer(host).move_to(ws::Point{45, 15});
    EXPECT_TRUE(auto1->HasFocus());
}

// The wheel goes to the widget with the focus, not to the one under the pointer. Over an unfocused
// widget nothing is delivered to it.
TEST_F(LightTree, WheelAndFocusFollowTheFocusWidget)
{
    TestLight* a = Add(root, "a", C2DRectangle(10, 10, 20, 20));
    TestLight* b = Add(root, "b", C2DRectangle(40, 10, 20, 20));
    ws::test::Pointer(host).move_to(ws::Point{45, 15}).wheel(1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:wheel"), 0);
    a->SetFocus(true);
    ws::test::Pointer(host).move_to(ws::Point{45, 15}).wheel(1);
    EXPECT_EQ(log.back(), "a:wheel");

    log.clear();
    // The widget has the focus already; setting it again still reports the focus, without a kill
    // before it.
    adapter->GetInputManager().SetFocusWidget(a);
    EXPECT_EQ(log, std::vector<std::string>{"a:focus"});

    // Moved in the tree: focus and capture go silently.
    log.clear();
    adapter->GetInputManager().SetMouseCapture(a);
    a->BringToFront();
    EXPECT_EQ(adapter->GetInputManager().GetFocusWidget(), nullptr);
    EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), nullptr);
    EXPECT_TRUE(log.empty());

    // Losing the native focus kills the light focus and the capture.
    b->SetFocus(true);
    adapter->GetInputManager().SetMouseCapture(b);
    ws::set_focus(nullptr);
    EXPECT_EQ(log.back(), "b:kill");
    EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), nullptr);
}

// A widget can die while it holds the capture, in three ways: its parent drops all children, the
// adapter is cleared, or an ancestor is removed and deleted. The input sent after each must find
// no stale pointer.
TEST_F(LightTree, DeadWidgetsAreForgotten)
{
    TestLight* doomed = Add(root, "doomed", C2DRectangle(10, 10, 20, 20));
    ws::test::Pointer pointer(host);
    pointer.move_to(ws::Point{15, 15}).press();
    EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), doomed);
    root->RemoveAllChildren();
    pointer.move_to(ws::Point{16, 16}).release();
    ws::send(adapter->GetHandle(), ws::msg::key_down, 'A', 1);

    doomed = Add(root, "doomed", C2DRectangle(10, 10, 20, 20));
    pointer.move_to(ws::Point{15, 15}).press();
    adapter->Clear();
    pointer.move_to(ws::Point{17, 17}).release();

    // The root is still usable after Clear(), so a new subtree can be added to it.
    TestLight* group = Add(root, "group", C2DRectangle(0, 0, 50, 50));
    TestLight* leaf = Add(group, "leaf", C2DRectangle(10, 10, 20, 20));
    pointer.move_to(ws::Point{15, 15}).press();
    EXPECT_EQ(adapter->GetInputManager().GetMouseCapture(), leaf);
    // The capture is held by a grandchild, not by the removed widget itself, so the whole subtree
    // has to be forgotten before it is deleted.
    root->RemoveChild(group);
    delete group;
    pointer.move_to(ws::Point{18, 18}).release();
    ws::send(adapter->GetHandle(), ws::msg::key_down, 'A', 1);
    EXPECT_EQ(adapter->GetInputManager().GetFocusWidget(), nullptr);
}

// A light widget has no window of its own, so the native child is parented to the adapter's window
// and placed at the light widget's window position, (10 + 5, 20 + 5).
TEST_F(LightTree, ChildWidgetsLandAtTheLightWidgetsPlace)
{
    TestLight* outer = Add(root, "outer", C2DRectangle(10, 20, 40, 40));
    TestLight* inner = Add(outer, "inner", C2DRectangle(5, 5, 10, 10));
    CCustomWidget widget;
    ASSERT_TRUE(widget.CreateInWidget(inner));
    EXPECT_EQ(ws::parent(widget.GetHandle()), adapter->GetHandle());
    EXPECT_EQ(widget.GetPosition(), C2DPoint(15, 25));
    CLightWidgetLayoutCell cell(inner, 0, 0, 0, Morvo::Layout::kLayoutHorizontal);
}

} // namespace
