/*
 * Checks the free functions that move, size, style, order and tag native windows. The fixture
 * registers a plain class and builds a captioned top-level window with a bordered child inside it,
 * and the tests compare what the functions report with those known numbers or with the ws layer's
 * own answers. Placement on the virtual screen is pure arithmetic and is checked twice, once on
 * the session's default screen and once on a screen that reaches into negative coordinates.
 */
#include "gui/widgets/WindowFunctions.h"

#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/ui.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace Morvo;
using namespace Morvo::GUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Core::C2DVector;

namespace
{

intptr_t PlainProc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(w, code, p1, p2);
}

struct WindowFunctionsTest : testing::Test
{
    ws::test::Session session;
    ws::WindowId top = nullptr;
    ws::WindowId child = nullptr;

    void SetUp() override
    {
        ws::ClassDesc desc;
        desc.name = "plain";
        desc.proc = &PlainProc;
        ws::register_class(desc);
        top = Make(0, ws::styles::caption | ws::styles::visible, nullptr, 100, 50, 400, 300);
        // The border takes 1 on each side, so this 80 by 60 child has a client area of 78 by 58.
        // Expectations below rely on these numbers.
        child = Make(0, ws::styles::child | ws::styles::border | ws::styles::visible, top, 10, 20, 80, 60);
    }

    static ws::WindowId Make(uint32_t exStyle, uint32_t style, ws::WindowId parent, int x, int y, int w,
                             int h)
    {
        ws::CreateParams params;
        params.class_name = "plain";
        params.ex_style = exStyle;
        params.style = style;
        params.parent_or_owner = parent;
        params.x = x;
        params.y = y;
        params.w = w;
        params.h = h;
        return ws::create_window(params);
    }
};

TEST_F(WindowFunctionsTest, ChildMovesOnlyApplyToChildWindows)
{
    const C2DPoint topBefore = GetWindowScreenPosition(top);
    // The child functions must leave a top-level window where it is, whether the move is relative
    // or absolute; MoveWindowBy further down does move it.
    MoveChildWindowBy(top, C2DVector(5, 5));
    EXPECT_EQ(GetWindowScreenPosition(top), topBefore);
    MoveChildWindowTo(top, C2DPoint(0, 0));
    EXPECT_EQ(GetWindowScreenPosition(top), topBefore);
    MoveWindowBy(top, C2DVector(5, -7));
    EXPECT_EQ(GetWindowScreenPosition(top), C2DPoint(topBefore.x + 5, topBefore.y - 7));

    // Starting from 10,20 the offset 3,4 gives 13,24, and the size must survive the move.
    MoveChildWindowBy(child, C2DVector(3, 4));
    EXPECT_EQ(GetPositionInParentClient(child), C2DPoint(13, 24));
    EXPECT_EQ(GetWidgetOuterSize(child), C2DSize(80, 60));
    MoveChildWindowTo(child, C2DPoint(1, 2));
    EXPECT_EQ(GetPositionInParentClient(child), C2DPoint(1, 2));
}

TEST_F(WindowFunctionsTest, ClientSizeOfAChildIsOuterAndOfATopLevelWindowGetsItsFrame)
{
    // For a child the requested size becomes the outer size, so 50 by 40 leaves 48 by 38 inside
    // the border.
    SetWindowClientSize(child, C2DSize(50, 40));
    EXPECT_EQ(GetWindowOuterSize(child), C2DSize(50, 40));
    EXPECT_EQ(GetWidgetOuterSize(child), C2DSize(50, 40));
    EXPECT_EQ(GetClientSizeOf(child), C2DSize(48, 38)); // border 1

    SetWindowClientSize(top, C2DSize(200, 100));
    EXPECT_EQ(GetClientSizeOf(top), C2DSize(200, 100));
    // For a top-level window this gives the client size, while GetWindowOuterSize below includes
    // the frame.
    EXPECT_EQ(GetWidgetOuterSize(top), C2DSize(200, 100));
    // The frame grows outwards from the client rectangle, so its left and top can be negative and
    // the size has to come from the differences.
    const ws::Rect frame = ws::frame_for_client(ws::Rect{0, 0, 200, 100}, ws::style(top), 0, false);
    EXPECT_EQ(GetWindowOuterSize(top), C2DSize(frame.right - frame.left, frame.bottom - frame.top));
    SetWindowOuterSize(top, C2DSize(300, 200));
    EXPECT_EQ(GetWindowOuterSize(top), C2DSize(300, 200));
}

// The menu bar sits between the caption and the client area.
TEST_F(WindowFunctionsTest, ClientSizeOfAWindowWithAMenuBarCountsTheBar)
{
    const ws::MenuId menu = ws::create_menu(false);
    ASSERT_TRUE(ws::set_window_menu(top, menu));
    // If the height of the bar were not added to the frame, the client area would come out lower
    // than the 100 asked for.
    SetWindowClientSize(top, C2DSize(200, 100));
    EXPECT_EQ(GetClientSizeOf(top), C2DSize(200, 100));
    // The menu is detached before it is destroyed, so the window does not keep a dead handle.
    ws::set_window_menu(top, nullptr);
    ws::destroy_menu(menu);
}

