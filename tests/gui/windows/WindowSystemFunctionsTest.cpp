/*
 * Calls the free functions that take a window handle or a toolkit object and checks where they end
 * up. With a toolkit object behind the handle, the call has to pass through that object, which a
 * counted change event proves; with any other window it acts on the window itself. Further tests
 * cover centring, the active popup, the cursor and the owner that file and folder dialogs get.
 */
#include "WindowTestSupport.h"

#include "gui/dialogs/CFileDialog.h"
#include "gui/dialogs/CFolderSelectDialog.h"
#include "gui/windows/WindowSystemFunctions.h"

#include "ws/cursor.h"
#include "ws/gdi.h"

using namespace Morvo::GUI;
using GUITest::Counter;
using GUITest::TestWindow;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DSize;

namespace
{

struct WindowSystem : testing::Test
{
    ws::test::Session session;
    // 300 by 200 pixels at (10, 20); the centring test calculates with these numbers. Created
    // after session, which is declared before it.
    ws::WindowId host = ws::test::make_host_window(ws::Rect{10, 20, 310, 220});

    // Makes a window that no toolkit object stands behind, to reach the plain path of the
    // functions.
    ws::WindowId MakeForeign(uint32_t style, ws::WindowId parent)
    {
        ws::CreateParams params;
        params.class_name = "Static";
        params.style = style | ws::styles::visible;
        params.w = 20;
        params.h = 20;
        params.parent_or_owner = parent;
        return ws::create_window(params);
    }
};

TEST_F(WindowSystem, ObjectFunctionsReachToolkitWidgetsElseTheWindow)
{
    CCustomWidget widget;
    ASSERT_TRUE(widget.Create(host));
    Counter visible;
    widget.GetVisibleChangedEvent().AddListener(visible.command);
    // Hiding the native window directly would leave the count at 0.
    SetObjectVisible(widget.GetHandle(), false);
    EXPECT_EQ(visible.count, 1);
    EXPECT_FALSE(widget.IsVisible());

    const ws::WindowId foreign = MakeForeign(ws::styles::child, host);
    ASSERT_NE(foreign, nullptr);
    SetObjectVisible(foreign, false);
    EXPECT_FALSE(ws::is_visible(foreign));

    // A foreign parent takes the plain path; a top-level child is left.
    SetObjectParent(widget.GetHandle(), foreign);
    EXPECT_EQ(ws::parent(widget.GetHandle()), foreign);
    const ws::WindowId popup = MakeForeign(ws::styles::popup, nullptr);
    SetObjectParent(popup, host);
    EXPECT_EQ(ws::parent(popup), nullptr);

    EXPECT_TRUE(IsObjectOpaque(foreign));
    // The two questions part here: for a layered window without a toolkit object the general
    // function still says opaque, the window function does not.
    SetWindowExStyleBits(popup, ws::ex_styles::layered, true);
    EXPECT_TRUE(IsObjectOpaque(popup));
    EXPECT_FALSE(IsWindowObjectOpaque(popup));
}

TEST_F(WindowSystem, WindowFunctionsReachTheWindowObject)
{
    TestWindow window;
    window.SetTitle("Owned");
    ASSERT_TRUE(window.CreateNativeWindow(host));
    Counter opacity;
    window.GetOpacityChangedEvent().AddListener(opacity.command);
    // Opacity 0.5 must raise the event once and make the window count as not opaque.
    SetWindowObjectOpacity(window.GetHandle(), 0.5);
    EXPECT_EQ(opacity.count, 1);
    EXPECT_FALSE(IsWindowObjectOpaque(window.GetHandle()));
    EXPECT_EQ(GetWindowObjectOwner(window.GetHandle()), host);
    Morvo::Core::CCharString title;
    GetWindowObjectTitle(window.GetHandle(), title);
    EXPECT_STREQ(title.GetString(), "Owned");
    SetWindowObjectPosition(window.GetHandle(), C2DPoint(5, 6));
    EXPECT_EQ(window.GetPosition(), C2DPoint(5, 6));
    EXPECT_EQ(GetObjectTopLevelAncestor(window), window.GetHandle());
    // Without a native window there is no ancestor to return, so the answer is null.
    TestWindow uncreated;
    EXPECT_EQ(GetObjectTopLevelAncestor(uncreated), nullptr);
}

TEST_F(WindowSystem, CenterWindowStaysOnScreen)
{
    TestWindow wide;
    wide.SetSize(C2DSize(500, 100));
    ASSERT_TRUE(wide.CreateNativeWindow(host));
    // Vertically the window fits: 20 + (200 - 100) / 2 = 70. Only x is negative and raised to 0.
    CenterWindow(wide);
    // Owner at x 10, 300 wide: 10 + (300 - 500) / 2 is negative.
    EXPECT_EQ(wide.GetPosition(), C2DPoint(0, 70));

    TestWindow narrow;
    narrow.SetSize(C2DSize(100, 50));
    // Without an owner the screen is the area to centre in.
    ASSERT_TRUE(narrow.CreateNativeWindow(nullptr));
    CenterWindow(narrow);
    EXPECT_EQ(narrow.GetPosition(), C2DPoint((ws::metric(ws::Metric::cx_screen) - 100) / 2,
                                             (ws::metric(ws::Metric::cy_screen) - 50) / 2));

    // Before creation the default size counts as nothing.
    TestWindow uncreated;
    // With a size of nothing, the top left corner itself lands in the middle of the screen.
    CenterWindow(uncreated);
    const C2DPoint at = uncreated.GetPosition();
    EXPECT_EQ(at, C2DPoint(ws::metric(ws::Metric::cx_screen) / 2, ws::metric(ws::Metric::cy_screen) / 2));
}

TEST_F(WindowSystem, ActivePopupAndCursor)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(host));
    ws::activate(window.GetHandle());
    EXPECT_EQ(GetActivePopup(), window.GetHandle());
    EXPECT_EQ(GetCurrentCursor(), ws::cursor());
}

TEST_F(WindowSystem, DialogsAreOwnedByTheOwnerObjectsWindow)
{
    TestWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(host));
    char* path = nullptr;
    // Cancelled at once, since only the recorded request matters.
    session.responder().expect_folder().cancel();
    EXPECT_FALSE(Dialogs::CFolderSelectDialog().Show(&window, path));
    session.responder().expect_file_open().cancel();
    Dialogs::CFileOpenDialog open;
    // The cast picks the overload that takes an object instead of a window handle.
    EXPECT_FALSE(open.Run(static_cast<const IObject*>(&window), path));
    ASSERT_EQ(session.responder().folder_requests().size(), 1u);
    // The expected owner is host, the owner of the window passed in, and not that window's own
    // handle.
    EXPECT_EQ(session.responder().folder_requests()[0].request.owner, host);
    ASSERT_EQ(session.responder().file_requests().size(), 1u);
    EXPECT_EQ(session.responder().file_requests()[0].record.owner, host);
}

} // namespace
