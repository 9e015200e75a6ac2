/*
 * Custom widgets are created, painted and given input here, and the results are read from captured
 * pixels, counters and message spies. A widget paints through the graphics object that GetDrawer
 * returns and passes input to the targets from GetKeyboardTarget and GetMouseTarget, so the test
 * classes override these to observe it. Painting happens in session.pump(), which is why changes
 * are followed by a pump before pixels or draw counts are checked. With an offscreen mode set, the
 * widget redraws just the areas the program asked for and restores the rest from its buffer.
 */
#include "WidgetTestSupport.h"

#include "gui/widgets/CWidget.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/DrawFunctions.h"

#include "ws/input.h"
#include "ws/queue.h"

#include <memory>
#include <thread>

using namespace Morvo::GUI;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using Morvo::Graphics::CRGBColor;

namespace
{

// Fills its size with a settable colour and counts its draws.
class Fill : public Morvo::Graphics::C2DGraphicsBase
{
public:
    // Fills the whole size whatever part is being repainted, so a pixel that keeps its old colour
    // shows that the drawing was clipped.
    void Draw(Morvo::Graphics::IDrawSurface* surface) override
    {
        ++draws;
        const C2DSize size = GetSize();
        Morvo::Graphics::SetSourceColor(surface, color, opacity);
        Morvo::Graphics::FillRectangle(surface, C2DRectangle(0, 0, size.width, size.height));
    }
    bool HitTest(const C2DPoint&) const override { return true; }
    // Returning true reports that the graphics applies the opacity itself, which Draw does through
    // the source colour.
    bool SetOpacity(double value) override
    {
        opacity = value;
        return true;
    }
    bool HasTransparency() const override { return false; }