TEST_F(WindowFunctionsTest, ClientAreasAndPositions)
{
    // Measured from the child's own outer corner: the area starts at 1,1, just inside the border.
    // The same function reports 0,0 for a top-level window.
    EXPECT_EQ(GetWidgetClientArea(child), C2DRectangle(1, 1, 78, 58));
    EXPECT_EQ(GetWidgetClientArea(top).x, 0);
    EXPECT_EQ(GetWidgetClientArea(top).y, 0);
    const C2DRectangle area = GetWindowClientArea(top);
    EXPECT_GT(area.y, 0); // below the caption
    EXPECT_EQ(GetWidgetClientArea(nullptr), C2DRectangle());
    EXPECT_EQ(GetChildWindowPosition(top), C2DPoint());
    // Measured from the parent's outer corner, so the 10,20 inside the client area is shifted by
    // the parent's frame and caption.
    EXPECT_EQ(GetChildWindowPosition(child), C2DPoint(area.x + 10, area.y + 20));
    EXPECT_EQ(GetParentIfChild(child), top);
    EXPECT_EQ(GetParentIfChild(top), nullptr);
    const ws::WindowId grandChild = Make(0, ws::styles::child, child, 0, 0, 5, 5);
    // The search climbs past the direct parent, which is itself a child, up to the window that has
    // none.
    EXPECT_EQ(GetTopLevelAncestor(grandChild), top);
    EXPECT_EQ(GetTopLevelAncestor(nullptr), nullptr);
    const C2DPoint screen = ClientToScreenPoint(child, C2DPoint(2, 3));
    EXPECT_EQ(ScreenToClientPoint(child, screen), C2DPoint(2, 3));
}

TEST_F(WindowFunctionsTest, KeepRectOnVirtualScreen)
{
    // A rectangle may leave the screen by at most half its size, and that half is capped at half
    // the screen. On 1920 by 1080 a width of 400 allows x from -200 to 1720, so -1000 becomes -200
    // and 1900 becomes 1720. A width of 5000 counts as 1920, which allows -960 to 960. Height
    // works the same way: 100 allows y from -50 to 1030.
    const struct
    {
        C2DRectangle rect;
        C2DPoint expected;
    } cases[] = {
        {{-1000, 10, 400, 100}, {-200, 10}},      {{100, 200, 400, 100}, {100, 200}},
        {{1900, 10, 400, 100}, {1720, 10}}, // right edge
        {{10, 2000, 400, 100}, {10, 1030}}, // bottom edge
        {{-5000, 0, 5000, 100}, {-960, 0}}, // wider than the screen
        {{5000, -5000, 5000, 3000}, {960, -540}},
        // Rectangles no caller clamped: the sums pass the int range.
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {960, 540}},
        {{INT_MIN, INT_MIN, 100, 100}, {-50, -50}},
        {{INT_MIN, INT_MAX, INT_MAX, 100}, {-960, 1030}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepRectOnVirtualScreen(c.rect), c.expected) << c.rect.x << "," << c.rect.y;
}

TEST_F(WindowFunctionsTest, StylesAndLayeredAlpha)
{
    EXPECT_TRUE(IsChildWindow(child));
    EXPECT_FALSE(IsChildWindow(top));
    EXPECT_FALSE(IsTabStopWindow(child));
    SetWindowStyleBits(child, ws::styles::tab_stop, true);
    EXPECT_TRUE(IsTabStopWindow(child));
    // One matching bit is enough: the child has the tab stop bit but was not made with popup.
    EXPECT_TRUE(HasWindowStyleBits(child, ws::styles::tab_stop | ws::styles::popup));
    SetWindowStyleBits(child, ws::styles::tab_stop, false);
    EXPECT_FALSE(IsTabStopWindow(child));

    EXPECT_TRUE(IsWindowOpaque(top));
    // The alpha is cut, not rounded: 0.999 * 255 is 254.745 and gives 254. Rounding would give 255
    // for a window that is not fully opaque.
    SetLayeredAlpha(top, 0.999);
    EXPECT_FALSE(IsWindowOpaque(top));
    EXPECT_EQ(ws::alpha(top), std::optional<uint8_t>(254));
    SetLayeredAlpha(top, 1.0);
    EXPECT_TRUE(IsWindowOpaque(top));
    // A negative opacity is clamped to 0 and does not wrap round in the byte.
    SetLayeredAlpha(top, -1.0);
    EXPECT_EQ(ws::alpha(top), std::optional<uint8_t>(0));
    // The child's answer does not depend on its top-level window, whose alpha is 0 at this point.
    EXPECT_TRUE(IsChildWindowOpaque(child));
}

