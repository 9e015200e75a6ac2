/*
 * Messages sent to real windows drive a TestWidget here, and the tests check what the widget base
 * does with them and in which order. A message passes the widget's dispatch, then the window's old
 * procedure, then the specific event and finally the general one. State set by the program is
 * stored at once, while the matching window change and the notifications may wait for the message
 * pump. Several tests therefore check once before session.pump() and once after it. Others cover
 * reflection to the sender, redraw areas passed between overlapping widgets, and what detaching
 * undoes.
 */
#include "WidgetTestSupport.h"

#include "gui/layout/CGroupLayoutCell.h"
#include "gui/widgets/CCursor.h"
#include "gui/widgets/CWidgetLayoutCell.h"
#include "gui/widgets/WindowFunctions.h"

#include "core/events/TCommand.h"
#include "core/threads/CWin32ThreadInvokerBase.h"

#include "ws/controls.h"
#include "ws/cursor.h"
#include "ws/input.h"
#include "ws/queue.h"

#include <functional>
#include <memory>
#include <thread>

using namespace Morvo::GUI;
using GUITest::TestWidget;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

// Appends a fixed text when its event fires. The command is bound to this object's address, so the
// object must stay in place while it is registered.
struct Logger
{
    std::vector<std::string>* log;
    std::string text;
    void Run() { log->push_back(text); }
    Morvo::Core::TCommand<Logger> command{this, &Logger::Run};
};

// Does the same for the general event, whose listeners take the event as an argument.
struct EventLogger
{
    std::vector<std::string>* log;
    void Run(IEvent&) { log->push_back("events"); }
    Morvo::Core::TArgCommand<EventLogger, IEvent&> command{this, &EventLogger::Run};
};

using WidgetBase = GUITest::WidgetFixture;

TEST_F(WidgetBase, OneMessageRunsThePipelineInOrder)
{
    std::vector<std::string> log;
    // This global points at a local vector, so it has to be reset before the test returns.
    GUITest::g_procLog = &log;
    TestWidget widget;
    widget.log = &log;
    ws::WindowId window = MakeChild(host, ws::Rect{0, 0, 20, 10});
    widget.Attach(window);
    // Attaching may already have logged something, and the comparison below needs a log that
    // starts empty.
    log.clear();
    Logger enabled{&log, "enabled"}, sized{&log, "size"};
    EventLogger events{&log};
    widget.GetEnabledChangedEvent().AddListener(enabled.command);
    widget.GetSizeChangedEvent()->AddListener(sized.command);
    widget.GetEventProvider().AddListener(events.command);

    // A zero first parameter means that the window is being disabled; the widget takes its state
    // from the message.
    ws::send(window, ws::msg::enable, 0, 0);
    EXPECT_FALSE(widget.IsEnabled());
    // Position and z-order are left alone, so this is a pure size change from 20x10 to 30x12.
    ws::set_pos(window, nullptr, ws::Rect{0, 0, 30, 12}, ws::pos::no_move | ws::pos::no_zorder);
    // Each of the two messages leaves four entries. The specific event comes after the procedure,
    // so its listeners run when the window has already handled the message.
    EXPECT_EQ(log, (std::vector<std::string>{"dispatch", "proc", "enabled", "events", "dispatch", "proc",
                                             "size", "events"}));
    EXPECT_EQ(widget.GetSize(), C2DSize(30, 12));
    GUITest::g_procLog = nullptr;

    // The last message detaches the widget.
    widget.log = nullptr;
    ws::destroy_window(window);
    EXPECT_EQ(widget.GetHandle(), nullptr);
    EXPECT_FALSE(widget.IsCreated());
}

