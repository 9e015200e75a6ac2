/*
 * Exercises CWindow through TestWindow: creation styles, stored state, content, closing, keys,
 * opacity, modal loops, calls from another thread and tab order. State is read from two sides, as
 * the object answers from what it has stored while the ws queries show the native window, and the
 * two can differ until session.pump delivers what was posted. Modal tests queue the responder's
 * action before RunModal, which does not return until its loop has ended. The host window serves
 * as the owner where a test needs one.
 */
#include "WindowTestSupport.h"

#include "gui/widgets/WindowFunctions.h"

#include "ws/dialog.h"
#include "ws/input.h"
#include "ws/queue.h"

#include <cmath>
#include <memory>
#include <thread>

using namespace Morvo::GUI;
using GUITest::Counter;
using GUITest::TestButton;
using GUITest::TestWindow;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DSize;

namespace
{

struct Window : testing::Test
{
    ws::test::Session session;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{100, 100, 500, 400});
};

// Records the keys that reach a window's keyboard target.
struct KeyWindow : TestWindow
{
    struct Target : IKeyboardTarget
    {
        std::vector<EKeyKind> keys;
        void OnKeyDown(IKeyEvent& event) override { keys.push_back(event.GetKey()); }
        void OnKeyUp(IKeyEvent&) override {}
        void OnHotKey(IHotKeyEvent&) override {}
        // Claiming each key makes the Enter test stricter: a default button must still get Enter
        // ahead of this target.
        bool WantsKey(IKeyEvent&) override { return true; }
        void OnSetFocus(IEvent&) override {}
        void OnKillFocus(IEvent&) override {}
    } target;
    IKeyboardTarget& GetKeyboardTarget() override { return target; }
};

TEST_F(Window, StylesFollowTheKindAndTheFlags)
{
    struct Case
    {
        TestWindow::Kind kind;
        uint32_t flags;
        uint32_t style;
        uint32_t exStyle;
        const char* className;
    };
    // The fourth and fifth rows differ in flag 0x01 alone, which leaves the style as it is but
    // selects the other generic class.
    const Case cases[] = {
        {TestWindow::Kind::Frame, 0, 0x02CF0000, 0, CWindow::FrameClassName()},
        {TestWindow::Kind::Dialog, 0, 0x02CF0000, 0x80, CWindow::DialogClassName()},
        {TestWindow::Kind::Generic, 0, 0x82800000, 0, CWindow::GenericClassName(false)},
        {TestWindow::Kind::Generic, 0x02 | 0x04 | 0x10 | 0x20 | 0x80, 0x028F0000, 0,
         CWindow::GenericClassName(false)},
        {TestWindow::Kind::Generic, 0x01 | 0x02 | 0x04 | 0x10 | 0x20 | 0x80, 0x028F0000, 0,
         CWindow::GenericClassName(true)},
        {TestWindow::Kind::Generic, 0x40 | 0x08 | 0x20, 0x02000000, 0x80, CWindow::GenericClassName(false)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        TestWindow window;
        window.kind = c.kind;
        window.flags = c.flags;
        ASSERT_TRUE(window.CreateNativeWindow(host));
        // Visible is masked out here and checked by itself two lines below.
        const uint32_t known = 0xFFFF0000u & ~ws::styles::visible;
        EXPECT_EQ(ws::style(window.GetHandle()) & known, c.style);
        EXPECT_TRUE(ws::style(window.GetHandle()) & ws::styles::visible);
        EXPECT_EQ(ws::ex_style(window.GetHandle()) & 0x80u, c.exStyle);
        EXPECT_EQ(ws::class_name(window.GetHandle()), c.className);
        EXPECT_EQ(ws::owner(window.GetHandle()), host);
    }
    EXPECT_NE(std::string(CWindow::GenericClassName(false)).find("::_Morvo_GUI_GenericWindowClass_NoClose"),
              std::string::npos);

    TestWindow refused;
    // A refused creation must report failure and leave the object without a native window.
    refused.refuse = true;
    EXPECT_FALSE(refused.CreateNativeWindow(host));
    EXPECT_FALSE(refused.IsCreated());
}

TEST_F(Window, CachesApplyAtCreationAndTheSizeDefaults)
{
    TestWindow window;
    // The lowest int in both dimensions means that no size has been set. Creation replaces it with
    // 640 by 480, as checked below.
    EXPECT_EQ(window.GetSize(), C2DSize(int(0x80000000u), int(0x80000000u)));
    // With no native window yet, these setters can only store their values; creation has to apply
    // them all.
    window.SetVisible(false);
    window.SetEnabled(false);
    window.SetTitle("Settings");
    window.SetOpacity(0.5);
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    const ws::WindowId handle = window.GetHandle();
    EXPECT_EQ(window.GetSize(), C2DSize(640, 480));
    EXPECT_EQ(window.GetPosition(), C2DPoint(0, 0));
    EXPECT_FALSE(ws::is_visible(handle));
    EXPECT_FALSE(ws::is_enabled(handle));
    EXPECT_EQ(ws::text(handle), "Settings");
    // 0.5 * 255 is 127.5, and the fraction is cut.
    EXPECT_EQ(ws::alpha(handle), std::optional<uint8_t>(127));

    // Creating again replaces the native window.
    window.SetSize(C2DSize(300, 200));
    // The size set in between must win over the default, and the handle from the first creation
    // must be dead.
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    EXPECT_FALSE(ws::is_window(handle));
    EXPECT_EQ(window.GetSize(), C2DSize(300, 200));
}

TEST_F(Window, ContentIsTheWindowItselfUntilReplacedAndFollowsTheSize)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(host));
    // Before any content is set, the window offers a widget that stands for itself and shares its
    // handle.
    IWidget* own = window.GetContent();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetHandle(), window.GetHandle());

    auto* first = new CCustomWidget;
    Counter firstReleased;
    first->GetObjectReleasedEvent().AddListener(firstReleased.command);
    first->SetSize(C2DSize(120, 80));
    ASSERT_TRUE(first->CreateInWindow(&window));
    // The 1 hands the widget over to the window, which releases it when other content takes its
    // place. Setting the same widget again must not count as a replacement, or it would be
    // released while still in use.
    window.SetContent(first, 1);
    window.SetContent(first, 1);
    EXPECT_EQ(firstReleased.count, 0);
    // The replaced adapter still serves the window.
    EXPECT_TRUE(window.IsCreated());
    EXPECT_EQ(window.GetClientSize(), C2DSize(120, 80));

    // Sizes travel both ways: resizing the content resizes the client area, and resizing the
    // window below resizes the content.
    first->SetSize(C2DSize(200, 90));
    EXPECT_EQ(window.GetClientSize(), C2DSize(200, 90));
    window.SetSize(C2DSize(400, 300));
    EXPECT_EQ(first->GetSize(), window.GetClientSize());
    EXPECT_NE(window.GetClientSize(), C2DSize(200, 90));

    CCustomWidget second;
    // Passed with 0, because this widget lives on the stack and stays the test's own; first is
    // released at this point.
    window.SetContent(&second, 0);
    EXPECT_EQ(firstReleased.count, 1);
    EXPECT_EQ(window.GetContent(), &second);
    // The local widget is destroyed before the window, so it has to be taken out first.
    window.SetContent(nullptr, 0);
}

