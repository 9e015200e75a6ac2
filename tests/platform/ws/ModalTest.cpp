/*
 * Runs dialogs, and one ordinary window with nested controls, through message loops while the
 * session's responder answers them, either from a script or by its defaults. The window exists
 * first, the script is added next, and only then does the loop run. Window procedures log each
 * command id in function-level statics that outlive a test, so tests clear them and compare the
 * log afterwards. Whether a command destroys the dialog is switched by ends_on_command(), which
 * decides if a loop ends with the window gone or needs quit.
 */
#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/dialog.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<uintptr_t>& commands()
{
    static std::vector<uintptr_t> log;
    return log;
}

// Whole first parameters of the commands (id and notification code).
std::vector<uintptr_t>& command_words()
{
    // The Modal constructor does not clear this log, so a test that reads it must clear it first.
    static std::vector<uintptr_t> log;
    return log;
}

// Keeps its value from one test to the next, so each test whose dialog uses modal_proc sets it
// before its loop runs.
bool& ends_on_command()
{
    static bool ends = true;
    return ends;
}

intptr_t modal_proc(ws::WindowId dlg, uint32_t code, uintptr_t p1, intptr_t)
{
    if (code == ws::msg::command)
    {
        // The low 16 bits are the control id; the notification code above them is dropped here and
        // kept in command_words().
        commands().push_back(p1 & 0xFFFF);
        command_words().push_back(p1);
        if (ends_on_command())
            ws::destroy_window(dlg);
        return 1;
    }
    return code == ws::msg::init_dialog ? 1 : 0;
}

ws::test::Options Quick()
{
    ws::test::Options o;
    o.idle_grace_ms = 10;
    return o;
}

struct Modal : testing::Test
{
    // Declared before the windows, so the session is set up before they are made and torn down
    // after the other members.
    ws::test::Session session{Quick()};
    ws::WindowId host = ws::test::make_host_window({0, 0, 400, 300});
    ws::WindowId dlg = nullptr;

    Modal()
    {
        commands().clear();
        ws::DialogTemplate t;
        t.style = ws::styles::popup | ws::styles::caption | ws::styles::visible;
        t.title = "Error";
        t.cx = 200;
        t.cy = 100;
        t.items.push_back({"", 0x80, "Yes", 6, ws::styles::visible | ws::styles::tab_stop, 0, 10, 70, 50, 14});
        t.items.push_back({"", 0x80, "&No", 7, ws::styles::visible | ws::styles::tab_stop, 0, 70, 70, 50, 14});
        dlg = ws::create_dialog(t, host, &modal_proc, 0);
    }

    // The toolkit's own loop: peek, else wait; answers whether quit ended it.
    bool Run()
    {
        // Pending messages go first, and the dialog is checked only once the queue is empty, so
        // messages left over after its destruction are still dispatched. Checking before the wait
        // keeps the loop from sleeping with no dialog left to answer.
        for (;;)
        {
            ws::Message m;
            if (ws::peek(m))
            {
                if (m.code == ws::msg::quit)
                    return true;
                // Once the dialog is gone its handle must not reach dialog_message, so the rest
                // takes the ordinary route.
                if (!ws::is_window(dlg) || !ws::dialog_message(dlg, m))
                {
                    ws::translate(m);
                    ws::dispatch(m);
                }
                continue;
            }
            if (!ws::is_window(dlg))
                return false;
            ws::wait();
        }
    }
};

TEST_F(Modal, AScriptedDialogIsAnsweredThroughItsProcedure)
{
    ends_on_command() = true;
    session.responder().expect_dialog("Error").owner(host).click(7);
    EXPECT_FALSE(Run());
    EXPECT_EQ(commands(), (std::vector<uintptr_t>{7}));
    EXPECT_FALSE(ws::is_window(dlg));
}