    CRGBColor color{255, 0, 0};
    double opacity = 1.0;
    int draws = 0;
};

class FillWidget : public CCustomWidget
{
public:
    explicit FillWidget(bool doubleClicks = false) : CCustomWidget(doubleClicks) {}
    Morvo::Graphics::I2DGraphics* GetDrawer() const override { return &fill; }
    // GetDrawer is const but hands out a pointer that can be modified.
    mutable Fill fill;
};

struct Keys : IKeyboardTarget
{
    void OnKeyDown(IKeyEvent&) override { ++downs; }
    void OnKeyUp(IKeyEvent&) override {}
    void OnHotKey(IHotKeyEvent&) override {}
    // Declining each key is what makes the widget pass it on to its parent.
    bool WantsKey(IKeyEvent&) override { return false; }
    void OnSetFocus(IEvent&) override {}
    void OnKillFocus(IEvent&) override {}
    int downs = 0;
};

// Counts left button events and ignores the rest, so right clicks do not show up in clicks.
struct Mouse : IMouseTarget
{
    void OnLeftButtonDown(IMouseEvent&) override { ++downs; }
    void OnLeftButtonUp(IMouseEvent&) override { ++ups; }
    void OnLeftClick(IMouseEvent&) override { ++clicks; }
    void OnLeftDoubleClick(IMouseEvent&) override {}
    void OnRightButtonDown(IMouseEvent&) override {}
    void OnRightButtonUp(IMouseEvent&) override {}
    void OnRightClick(IMouseEvent&) override {}
    void OnRightDoubleClick(IMouseEvent&) override {}
    void OnMouseEnter(IMouseEvent&) override {}
    void OnMouseMove(IMouseEvent&) override {}
    void OnMouseHover(IMouseEvent&) override {}
    void OnMouseLeave(IEvent&) override {}
    void OnMouseDrag(IMouseEvent&) override {}
    void OnMouseWheel(IMouseWheelEvent&) override {}
    int downs = 0, ups = 0, clicks = 0;
};

// A widget whose input goes to test targets.
class InputWidget : public FillWidget
{
public:
    explicit InputWidget(bool doubleClicks = false) : FillWidget(doubleClicks) {}
    IKeyboardTarget& GetKeyboardTarget() override { return keys; }
    // The switch lets one widget be tested with a target of its own and with the inherited one,
    // which treats the capture differently.
    IMouseTarget& GetMouseTarget() override
    {
        return ownMouse ? static_cast<IMouseTarget&>(mouse) : FillWidget::GetMouseTarget();
    }
    Keys keys;
    Mouse mouse;
    bool ownMouse = true;
};

class RefusingWidget : public CCustomWidget
{
public:
    struct Refuse : CNativeWidgetEventsHandler
    {
        using CNativeWidgetEventsHandler::CNativeWidgetEventsHandler;
        // Answering false while the window is being created makes the whole creation fail.
        bool OnCreate(IWindowCreateEvent&) override { return false; }
    } refuse{*this};
    IWidgetEventsTarget& GetEventsTarget() override { return refuse; }
};

struct Widget : GUITest::WidgetFixture
{
    // Coordinates are those of the host, so a widget's own position has to be added. Each call
    // takes a fresh capture.
    uint32_t At(int x, int y)
    {
        const ws::test::Image image = ws::test::capture(host);
        return image.argb(x, y);
    }
};

TEST_F(Widget, CreationUnderAForeignWindowAndARefusal)
{
    FillWidget widget;
    widget.SetPosition(C2DPoint(10, 10));
    widget.SetSize(C2DSize(40, 30));
    EXPECT_EQ(widget.fill.GetSize(), C2DSize(40, 30)); // sized before the window exists
    ASSERT_TRUE(widget.Create(host));
    EXPECT_EQ(ws::style(widget.GetHandle()), 0x54000000u);
    EXPECT_EQ(ws::parent(widget.GetHandle()), host);
    EXPECT_EQ(widget.GetSize(), C2DSize(40, 30));

    FillWidget child(true);
    ASSERT_TRUE(child.Create(&widget));
    // This child takes double clicks and is created under a widget, and its style has the bit
    // 0x02000000 on top of the style checked above.
    EXPECT_EQ(ws::style(child.GetHandle()), 0x56000000u);
    EXPECT_NE(ws::test::dump_tree().find("::_Morvo_GUI_DoubleClickChildWindowClass64_"), std::string::npos);
    EXPECT_EQ(child.GetSize(), C2DSize(0, 0)); // never sized

    RefusingWidget refused;
    EXPECT_FALSE(refused.Create(host));
    // A refused creation leaves no handle behind.
    EXPECT_EQ(refused.GetHandle(), nullptr);
}

// A top-level window that only records its content.
struct RecordingWindow : IWindow
{
    ws::WindowId handle = nullptr;
    IWidget* content = nullptr;
    // Starts at a value that the test does not expect, so a 0 can only come from SetContent.
    int ownership = -1;
    ws::WindowId GetHandle() const override { return handle; }
    void SetTopMost() override {}
    Morvo::Core::IEventProvider& GetUserClosedEvent() override { return events; }
    Morvo::Core::IEventProvider& GetPositionChangedEvent() override { return events; }
    void SetTitle(const char*) override {}
    Morvo::Core::CCharString GetTitle() override { return {}; }
    IWidget* GetContent() const override { return content; }
    void SetContent(IWidget* widget, int mode) override { content = widget, ownership = mode; }
    CDefaultButtonManager& GetDefaultButtonManager() override
    {
        return *static_cast<CDefaultButtonManager*>(nullptr);
    }
    void SetCloseOnEscape(bool) override {}
    void SetOwnerHandle(ws::WindowId) override {}
    void RunModal(bool) override {}
    void EndModal() override {}
    void SetModal(bool) override {}
    Morvo::Core::CEventProvider events;
};

TEST_F(Widget, CreationInAWindowMakesTheWidgetItsContent)
{
    RecordingWindow window;
    window.handle = host;
    FillWidget widget;
    // The widget becomes a child of the window's handle and then passes itself on as content with
    // mode 0.
    EXPECT_TRUE(widget.CreateInWindow(&window));
    EXPECT_EQ(ws::parent(widget.GetHandle()), host);
    EXPECT_EQ(window.content, &widget);
    EXPECT_EQ(window.ownership, 0);

    // This window has no handle, so no child window can be created in it.
    RecordingWindow gone;
    FillWidget orphan;
    EXPECT_FALSE(orphan.CreateInWindow(&gone));
    // The content is set even though the creation failed, so a false result does not mean that the
    // window was left untouched.
    EXPECT_EQ(gone.content, &orphan);
    EXPECT_FALSE(orphan.CreateInWidget(nullptr));
}

TEST_F(Widget, BufferedPaintingRedrawsOnlyWhatTheProgramInvalidated)
{
    FillWidget widget;
    widget.SetPosition(C2DPoint(10, 10));
    widget.SetSize(C2DSize(40, 30));
    widget.SetOffscreenMode(CWidget::kDIBOffscreen);
    ASSERT_TRUE(widget.Create(host));
    session.pump();
    // The first pump paints the new widget once and fills the buffer.
    EXPECT_EQ(widget.fill.draws, 1);
    EXPECT_EQ(At(20, 20), 0xFFFF0000u);

    // Uncovered by the system: restored from the buffer.
    ws::invalidate(widget.GetHandle(), nullptr, true);
    session.pump();
    EXPECT_EQ(widget.fill.draws, 1);
    EXPECT_EQ(At(20, 20), 0xFFFF0000u);

    // Changing the colour requests no redraw by itself; the new colour appears just where an area
    // is redrawn.
    widget.fill.color = CRGBColor{0, 0, 255};
    widget.RedrawRect(C2DRectangle(5, 5, 10, 10), false);
    // A width of zero makes the area empty.
    widget.RedrawRect(C2DRectangle(0, 0, 0, 10), false); // adds nothing
    session.pump();
    // Both requests end in a single draw.
    EXPECT_EQ(widget.fill.draws, 2);
    // The offset of 10 is the widget's position. Its pixel (7, 7) lies in the redrawn area from 5
    // to 15, while (2, 2) and (20, 20) lie outside it and stay red.
    EXPECT_EQ(At(10 + 7, 10 + 7), 0xFF0000FFu);
    EXPECT_EQ(At(10 + 2, 10 + 2), 0xFFFF0000u);
    EXPECT_EQ(At(10 + 20, 10 + 20), 0xFFFF0000u);

    // A resize redraws everything.
    widget.SetSize(C2DSize(50, 30));
    session.pump();
    EXPECT_EQ(widget.fill.draws, 3);
    EXPECT_EQ(At(10 + 2, 10 + 2), 0xFF0000FFu);
    // Column 45 is part of the strip that the resize added, since the old width was 40.
    EXPECT_EQ(At(10 + 45, 10 + 2), 0xFF0000FFu);
}

TEST_F(Widget, DeviceBufferRestoresUncoveredAreas)
{
    FillWidget widget;
    widget.SetSize(C2DSize(40, 30));
    widget.SetOffscreenMode(CWidget::kDeviceOffscreen);
    ASSERT_TRUE(widget.Create(host));
    session.pump();
    EXPECT_EQ(widget.fill.draws, 1);
    ws::invalidate(widget.GetHandle(), nullptr, true);
    session.pump();
    // The count does not move, because the uncovered area is copied from the device buffer.
    EXPECT_EQ(widget.fill.draws, 1);
    EXPECT_EQ(At(20, 20), 0xFFFF0000u);
    widget.fill.color = CRGBColor{0, 0, 255};
    widget.RedrawRect(C2DRectangle(0, 0, 10, 10), false);
    session.pump();
    EXPECT_EQ(At(5, 5), 0xFF0000FFu);
    // This pixel is outside the redrawn 10x10 corner and still holds the old red from the buffer.
    EXPECT_EQ(At(20, 20), 0xFFFF0000u);
    // Without a buffer the widget paints straight to its window, so the area requested next covers
    // all of it.
    widget.SetOffscreenMode(CWidget::kNoOffscreen);
    widget.RedrawRect(C2DRectangle(0, 0, 40, 30), false);
    session.pump();
    EXPECT_EQ(At(20, 20), 0xFF0000FFu);
}

TEST_F(Widget, TranslucentChildShowsParentAndSiblingBelow)
{
    FillWidget parent;
    parent.SetSize(C2DSize(60, 40));
    ASSERT_TRUE(parent.Create(host));
    FillWidget sibling, child;
    sibling.fill.color = CRGBColor{0, 0, 255};
    sibling.SetSize(C2DSize(30, 40));
    ASSERT_TRUE(sibling.Create(&parent));
    child.fill.color = CRGBColor{0, 255, 0};
    // The child spans 20 to 40 across and the sibling ends at 30, so the child's left half lies
    // over the sibling and its right half over the parent alone.
    child.SetPosition(C2DPoint(20, 10));
    child.SetSize(C2DSize(20, 20));
    ASSERT_TRUE(child.Create(&parent));
    child.SetOpacity(0.5);
    session.pump();
    // Compares the four colour channels one by one and allows a difference of 2 in each, since
    // blending may round either way.
    const auto near = [](uint32_t pixel, uint32_t expected)
    {
        for (int shift : {0, 8, 16, 24})
            if (std::abs(int((pixel >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    EXPECT_TRUE(near(At(25, 15), 0xFF008080u)) << std::hex << At(25, 15); // green over blue
    EXPECT_TRUE(near(At(35, 15), 0xFF808000u)) << std::hex << At(35, 15); // green over red
    // The last two pixels lie outside the child and must show the sibling and the parent
    // unblended.
    EXPECT_EQ(At(5, 5), 0xFF0000FFu);
    EXPECT_EQ(At(50, 5), 0xFFFF0000u);
}

TEST_F(Widget, OpaqueWidgetsWithoutGraphicsLeaveMessagesToTheirProcedure)
{
    std::vector<std::string> log;
    GUITest::g_procLog = &log;
    // Overrides nothing, so the widget has no graphics to paint with.
    class Plain : public CCustomWidget
    {
    } widget;
    widget.SetSize(C2DSize(20, 20));
    // The window class is one whose procedure writes to the log, which makes it visible which
    // messages get through.
    ASSERT_TRUE(widget.CreateNativeControl(0, "widget_test_plain", "", ws::styles::child,
                                           LookupOrCreateWidget(host)));
    session.pump();
    // Creation and the first paint have logged messages that do not belong to the comparison.
    log.clear();
    const ws::DcId dc = ws::memory_dc(nullptr);
    ws::send(widget.GetHandle(), ws::msg::paint, 0, 0);
    ws::send(widget.GetHandle(), ws::msg::erase_background, reinterpret_cast<uintptr_t>(dc), 0);
    ws::send(widget.GetHandle(), ws::msg::nc_hit_test, 0, ws::pack_point(ws::Point{5, 5}));
    ws::send(widget.GetHandle(), ws::msg::print_client, reinterpret_cast<uintptr_t>(dc), 0);
    ws::delete_dc(dc);
    // Each of the four messages sent above reaches the procedure exactly once and in order.
    EXPECT_EQ(log, (std::vector<std::string>{"paint", "erase", "hit", "print_client"}));
    // The vector is local, so the global must not keep pointing at it.
    GUITest::g_procLog = nullptr;
}

TEST_F(Widget, KeysAndButtonsFollowTheTargets)
{
    InputWidget widget;
    widget.SetSize(C2DSize(40, 30));
    ASSERT_TRUE(widget.Create(host));
    session.pump();
    {
        ws::test::MessageSpy spy(host, {ws::msg::key_down});
        ws::send(widget.GetHandle(), ws::msg::key_down, 'A', 1);
        // The key is posted and not sent, so the parent receives it when the queue is pumped.
        session.pump();
        EXPECT_EQ(widget.keys.downs, 0);
        EXPECT_EQ(spy.seen().size(), 1u); // posted to the parent
    }

    // A release without a press before it is reported as a release but not as a click.
    ws::send(widget.GetHandle(), ws::msg::l_button_up, 0, 0);
    EXPECT_EQ(widget.mouse.ups, 1);
    EXPECT_EQ(widget.mouse.clicks, 0);

    // With its own target the widget holds the capture from press to release.
    ws::send(widget.GetHandle(), ws::msg::l_button_down, ws::mk::l_button, 0);
    EXPECT_EQ(ws::capture(), widget.GetHandle());
    ws::send(widget.GetHandle(), ws::msg::r_button_down, ws::mk::r_button, 0);
    ws::send(widget.GetHandle(), ws::msg::l_button_up, 0, 0);
    // The left button is up but the right one is still held, so the capture must stay until that
    // is released too.
    EXPECT_EQ(ws::capture(), widget.GetHandle());
    ws::send(widget.GetHandle(), ws::msg::r_button_up, 0, 0);
    EXPECT_EQ(ws::capture(), nullptr);
    // The left press and release make one click, even though the right button went down between
    // them.
    EXPECT_EQ(widget.mouse.clicks, 1);

    // The native target never takes it.
    widget.ownMouse = false;
    ws::send(widget.GetHandle(), ws::msg::l_button_down, ws::mk::l_button, 0);
    EXPECT_EQ(ws::capture(), nullptr);
    // Ends the press, so that the widget is not left with a button down.
    ws::send(widget.GetHandle(), ws::msg::l_button_up, 0, 0);
}

TEST_F(Widget, InsensitiveWidgetsLetClicksThroughAndOnlyOneClassGetsDoubleClicks)
{
    // The argument decides whether the widget takes double clicks.
    InputWidget plain(false), clicks(true);
    plain.SetSize(C2DSize(40, 30));
    clicks.SetPosition(C2DPoint(100, 0));
    clicks.SetSize(C2DSize(40, 30));
    // Created under a host widget: the custom classes (by a bare handle,
    // always the plain one).
    ASSERT_TRUE(plain.Create(LookupOrCreateWidget(host)));
    ASSERT_TRUE(clicks.Create(LookupOrCreateWidget(host)));
    session.pump();
    {
        ws::test::MessageSpy onPlain(plain.GetHandle(), {ws::msg::l_button_double});
        ws::test::MessageSpy onClicks(clicks.GetHandle(), {ws::msg::l_button_double});
        ws::test::Pointer(host).move_to(ws::Point{10, 10}).double_click();
        // The second widget starts at 100, so this point lies inside it and the previous one
        // inside the first.
        ws::test::Pointer(host).move_to(ws::Point{110, 10}).double_click();
        EXPECT_TRUE(onPlain.seen().empty());
        // The same gesture on the first widget produced no double click message, since its window
        // class does not ask for them.
        EXPECT_EQ(onClicks.seen().size(), 1u);
    }

    plain.SetMouseSensitive(false);
    // Hit tests carry screen coordinates, so the widget's point has to be converted.
    const ws::Point screen = ws::to_screen(plain.GetHandle(), ws::Point{5, 5});
    // The transparent answer makes the system look for another window under the pointer, here the
    // host.
    EXPECT_EQ(ws::send(plain.GetHandle(), ws::msg::nc_hit_test, 0, ws::pack_point(screen)).value,
              ws::ht::transparent);
    ws::test::MessageSpy onHost(host, {ws::msg::l_button_down});
    ws::test::MessageSpy onWidget(plain.GetHandle(), {ws::msg::l_button_down});
    ws::test::Pointer(host).move_to(ws::Point{5, 5}).click();
    EXPECT_TRUE(onWidget.seen().empty());
    EXPECT_EQ(onHost.seen().size(), 1u);
}

TEST_F(Widget, AnotherThreadsRedrawReachesTheNextPaint)
{
    FillWidget widget;
    widget.SetSize(C2DSize(40, 30));
    widget.SetOffscreenMode(CWidget::kDIBOffscreen);
    ASSERT_TRUE(widget.Create(host));
    session.pump();
    ASSERT_EQ(widget.fill.draws, 1);
    // The colour is set before the worker starts, so the two threads do not touch it at the same
    // time.
    widget.fill.color = CRGBColor{0, 0, 255};
    std::thread worker([&] { widget.RedrawRect(C2DRectangle(0, 0, 10, 10), false); });
    // Joining ensures that the request has been made before the pump runs.
    worker.join();
    session.pump();
    // The area requested by the worker leads to one more draw, on the window thread.
    EXPECT_EQ(widget.fill.draws, 2);
    EXPECT_EQ(At(5, 5), 0xFF0000FFu);
    // Just the requested corner changed, so the worker's area arrived intact and did not turn into
    // a full redraw.
    EXPECT_EQ(At(20, 20), 0xFFFF0000u);
}

} // namespace