TEST_F(Window, SystemCloseDestroysOrHides)
{
    {
        TestWindow window;
        Counter closed, destroyed;
        window.GetUserClosedEvent().AddListener(closed.command);
        window.GetDestroyedEvent().AddListener(destroyed.command);
        ASSERT_TRUE(window.CreateNativeWindow(host));
        ws::test::close(window.GetHandle());
        EXPECT_FALSE(window.IsCreated());
        EXPECT_EQ(closed.count, 1);
        // Closing with destruction fires this event twice. In the hiding case below, where the
        // native window survives, it fires once.
        EXPECT_EQ(destroyed.count, 2);
    }
    TestWindow window;
    window.SetTitle("Hiding");
    window.SetHideOnClose(true);
    Counter closed, destroyed;
    window.GetUserClosedEvent().AddListener(closed.command);
    window.GetDestroyedEvent().AddListener(destroyed.command);
    ASSERT_TRUE(window.CreateNativeWindow(host));
    window.SetModal(true);
    // Being modal already disables the owner, before the loop runs.
    EXPECT_FALSE(ws::is_enabled(host));
    // The responder recognises the window by its title, so the title has to be set and the
    // expectation queued before RunModal.
    session.responder().expect_dialog("Hiding").close();
    window.RunModal(false);
    // Hiding ends the modal loop but keeps the native window. The stored visibility changes at
    // once, ahead of the native one.
    EXPECT_TRUE(window.IsCreated());
    EXPECT_FALSE(window.IsVisible());
    // The native hide is posted.
    session.pump();
    EXPECT_FALSE(ws::is_visible(window.GetHandle()));
    EXPECT_TRUE(ws::is_enabled(host));
    EXPECT_EQ(closed.count, 1);
    EXPECT_EQ(destroyed.count, 1);
}