TEST_F(WidgetBase, NotificationsCommandsAndColourRequestsAreReflected)
{
    TestWidget parent;
    parent.keepReflectedAnswers = true;
    parent.Attach(MakeChild(host, ws::Rect{0, 0, 100, 100}));
    // This window has no widget, so its own procedure has to answer what the parent reflects.
    ws::WindowId sender = MakeChild(parent.GetHandle(), ws::Rect{0, 0, 10, 10});
    ws::test::MessageSpy spy(
        sender, {ws::msg::reflect_base + ws::msg::notify, ws::msg::reflect_base + ws::msg::command});

    ws::NotifyHeader header;
    header.sender = sender;
    // The value travels from the sender's procedure back through the parent as the result of the
    // original message.
    EXPECT_EQ(ws::send(parent.GetHandle(), ws::msg::notify, 0, reinterpret_cast<intptr_t>(&header)).value,
              77);
    // A command names its sender by the window handle in the last parameter, not by a header as a
    // notification does.
    ws::send(parent.GetHandle(), ws::msg::command, 0, reinterpret_cast<intptr_t>(sender));
    ASSERT_EQ(spy.seen().size(), 2u);
    EXPECT_EQ(parent.dispatched, 2); // both go on

    // A colour request reaches the control widget and stops there.
    TestWidget control;
    control.Attach(MakeChild(parent.GetHandle(), ws::Rect{10, 10, 20, 20}));
    // The counter still holds the two messages from above.
    parent.dispatched = 0;
    EXPECT_EQ(ws::send(parent.GetHandle(), ws::msg::ctl_color_edit, 0,
                       reinterpret_cast<intptr_t>(control.GetHandle()))
                  .value,
              55);
    EXPECT_EQ(parent.dispatched, 0);
    // Without a widget on the sender the request goes on.
    ws::send(parent.GetHandle(), ws::msg::ctl_color_edit, 0, reinterpret_cast<intptr_t>(sender));
    EXPECT_EQ(parent.dispatched, 1);
}

TEST_F(WidgetBase, CursorAnswersSetCursorAndAutoFocusNeedsAnActiveWindow)
{
    TestWidget widget;
    widget.Attach(MakeChild(host, ws::Rect{0, 0, 20, 20}));
    std::unique_ptr<CCursor> cursor(CreateSystemCursor(2));
    ASSERT_NE(cursor, nullptr);
    widget.SetCursor(cursor.get());
    // The answer 1 tells the system that the cursor has been set, and the zero count below shows
    // that the message went no further.
    EXPECT_EQ(ws::send(widget.GetHandle(), ws::msg::set_cursor, 0, 0).value, 1);
    EXPECT_EQ(widget.dispatched, 0);
    EXPECT_EQ(ws::cursor(), cursor->GetHandle());

    widget.SetAutoFocus(true);
    // A second top-level window is needed to take the activation away from the host.
    ws::WindowId other = ws::test::make_host_window(ws::Rect{300, 0, 400, 100}, "other");
    ws::activate(other);
    ASSERT_EQ(ws::active(), other);
    // Moving the mouse over a widget in an inactive window must not steal the focus. The same
    // message succeeds once the host is active again.
    ws::send(widget.GetHandle(), ws::msg::mouse_move, 0, 0);
    EXPECT_FALSE(widget.HasFocus());
    ws::activate(host);
    ws::send(widget.GetHandle(), ws::msg::mouse_move, 0, 0);
    EXPECT_TRUE(widget.HasFocus());
}

