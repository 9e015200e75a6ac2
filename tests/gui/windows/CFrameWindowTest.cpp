/*
 * Checks the styles and window classes that frame, generic and isolation windows are created with,
 * and how a window's default button follows the focus. The buttons keep a history of the looks
 * they were given, so the second test can verify the order of the changes as well as the final
 * state.
 */
#include "WindowTestSupport.h"

#include "gui/windows/CDefaultButtonManager.h"
#include "gui/windows/CFrameWindow.h"

#include "ws/dialog.h"

using namespace Morvo::GUI;
using GUITest::TestButton;

namespace
{

struct FrameWindows : testing::Test
{
    ws::test::Session session;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
};

TEST_F(FrameWindows, FrameGenericAndIsolationStyles)
{
    // Compares the upper sixteen bits of the style and leaves out visible, which is not what this
    // test is about.
    const uint32_t known = 0xFFFF0000u & ~ws::styles::visible;
    CFrameWindow frame;
    ASSERT_TRUE(frame.CreateNativeWindow(host));
    EXPECT_EQ(ws::style(frame.GetHandle()) & known, 0x02CF0000u);
    EXPECT_EQ(ws::ex_style(frame.GetHandle()) & 0x80u, 0u);

    CGenericWindow generic;
    ASSERT_TRUE(generic.CreateNativeWindow(host));
    EXPECT_EQ(ws::style(generic.GetHandle()) & known, 0x82800000u);
    EXPECT_EQ(ws::class_name(generic.GetHandle()), CWindow::GenericClassName(false));

    CIsolationWidget isolation;
    ASSERT_TRUE(isolation.Create(host));
    // Both bits are masked but child alone is expected: an isolation widget must not clip its
    // children.
    EXPECT_EQ(ws::style(isolation.GetHandle()) & (ws::styles::child | ws::styles::clip_children),
              ws::styles::child);
    EXPECT_EQ(ws::class_name(isolation.GetHandle()), CWidget::ChildClassName(false));
}

TEST_F(FrameWindows, DefaultButtonsFollowTheFocus)
{
    // Declared outside the block so that the buttons outlive the window and can still take the
    // focus after its end.
    TestButton first, second;
    {
        CFrameWindow window;
        ASSERT_TRUE(window.CreateNativeWindow(host));
        ASSERT_TRUE(first.Create(window.GetContent()));
        ASSERT_TRUE(second.Create(window.GetContent()));
        CDefaultButtonManager& buttons = window.GetDefaultButtonManager();
        buttons.AddButton(first);
        // Setting a default also registers the button; second was never passed to AddButton.
        buttons.SetDefaultButton(&second);
        EXPECT_TRUE(buttons.IsRegistered(second));
        EXPECT_EQ(second.looks, std::vector<bool>{true});

        // The focus on a registered button makes it the default: second loses the look first had
        // lacked, so its history becomes true, false.
        first.SetFocus(true);
        EXPECT_EQ(buttons.GetDefaultButton(), &first);
        EXPECT_EQ(second.looks, (std::vector<bool>{true, false}));
        EXPECT_EQ(first.looks, std::vector<bool>{true});

        // The same button again takes the look off and gives it back.
        buttons.SetDefaultButton(&first);
        EXPECT_EQ(first.looks, (std::vector<bool>{true, false, true}));
        // Null keeps the look; removal keeps the stored default.
        buttons.SetDefaultButton(nullptr);
        EXPECT_EQ(first.looks.size(), 3u);
        buttons.SetDefaultButton(&first);
        buttons.RemoveButton(first);
        EXPECT_FALSE(buttons.IsRegistered(first));
        EXPECT_EQ(buttons.GetDefaultButton(), &first);
        // The stored default is a button that is no longer registered, and the focus on a
        // registered one still replaces it.
        second.SetFocus(true);
        EXPECT_EQ(buttons.GetDefaultButton(), &second);
        // The window's end unregisters what is left.
    }
    // The count must stay the same from here, since a button that still reported its focus would
    // be calling into a manager that no longer exists.
    const size_t looks = second.looks.size();
    second.SetFocus(true);
    EXPECT_EQ(second.looks.size(), looks);
}

} // namespace