TEST_F(Window, EscapeAndEnter)
{
    TestWindow escaping;
    escaping.SetHideOnClose(true);
    escaping.SetCloseOnEscape(true);
    Counter closed;
    escaping.GetUserClosedEvent().AddListener(closed.command);
    ASSERT_TRUE(escaping.CreateNativeWindow(host));
    // Escape destroys the window even though hide on close is set, and still counts as a close by
    // the user.
    ws::send(escaping.GetHandle(), ws::msg::key_down, ws::key::escape, 1);
    EXPECT_FALSE(escaping.IsCreated());
    EXPECT_EQ(closed.count, 1);

    KeyWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(host));
    // With no default button registered, Enter goes to the keyboard target.
    ws::send(window.GetHandle(), ws::msg::key_down, ws::key::enter, 1);
    EXPECT_EQ(window.target.keys, std::vector<EKeyKind>{EKeyKind::Return});

    TestButton button;
    ASSERT_TRUE(button.Create(window.GetContent()));
    window.GetDefaultButtonManager().SetDefaultButton(&button);
    // Now the default button takes Enter as a click, so the number of keys seen by the target
    // stays at 1.
    ws::send(window.GetHandle(), ws::msg::key_down, ws::key::enter, 1);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(window.target.keys.size(), 1u);
    // The button is a local declared after the window and is destroyed first, so the manager must
    // drop its reference now. Other tests here end the same way for this reason.
    window.GetDefaultButtonManager().RemoveAllButtons();
}

TEST_F(Window, DefaultButtonSetBeforeCreationGetsItsLookAtCreation)
{
    TestWindow window;
    TestButton button;
    window.GetDefaultButtonManager().SetDefaultButton(&button);
    EXPECT_EQ(button.looks, std::vector<bool>{true});
    ASSERT_TRUE(window.CreateNativeWindow(host));
    // Creation sets the stored default again, which takes the look off and gives it back: the
    // first true is followed by false, true.
    EXPECT_EQ(button.looks, (std::vector<bool>{true, false, true}));
    window.GetDefaultButtonManager().RemoveAllButtons();
}

TEST_F(Window, OpacityClampsStoresAndFiresOnChange)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(host));
    Counter changed;
    window.GetOpacityChangedEvent().AddListener(changed.command);
    // Clamped to 1.0, which is the value the window already has, so no event is fired.
    window.SetOpacity(1.7);
    EXPECT_EQ(window.GetOpacity(), 1.0);
    EXPECT_FALSE(window.IsTransparent());
    // Of these three calls just the first is a change. The second repeats the value, and NaN is
    // ignored, which leaves 0.999 in place and the count at 1.
    window.SetOpacity(0.999);
    window.SetOpacity(0.999);
    window.SetOpacity(std::nan(""));
    EXPECT_EQ(changed.count, 1);
    EXPECT_TRUE(window.IsTransparent());
    EXPECT_EQ(ws::alpha(window.GetHandle()), std::optional<uint8_t>(254));
    window.SetOpacity(1.0);
    // Full opacity takes the layered style off again and does not leave it on with the highest
    // alpha.
    EXPECT_FALSE(ws::ex_style(window.GetHandle()) & ws::ex_styles::layered);
}

TEST_F(Window, RunModalReturnsOnceEndedWithoutAnotherMessage)
{
    TestWindow window;
    window.SetTitle("Modal");
    TestButton button;
    // Ends the loop from inside a message that the loop itself is handling. RunModal must notice
    // this when the handler returns, because no further message arrives to wake it.
    button.onClick = [&window]
    {
        window.EndModal();
    };
    window.GetDefaultButtonManager().SetDefaultButton(&button);
    ASSERT_TRUE(window.CreateNativeWindow(host));
    ASSERT_TRUE(button.Create(window.GetContent()));
    window.SetFocus(true);
    session.responder().expect_dialog("Modal").key(ws::key::enter);
    window.RunModal(true);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_FALSE(window.IsRunningModal());
    EXPECT_TRUE(ws::is_enabled(host));
    // After the loop the owner is enabled again and gets the focus back.
    EXPECT_EQ(ws::focus(), host);

    // Ended by the window's end; an owner disabled before stays so.
    window.SetCloseOnEscape(true);
    window.SetFocus(true);
    // RunModal must remember that the owner was disabled beforehand, so that it does not enable it
    // on the way out.
    ws::enable(host, false);
    // Escape destroys the window while the loop is running, and this has to end the loop just as
    // EndModal does.
    session.responder().expect_dialog("Modal").key(ws::key::escape);
    window.RunModal(true);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(ws::is_enabled(host));
    window.GetDefaultButtonManager().RemoveAllButtons();

    // Without a window there is nothing to wait for.
    window.RunModal(true);
    EXPECT_FALSE(window.IsRunningModal());
}