TEST_F(WidgetBase, RedrawRectQueuesOneUpdateAndReachesTransparentChildren)
{
    TestWidget parent;
    parent.Attach(MakeChild(host, ws::Rect{0, 0, 100, 100}));
    TestWidget child, opaque;
    child.transparent = true;
    child.Attach(MakeChild(parent.GetHandle(), ws::Rect{10, 10, 30, 30}));
    opaque.Attach(MakeChild(parent.GetHandle(), ws::Rect{0, 0, 50, 50}));
    parent.SetAutoUpdate(true);
    auto& invoker = dynamic_cast<CWin32ThreadInvokerBase&>(parent.GetThreadInvoker());

    // The area covers 5 to 15 on both axes in the parent. The child starts at 10, so they overlap
    // from 10 to 15, which is (0, 0, 5, 5) in the child's own coordinates.
    parent.RedrawRect(C2DRectangle(5, 5, 10, 10), false);
    // This area lies outside the child, which ends at 30, and it joins the update that is already
    // queued.
    parent.RedrawRect(C2DRectangle(50, 50, 10, 10), false);
    EXPECT_EQ(invoker.GetPendingCount(), 1u);
    ASSERT_EQ(child.redraws.size(), 1u);
    EXPECT_EQ(child.redraws[0], C2DRectangle(0, 0, 5, 5));
    // The first area overlaps this child too, but opaque children are skipped when the last
    // argument is false.
    EXPECT_TRUE(opaque.redraws.empty());
    session.pump();
    EXPECT_EQ(invoker.GetPendingCount(), 0u);
    // With true as the last argument the request reaches opaque children as well.
    parent.RedrawRect(C2DRectangle(0, 0, 1, 1), true);
    EXPECT_EQ(opaque.redraws.size(), 1u);
}

TEST_F(WidgetBase, InvalidateRedrawsTransparentSiblingsAbove)
{
    TestWidget parent;
    parent.Attach(MakeChild(host, ws::Rect{10, 10, 110, 110}));
    TestWidget above, below;
    above.transparent = true;
    above.Attach(MakeChild(parent.GetHandle(), ws::Rect{20, 20, 60, 60}));
    below.Attach(MakeChild(parent.GetHandle(), ws::Rect{0, 0, 40, 40}));
    // The rest of the test depends on this stacking: the next window in the order is the one
    // underneath.
    ASSERT_EQ(ws::relative(above.GetHandle(), ws::Rel::next), below.GetHandle());
    // The area spans 10 to 30 in the parent and the upper sibling begins at 20. They share 20 to
    // 30, which the sibling sees as (0, 0, 10, 10).
    below.Invalidate(C2DRectangle(10, 10, 20, 20));
    ASSERT_EQ(below.redraws.size(), 1u);
    ASSERT_EQ(above.redraws.size(), 1u);
    EXPECT_EQ(above.redraws[0], C2DRectangle(0, 0, 10, 10));
    // Hidden widgets ask for nothing.
    ws::show(below.GetHandle(), ws::sw::hide);
    below.Invalidate(C2DRectangle(10, 10, 20, 20));
    EXPECT_EQ(below.redraws.size(), 1u);
}

TEST_F(WidgetBase, VisibilityWaitsForThePumpAndOpacityClamps)
{
    TestWidget widget;
    // Without a window the size is zero.
    EXPECT_EQ(widget.GetSize(), C2DSize(0, 0));
    widget.Attach(MakeChild(host, ws::Rect{0, 0, 20, 20}));
    widget.SetVisible(false);
    EXPECT_FALSE(widget.IsVisible());
    // The widget already reports itself hidden, but the window is still shown until the pump runs.
    EXPECT_TRUE(ws::is_visible(widget.GetHandle()));
    session.pump();
    EXPECT_FALSE(ws::is_visible(widget.GetHandle()));

    widget.SetOpacity(1.5);
    EXPECT_EQ(widget.GetOpacity(), 1.0);
    // Not a number passes neither bound of a simple comparison, so it gets its own check; the
    // opacity still reads 1.
    widget.SetOpacity(std::nan(""));
    EXPECT_EQ(widget.GetOpacity(), 1.0);
    widget.SetOpacity(-2);
    EXPECT_EQ(widget.GetOpacity(), 0.0);
    EXPECT_FALSE(ws::alpha(widget.GetHandle()).has_value()); // a child never becomes layered

    TestWidget topLevel;
    topLevel.Attach(ws::test::make_host_window(ws::Rect{0, 0, 30, 30}, "top"));
    topLevel.SetOpacity(0.5);
    // A top-level window does get a window alpha, unlike the child above.
    EXPECT_TRUE(ws::alpha(topLevel.GetHandle()).has_value());
}

