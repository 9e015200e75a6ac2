/*
 * Drives the application object through its accelerators, its main window and menu, and
 * RunApplication, which wraps the whole life of a client. Keys and close requests are queued first
 * and then handled by RunMessageLoop, which returns true once the main window has been destroyed.
 * A test that sets a main window therefore has to queue something that closes it before it enters
 * the loop. The application outlives the windows local to a test, so these are unset before they
 * go out of scope.
 */
#include "gui/windows/CApplication.h"
#include "gui/menus/CMenu.h"
#include "gui/windows/CFrameWindow.h"

#include "core/events/TCommand.h"

#include "ws/codes.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/ui.h"

#include <gtest/gtest.h>

using namespace Morvo::GUI;

namespace
{

struct Counter
{
    int count = 0;
    void Run() { ++count; }
    // Built with the address of its own object, so a Counter has to stay in place for as long as
    // the command is registered.
    Morvo::Core::TCommand<Counter> command{this, &Counter::Run};
};

struct Application : testing::Test
{
    ws::test::Session session;
    CApplication application;

    // Looks for a quit message but leaves it in the queue, so asking does not change what a later
    // loop sees.
    static bool QuitPending()
    {
        ws::Message message;
        return ws::peek(message, nullptr, ws::msg::quit, ws::msg::quit, ws::Take::keep);
    }
};

TEST_F(Application, AcceleratorsTakeIdsFromTheirSlots)
{
    EXPECT_EQ(CApplication::GetInstance(), &application);
    Counter save, open;
    // Ids count up from 16200. With two accelerators added, 16199 and 16202 are the nearest ids on
    // either side that must find nothing.
    EXPECT_EQ(application.AddAccelerator('s', &save.command), 16200);
    EXPECT_EQ(application.AddAccelerator('o', &open.command), 16201);
    EXPECT_FALSE(application.ExecuteAccelerator(16199));
    EXPECT_FALSE(application.ExecuteAccelerator(16202));
    // The freed id is not handed out again: the next accelerator added below gets 16202. Removing
    // the same id twice reports false the second time.
    EXPECT_TRUE(application.RemoveAccelerator(16200));
    EXPECT_FALSE(application.RemoveAccelerator(16200));
    EXPECT_FALSE(application.ExecuteAccelerator(16200));
    // A character above 127 is taken as it is.
    EXPECT_EQ(application.AddAccelerator(char(0xE9), &save.command), 16202);

    // Ctrl+O through the loop still runs its own command.
    EXPECT_FALSE(application.RunMessageLoop());
    CFrameWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(nullptr));
    // Without a main window the loop above returned false; from here on, the end of this window
    // ends it.
    application.SetMainWindow(&window);
    ws::activate(window.GetHandle());
    ws::input::key(ws::key::control, true);
    ws::input::key('O', true);
    ws::input::key('O', false);
    ws::input::key(ws::key::control, false);
    // Input comes after posted messages: the command ends the loop.
    struct Closer
    {
        CFrameWindow* window;
        void Run() { window->Destroy(); }
        Morvo::Core::TCommand<Closer> command{this, &Closer::Run};
    } closer{&window};
    // Registered in lower case although the key event carries 'Q'; Ctrl with the letter key is
    // what triggers it.
    application.AddAccelerator('q', &closer.command);
    ws::input::key(ws::key::control, true);
    ws::input::key('Q', true);
    ws::input::key('Q', false);
    ws::input::key(ws::key::control, false);
    // Ctrl+O is handled before Ctrl+Q, so open has run once by the time the closer destroys the
    // window.
    EXPECT_TRUE(application.RunMessageLoop());
    EXPECT_EQ(open.count, 1);
    EXPECT_EQ(save.count, 0);
    EXPECT_FALSE(window.IsCreated());
    application.SetMainWindow(nullptr);
}

TEST_F(Application, OnlyTheCurrentMainWindowQuits)
{
    CFrameWindow former, current;
    ASSERT_TRUE(former.CreateNativeWindow(nullptr));
    ASSERT_TRUE(current.CreateNativeWindow(nullptr));
    application.SetMainWindow(&former);
    application.SetMainWindow(&current);
    // The role passed to the other window with the second SetMainWindow, so the end of this one
    // must not post a quit.
    former.Destroy();
    EXPECT_FALSE(QuitPending());

    IMenu* menu = application.CreateMainMenu(nullptr, new CMenu("unused"), 1);
    // The name is fixed and does not come from the menu passed in.
    EXPECT_STREQ(menu->GetName(), "MainMenu");
    application.SetMainMenu(menu);
    EXPECT_EQ(ws::window_menu(current.GetHandle()), menu->GetHandle());
    ws::post(current.GetHandle(), ws::msg::sys_command, ws::sc::close, 0);
    EXPECT_TRUE(application.RunMessageLoop());
    EXPECT_FALSE(current.IsCreated());
    // Both are unset first, because the menu is deleted here and the window is a local of this
    // test.
    application.SetMainMenu(nullptr);
    application.SetMainWindow(nullptr);
    delete menu;
}

struct Client : IApplicationClient
{
    bool Init(IApplication& app) override
    {
        window.CreateNativeWindow(nullptr);
        app.SetMainWindow(&window);
        // Posted before the loop starts, so the loop finds the close request and ends by itself.
        ws::post(window.GetHandle(), ws::msg::sys_command, ws::sc::close, 0);
        return true;
    }
    int Exit() override { return 7; }
    CFrameWindow window;
};

TEST(RunApplication, RunsTheClientAndDestroysIt)
{
    ws::test::Session session;
    // Static, so that the lambda below can count without a capture.
    static int destroyed = 0;
    // A factory that gives no client ends the run with 0, and the null destroy function does no
    // harm. With a client, the result is what its Exit returns, here 7.
    EXPECT_EQ(RunApplication([]() -> IApplicationClient* { return nullptr; }, nullptr), 0);
    EXPECT_EQ(RunApplication([]() -> IApplicationClient* { return new Client; },
                             [](IApplicationClient* client)
                             {
                                 ++destroyed;
                                 delete client;
                             }),
              7);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(CApplication::GetInstance(), nullptr);
}

} // namespace
