/*
 * Drives a CPluginEditorWindow with fake editors and checks the native window, title, client size,
 * owner and idle timer at each stage. SetEditor opens the editor inside the window's content; from
 * then on the editor's size event sets the client size and a timer calls its Idle. Destroy, the
 * close box, another SetEditor or the window's destructor ends that link, and the tests check that
 * the editor is closed and no longer heard.
 */
#include "EditorWindowTestSupport.h"

#include "dsp/descriptions/CFilterProductInfo.h"
#include "gui/widgets/IWidget.h"
#include "pluginhost/ui/CPluginEditorWindow.h"

#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <string>

namespace PluginHostUiTests
{
namespace
{

using Morvo::Audio::PluginHost::CPluginEditorWindow;
using Morvo::Core::C2DSize;

// Members are destroyed in reverse order, so the window goes first and the session, which
// everything else here runs in, goes last.
struct PluginEditorWindowTest : testing::Test
{
    // A null title string reads as empty, because a std::string must not be built from null.
    std::string Title() { return window.GetTitle().GetString() ? window.GetTitle().GetString() : ""; }

    ws::test::Session session;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{100, 100, 400, 300});
    Morvo::Audio::DSP::CFilterProductInfo info{"Maker", "Synth"};
    // The editors outlive the window that shows them.
    CFakeEditor editor{{300, 200}};
    CFakeEditor next{{120, 90}};
    CPluginEditorWindow window;
};

TEST_F(PluginEditorWindowTest, OpensTheEditorInItsContentFollowsItsSizeAndIdlesIt)
{
    std::string titleWhileOpening;
    // Sampled from inside Open, since the loading title has been replaced by the time SetEditor
    // returns.
    editor.whileOpening = [&]
    {
        titleWhileOpening = Title();
    };
    window.SetTitlePrefix("Host - ");

    ASSERT_TRUE(window.SetEditor(&editor, &info, host));
    EXPECT_TRUE(window.IsCreated());
    EXPECT_EQ(titleWhileOpening, "Loading...");
    EXPECT_EQ(Title(), "Host - Synth");
    EXPECT_EQ(editor.parent, window.GetContent()->GetHandle());
    EXPECT_EQ(ws::owner(window.GetHandle()), host);
    EXPECT_EQ(window.GetClientSize(), C2DSize(300, 200));

    editor.Resize({410, 250});
    EXPECT_EQ(window.GetClientSize(), C2DSize(410, 250));
    session.advance(160);
    EXPECT_GE(editor.idles, 3);

    // Sizes no window should take still leave a window.
    for (const C2DSize size : {C2DSize(0, 0), C2DSize(20000, 20000), C2DSize(200, 100)})
        editor.Resize(size);
    EXPECT_EQ(window.GetClientSize(), C2DSize(200, 100));

    window.Destroy();
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(editor.isOpen);
    EXPECT_EQ(window.GetIdleTimer(), nullptr);
    // Taken after Destroy, so a timer that survived would raise the count during the next 200.
    const int idles = editor.idles;
    session.advance(200);
    EXPECT_EQ(editor.idles, idles);
}

TEST_F(PluginEditorWindowTest, AnEditorThatDoesNotOpenLeavesNoNativeWindowAndNoTimer)
{
    editor.opensFine = false;
    EXPECT_FALSE(window.SetEditor(&editor, &info, host));
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(window.GetIdleTimer(), nullptr);
    EXPECT_EQ(editor.opens, 1);
    // Close is expected even though Open returned false; how often is left open.
    EXPECT_GE(editor.closes, 1);
    session.advance(200);
    EXPECT_EQ(editor.idles, 0);

    // The object stays usable for the next editor.
    EXPECT_TRUE(window.SetEditor(&next, nullptr, host));
    EXPECT_EQ(Title(), "Plug-In");
    // A null editor yields false, yet it still closes the editor shown before.
    EXPECT_FALSE(window.SetEditor(nullptr, &info, host));
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(next.isOpen);
}

TEST_F(PluginEditorWindowTest, ANewEditorReplacesTheOldOneInANewNativeWindow)
{
    CFakeEditor& first = editor;
    CFakeEditor& second = next;
    ASSERT_TRUE(window.SetEditor(&first, &info, host));
    ASSERT_TRUE(window.SetEditor(&second, &info, host));
    EXPECT_FALSE(first.isOpen);
    EXPECT_TRUE(second.isOpen);
    EXPECT_EQ(second.parent, window.GetContent()->GetHandle());
    EXPECT_EQ(window.GetClientSize(), C2DSize(120, 90));
    // The old editor's sizes no longer reach the window.
    first.Resize({500, 500});
    // A listener left on the first editor would have made this 500 x 500.
    EXPECT_EQ(window.GetClientSize(), C2DSize(120, 90));
}

TEST_F(PluginEditorWindowTest, ClosingWithTheCloseBoxClosesTheEditorAndStopsIdling)
{
    ASSERT_TRUE(window.SetEditor(&editor, &info, host));
    ws::test::close(window.GetHandle());
    session.pump();
    EXPECT_FALSE(window.IsCreated());
    EXPECT_FALSE(editor.isOpen);
    EXPECT_EQ(window.GetIdleTimer(), nullptr);
}

TEST_F(PluginEditorWindowTest, TheWindowGoingFirstClosesItsEditor)
{
    {
        CPluginEditorWindow scoped;
        ASSERT_TRUE(scoped.SetEditor(&editor, &info, host));
    }
    EXPECT_FALSE(editor.isOpen);
    // Fires the size event after the window has died; a listener still registered would be called
    // on a destroyed object.
    editor.Resize({10, 10});
}

} // namespace
} // namespace PluginHostUiTests
