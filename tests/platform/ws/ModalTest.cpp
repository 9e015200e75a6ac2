#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<uintptr_t>& commands()
{
    static std::vector<uintptr_t> log;
    return log;
}

bool& ends_on_command()
{
    static bool ends = true;
    return ends;
}

intptr_t modal_proc(ws::WindowId dlg, uint32_t code, uintptr_t p1, intptr_t)
{
    if (code == ws::msg::command)
    {
        commands().push_back(p1 & 0xFFFF);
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
        for (;;)
        {
            ws::Message m;
            if (ws::peek(m))
            {
                if (m.code == ws::msg::quit)
                    return true;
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
    session.responder().expect_dialog("Error").click(7);
    EXPECT_FALSE(Run());
    EXPECT_EQ(commands(), (std::vector<uintptr_t>{7}));
    EXPECT_FALSE(ws::is_window(dlg));
}

TEST_F(Modal, AButtonIsClickedByItsShownText)
{
    ends_on_command() = true;
    session.responder().expect_dialog("Error").click_text("No");
    EXPECT_FALSE(Run());
    EXPECT_EQ(commands(), (std::vector<uintptr_t>{7}));
}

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

TEST(ModalScript, AClickTextNamingNoControlFailsTheTestAndCloses)
{
    commands().clear();
    ends_on_command() = true;
    EXPECT_NONFATAL_FAILURE(ClickingATextNoControlShows(), "no control \"Cancel\"");
    EXPECT_EQ(commands(), (std::vector<uintptr_t>{2}));
}

TEST_F(Modal, UnscriptedDialogsGetEscapeThenCloseThenQuit)
{
    ends_on_command() = false;
    EXPECT_TRUE(Run());
    EXPECT_EQ(commands(), (std::vector<uintptr_t>{2, 2}));
    EXPECT_TRUE(ws::is_window(dlg));
}

} // namespace