TEST_F(Modal, AScriptedChoiceIsConfirmedThenChanged)
{
    // The combo box reports its selection as commands; the dialog must survive them to be asked
    // for its state at the end.
    ends_on_command() = false;
    ws::CreateParams p;
    p.class_name = "ComboBox";
    p.style = ws::styles::child | ws::styles::visible;
    p.parent_or_owner = dlg;
    p.w = 80;
    p.h = 20;
    // For a child window the menu field carries the control id, here 31.
    p.menu = reinterpret_cast<ws::MenuId>(uintptr_t(31));
    ws::WindowId combo = ws::create_window(p);
    for (const char* item : {"Low", "Mid", "High"})
        ws::send(combo, ws::msg::cb_add_string, 0, reinterpret_cast<intptr_t>(item));
    command_words().clear();
    session.responder().expect_dialog("Error").choose(31, 2);
    Run(); // then unscripted: Escape and close each give 2, and quit ends it
    // At least two, because the default answers that follow the script log commands too.
    ASSERT_GE(command_words().size(), 2u);
    // Shift binds tighter than or: id 31 in the low word, the notification code in the high word.
    EXPECT_EQ(command_words()[0], 31u | ws::cbn::sel_end_ok << 16);
    EXPECT_EQ(command_words()[1], 31u | ws::cbn::sel_change << 16);
    EXPECT_EQ(ws::send(combo, ws::msg::cb_get_current, 0, 0).value, 2);
}

TEST_F(Modal, AButtonIsClickedByItsShownText)
{
    ends_on_command() = true;
    session.responder().expect_dialog("Error").click_text("No");
    EXPECT_FALSE(Run());
    EXPECT_EQ(commands(), (std::vector<uintptr_t>{7}));
}

// The loop has no exit on quit, so it ends only when a command destroys the dialog. The caller
// must therefore set ends_on_command() to true first.
void ClickingATextNoControlShows()
{
    ws::test::Session s(Quick());
    ws::WindowId host = ws::test::make_host_window({0, 0, 400, 300});
    ws::DialogTemplate t;
    t.style = ws::styles::popup | ws::styles::caption | ws::styles::visible;
    t.title = "Error";
    t.cx = 100;
    t.cy = 50;
    t.items.push_back({"", 0x80, "Ok", 1, ws::styles::visible, 0, 10, 20, 50, 14});
    ws::WindowId dlg = ws::create_dialog(t, host, &modal_proc, 0);
    s.responder().expect_dialog("Error").click_text("Cancel");
    ws::Message m;
    while (ws::is_window(dlg))
    {
        if (ws::peek(m))
            ws::dialog_message(dlg, m);
        else
            ws::wait();
    }
}

void ScriptForAnotherOwner()
{
    ws::test::Session s(Quick());
    ws::WindowId host = ws::test::make_host_window({0, 0, 400, 300});
    ws::WindowId other = ws::test::make_host_window({500, 0, 900, 300}, "other");
    ws::DialogTemplate t;
    t.style = ws::styles::popup | ws::styles::caption | ws::styles::visible;
    t.title = "Error";
    t.cx = 100;
    t.cy = 50;
    t.items.push_back({"", 0x80, "Ok", 1, ws::styles::visible, 0, 10, 20, 50, 14});
    ws::WindowId dlg = ws::create_dialog(t, host, &modal_proc, 0);
    // The title matches but the dialog belongs to host, so this script stays unused and is
    // reported when the macro's statement runs.
    s.responder().expect_dialog("Error").owner(other).click(1);
    ws::Message m;
    while (ws::is_window(dlg))
    {
        if (ws::peek(m))
            ws::dialog_message(dlg, m);
        else
            ws::wait();
    }
}

TEST(ModalScript, ADialogOfAnotherOwnerIsLeftToTheDefaults)
{
    commands().clear();
    ends_on_command() = true;
    EXPECT_NONFATAL_FAILURE(ScriptForAnotherOwner(), "never came");
    // 2 comes from the default answer; the scripted click would have logged 1.
    EXPECT_EQ(commands(), (std::vector<uintptr_t>{2}));
}