TEST_F(WidgetBase, OtherThreadsStoreAtOnceAndTheWindowThreadDoesTheRest)
{
    TestWidget widget;
    widget.Attach(MakeChild(host, ws::Rect{0, 0, 20, 20}));
    std::vector<std::thread::id> fired;
    // Stores the thread on which each listener runs, so that the test can tell the worker from the
    // window thread.
    struct Recorder
    {
        std::vector<std::thread::id>* fired;
        void Run() { fired->push_back(std::this_thread::get_id()); }
        Morvo::Core::TCommand<Recorder> command{this, &Recorder::Run};
    } enabled{&fired}, visible{&fired};
    widget.GetEnabledChangedEvent().AddListener(enabled.command);
    widget.GetVisibleChangedEvent().AddListener(visible.command);

    bool enabledAtOnce = true, visibleAtOnce = true;
    std::thread worker(
        [&]
        {
            widget.SetEnabled(false);
            widget.SetVisible(false);
            widget.RedrawRect(C2DRectangle(0, 0, 5, 5), false);
            enabledAtOnce = widget.IsEnabled();
            visibleAtOnce = widget.IsVisible();
        });
    // Joining first makes it safe to read the two flags that the worker wrote.
    worker.join();
    EXPECT_FALSE(enabledAtOnce);
    EXPECT_FALSE(visibleAtOnce);
    // The new state is visible at once, but no listener has run and the window itself is
    // unchanged.
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(ws::is_enabled(widget.GetHandle()));
    // The queued work runs here, on the thread that owns the window.
    session.pump();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], std::this_thread::get_id());
    EXPECT_EQ(fired[1], std::this_thread::get_id());
    EXPECT_FALSE(ws::is_enabled(widget.GetHandle()));
    EXPECT_FALSE(ws::is_visible(widget.GetHandle()));
}

TEST_F(WidgetBase, DetachGivesTheWindowBackAndDropsPendingCommands)
{
    TestWidget widget;
    ws::WindowId window = MakeChild(host, ws::Rect{0, 0, 20, 20});
    widget.Attach(window);
    EXPECT_EQ(GetWidgetFromProperty(window), static_cast<CWidgetBase*>(&widget));
    int runs = 0;
    struct Run : Morvo::Core::ICommand
    {
        int* runs;
        explicit Run(int* r) : runs(r) {}
        void Execute() override { ++*runs; }
    };
    ASSERT_TRUE(widget.GetThreadInvoker().Post(new Run(&runs), true));
    // The command is still queued at this point, and detaching must drop it so that it cannot run
    // for a widget without a window.
    widget.Detach();
    session.pump();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(GetWidgetFromProperty(window), nullptr);
    // The value returned is the procedure that was in place before the call, which shows that
    // detaching had restored it.
    EXPECT_EQ(ws::set_window_proc(window, &GUITest::PlainProc), &GUITest::PlainProc);
    EXPECT_EQ(widget.GetHandle(), nullptr);
    // After Detach the window no longer belongs to the widget, so the test removes it.
    ws::destroy_window(window);
}

TEST_F(WidgetBase, LayoutCellPlacesTheWidget)
{
    TestWidget widget;
    widget.Attach(MakeChild(host, ws::Rect{0, 0, 20, 20}));
    widget.SetPosition(Morvo::Core::C2DPoint(7, 8));
    EXPECT_EQ(widget.GetPosition(), Morvo::Core::C2DPoint(7, 8));
    widget.SetSize(C2DSize(33, 22));
    EXPECT_EQ(widget.GetSize(), C2DSize(33, 22));
    // The layout engine's cell over native widgets.
    CWidgetLayoutCell cell(&widget, 0, 0, 0, Morvo::Layout::kLayoutHorizontal);
    // Building a cell around the widget must not hide it.
    EXPECT_TRUE(widget.IsVisible());
}

} // namespace