TEST_F(WindowFunctionsTest, VisibilityFocusTextAndHitTest)
{
    ShowNativeWindow(child, 0x100); // low byte 0 hides
    EXPECT_FALSE(IsNativeWindowVisible(child));
    ShowNativeWindow(child, 5);
    EXPECT_TRUE(IsNativeWindowVisible(child));
    EnableNativeWindow(child, false);
    EXPECT_FALSE(ws::is_enabled(child));
    EnableNativeWindow(child, true);
    SetNativeFocus(child);
    EXPECT_TRUE(HasNativeFocus(child));
    EXPECT_FALSE(HasNativeFocus(nullptr));
    SetNativeWindowText(top, "Title");
    EXPECT_STREQ(GetNativeWindowText(top).GetString(), "Title");
    // A null window gives an empty string, so callers can use the result without a check.
    EXPECT_STREQ(GetNativeWindowText(nullptr).GetString(), "");
    // The hit test takes screen coordinates, hence the conversion of the client point.
    const C2DPoint inside = ClientToScreenPoint(child, C2DPoint(5, 5));
    EXPECT_TRUE(HitTestNative(child, inside));
}

TEST_F(WindowFunctionsTest, ZOrderAmongSiblings)
{
    const ws::WindowId second = Make(0, ws::styles::child, top, 0, 0, 5, 5); // below child
    EXPECT_EQ(ws::relative(top, ws::Rel::first_child), child);
    BringWindowToTop(second);
    EXPECT_EQ(ws::relative(top, ws::Rel::first_child), second);
    // Puts the first argument in front of the second, which had just been raised to the top.
    PlaceWindowBefore(child, second);
    EXPECT_EQ(ws::relative(top, ws::Rel::first_child), child);
    const ws::WindowId other = Make(0, ws::styles::child, second, 0, 0, 5, 5);
    SetChildWindowParent(other, child);
    EXPECT_EQ(ws::parent(other), child);
    // A null handle is accepted and does nothing.
    DestroyNativeWindow(nullptr);
    DestroyNativeWindow(other);
    EXPECT_FALSE(ws::is_window(other));
}

TEST_F(WindowFunctionsTest, PropertiesHoldTheObjectUntilRemovedOrDestroyed)
{
    int widget = 0;
    int window = 0;
    const char* name = GetWidgetPropertyName().GetString();
    EXPECT_EQ(&GetWidgetPropertyName(), &GetWidgetPropertyName()); // built once
    EXPECT_TRUE(std::strncmp(name, "0x", 2) == 0);
    const size_t length = std::strlen(name);
    // Guards the pointer arithmetic below: with a name shorter than the suffix, the start of the
    // comparison would lie before the string.
    ASSERT_GT(length, std::strlen("::_CWidgetBase::Ptr_"));
    EXPECT_STREQ(name + length - std::strlen("::_CWidgetBase::Ptr_"), "::_CWidgetBase::Ptr_");
    const char* windowName = GetWindowPropertyName().GetString();
    EXPECT_STREQ(windowName + std::strlen(windowName) - std::strlen("::_CWindowBase::Ptr_"),
                 "::_CWindowBase::Ptr_");

    // The properties hold plain addresses, so two local integers serve as objects here; nothing
    // reads through them.
    SetWidgetProperty(child, &widget);
    SetWindowObjectProperty(top, &window);
    EXPECT_EQ(GetWidgetFromProperty(child), &widget);
    EXPECT_EQ(GetWindowObjectFromProperty(top), &window);
    // Widget and window objects are stored under different names, so the window object set on top
    // is not found as a widget.
    EXPECT_EQ(GetWidgetFromProperty(top), nullptr);
    // Storing null removes the entry.
    SetWindowObjectProperty(top, nullptr);
    EXPECT_EQ(GetWindowObjectFromProperty(top), nullptr);
    // The property goes with its window, and a lookup through the dead handle gives null, not the
    // old address.
    ws::destroy_window(child);
    EXPECT_EQ(GetWidgetFromProperty(child), nullptr);
    EXPECT_EQ(GetWidgetFromProperty(nullptr), nullptr);
}

} // namespace

namespace
{

TEST(KeepRectOnVirtualScreenTest, FollowsAVirtualScreenLeftOfThePrimary)
{
    ws::test::Options options;
    // The virtual screen now runs from -1920 to 1920 and from -100 to 1080, so the limits must be
    // taken from its edges and not from 0,0. A width of 400 gives -1920 - 200 = -2120 on the left,
    // and a height of 100 gives -100 - 50 = -150 at the top.
    options.screen = ws::Rect{-1920, -100, 1920, 1080};
    ws::test::Session session(options);
    EXPECT_EQ(KeepRectOnVirtualScreen(C2DRectangle(-3000, 0, 400, 100)), C2DPoint(-2120, 0));
    EXPECT_EQ(KeepRectOnVirtualScreen(C2DRectangle(1800, -400, 400, 100)), C2DPoint(1720, -150));
}

} // namespace