TEST(ModalScript, AClickTextNamingNoControlFailsTheTestAndCloses)
{
    commands().clear();
    ends_on_command() = true;
    EXPECT_NONFATAL_FAILURE(ClickingATextNoControlShows(), "no control \"Cancel\"");
    EXPECT_EQ(commands(), (std::vector<uintptr_t>{2}));
}

// A window of the toolkit's kind: its buttons sit in a pane that passes
// their commands up; the window ends on any.
intptr_t pane_proc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    // Buttons send their commands to the pane, their direct parent; without this step
    // settings_proc would not see them.
    if (code == ws::msg::command)
        return ws::send(ws::parent(w), code, p1, p2).value;
    return ws::default_proc(w, code, p1, p2);
}

intptr_t settings_proc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    if (code == ws::msg::command)
    {
        commands().push_back(p1 & 0xFFFF);
        ws::destroy_window(w);
        return 0;
    }
    return ws::default_proc(w, code, p1, p2);
}

TEST(ModalNesting, ControlsInPanesAreSeenAndClicked)
{
    ws::test::Session s(Quick());
    ws::WindowId host = ws::test::make_host_window({0, 0, 400, 300});
    for (const char* cls : {"settings", "pane"})
    {
        ws::ClassDesc desc;
        desc.name = cls;
        // Compared as std::string, since comparing two char pointers would compare addresses.
        desc.proc = std::string(cls) == "pane" ? &pane_proc : &settings_proc;
        ws::register_class(desc);
    }
    auto make = [](const char* cls, const char* title, uint32_t style, ws::WindowId up, ws::Rect r, uintptr_t id) {
        ws::CreateParams p;
        p.class_name = cls;
        p.title = title;
        p.style = style | ws::styles::visible;
        p.parent_or_owner = up;
        p.x = r.left;
        p.y = r.top;
        // Edges become a size: {100, 140, 180, 165} gives a button 80 wide and 25 high.
        p.w = r.right - r.left;
        p.h = r.bottom - r.top;
        p.menu = reinterpret_cast<ws::MenuId>(id);
        return ws::create_window(p);
    };
    // The classes are registered once above, while each round builds a fresh window, as the
    // previous one was destroyed by its command.
    for (bool by_text : {true, false})
    {
        commands().clear();
        ws::WindowId top = make("settings", "Settings", ws::styles::popup | ws::styles::caption, host,
                                {50, 50, 350, 250}, 0);
        ws::WindowId pane = make("pane", "", ws::styles::child, top, {10, 10, 290, 190}, 0);
        make("Static", "Ok", ws::styles::child, pane, {10, 10, 100, 30}, 0); // a label, not the button
        make("Button", "Cancel", ws::styles::child, pane, {100, 140, 180, 165}, 2);
        make("Button", "&Ok", ws::styles::child, pane, {190, 140, 270, 165}, 1);
        ws::activate(top);
        if (by_text)
            s.responder().expect_dialog("Settings").click_text("Ok");
        else
            s.responder().expect_dialog("Settings").click(2);
        ws::Message m;
        while (ws::is_window(top))
        {
            if (ws::peek(m))
            {
                ws::translate(m);
                ws::dispatch(m);
            }
            else
                ws::wait();
        }
        EXPECT_EQ(commands(), (std::vector<uintptr_t>{by_text ? 1u : 2u}));
    }
}

TEST_F(Modal, UnscriptedDialogsGetEscapeThenCloseThenQuit)
{
    ends_on_command() = false;
    EXPECT_TRUE(Run());
    // Escape and close each log a 2 that the dialog survives, so only quit can end Run(), which
    // then answers true.
    EXPECT_EQ(commands(), (std::vector<uintptr_t>{2, 2}));
    EXPECT_TRUE(ws::is_window(dlg));
}

} // namespace