TEST_F(Window, RunModalWithoutAnOwnerIsAnsweredLikeAnyModalWindow)
{
    TestWindow window;
    window.SetTitle("Alone");
    TestButton button;
    button.onClick = [&window]
    {
        window.EndModal();
    };
    window.GetDefaultButtonManager().SetDefaultButton(&button);
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    // Makes sure that there really is no owner to disable, which is the case this test is about.
    ASSERT_EQ(ws::owner(window.GetHandle()), nullptr);
    ASSERT_TRUE(button.Create(window.GetContent()));
    window.SetFocus(true);
    // Kept for the comparison after the loop, which shows that no style bit added for the modal
    // run is left behind.
    const uint32_t style = ws::style(window.GetHandle());
    session.responder().expect_dialog("Alone").key(ws::key::enter);
    window.RunModal(true);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_FALSE(window.IsRunningModal());
    // The mark lasts only while the loop runs.
    EXPECT_EQ(ws::style(window.GetHandle()), style);
    window.GetDefaultButtonManager().RemoveAllButtons();
}

TEST_F(Window, OtherThreadsStoreAtOnceAndTheWindowThreadFires)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(host));
    std::vector<std::thread::id> fired;
    struct Recorder
    {
        // The list has no lock. That works because the events are expected on the thread that
        // pumps, while the worker has already been joined.
        std::vector<std::thread::id>* fired;
        void Run() { fired->push_back(std::this_thread::get_id()); }
        Morvo::Core::TCommand<Recorder> command{this, &Recorder::Run};
    } visible{&fired}, enabled{&fired};
    window.GetVisibleChangedEvent().AddListener(visible.command);
    window.GetEnabledChangedEvent().AddListener(enabled.command);
    bool visibleAtOnce = true;
    std::thread worker(
        [&]
        {
            window.SetVisible(false);
            window.SetEnabled(false);
            // Read on the worker itself: the stored value has to be visible to the caller before
            // the window's thread has done anything.
            visibleAtOnce = window.IsVisible();
        });
    // Joining first makes it sound to read visibleAtOnce and the list from this thread.
    worker.join();
    EXPECT_FALSE(visibleAtOnce);
    EXPECT_TRUE(fired.empty());
    // The native window still shows its old state, as the change waits in the queue of its own
    // thread until the pump below.
    EXPECT_TRUE(ws::is_visible(window.GetHandle()));
    session.pump();
    ASSERT_EQ(fired.size(), 2u);
    // The events must arrive on the thread that owns the window, not on the one that called the
    // setters.
    EXPECT_EQ(fired[0], std::this_thread::get_id());
    EXPECT_FALSE(ws::is_visible(window.GetHandle()));
    EXPECT_FALSE(ws::is_enabled(window.GetHandle()));
}

// Three tab stops inside one window, created in the order a, b, c. They are declared after the
// window and so are destroyed before it.
struct TabStops : Window
{
    TestWindow window;
    CCustomWidget a, b, c;

    void SetUp() override
    {
        ASSERT_TRUE(window.CreateNativeWindow(host));
        for (CCustomWidget* w : {&a, &b, &c})
        {
            w->SetSize(C2DSize(10, 10));
            ASSERT_TRUE(w->Create(window.GetContent()));
            w->SetTabStop(true);
        }
    }
};

TEST_F(TabStops, TabVisitsInCreationOrderAndShiftGoesBack)
{
    a.SetFocus(true);
    std::vector<ws::WindowId> seen;
    for (int i = 0; i < 3; ++i)
    {
        ws::test::key(ws::key::tab);
        seen.push_back(ws::focus());
    }
    // Starting from a, the focus goes to b, then c, and wraps round to a. Shift from a then wraps
    // the other way, to c.
    EXPECT_EQ(seen, (std::vector<ws::WindowId>{b.GetHandle(), c.GetHandle(), a.GetHandle()}));
    ws::test::key(ws::key::tab, ws::test::mod_shift);
    EXPECT_EQ(ws::focus(), c.GetHandle());

    b.SetEnabled(false);
    // The native window is disabled through a posted message, so it has to be pumped before the
    // search can skip b.
    session.pump();
    c.SetTabStop(false);
    a.SetFocus(true);
    ws::test::key(ws::key::tab);
    // With b disabled and c no longer a tab stop, the search comes round to the widget it started
    // from.
    EXPECT_EQ(ws::focus(), a.GetHandle());
}

TEST_F(TabStops, NothingToMoveToEndsAtOnce)
{
    // With no tab stop left, the search has to end after one round, or the key would hang the
    // window. The focus stays on b.
    for (CCustomWidget* w : {&a, &b, &c})
        w->SetTabStop(false);
    b.SetFocus(true);
    ws::test::key(ws::key::tab);
    EXPECT_EQ(ws::focus(), b.GetHandle());

    ws::set_focus(nullptr);
    // Without a focused window there is no place to start from, and the call leaves the focus
    // empty.
    window.MoveFocusToNextTabStop();
    EXPECT_EQ(ws::focus(), nullptr);
}

} // namespace
