/*
 * Checks how WINDOW and WIDGET elements in skin text become real windows and light widgets. The
 * fixture builds a light widget tree inside a native host window, gives it to the skin handler as
 * the default parent, and each test then reads a skin body through Load. A PROBE element inside a
 * WINDOW adds the enclosing window to a shared list, so tests pair windows with markup by
 * position. The tests then drive the windows through captured parameters such as w.visible or
 * through native calls, and check that both sides agree.
 */
#include "ElementsTestSupport.h"

#include "graphics/2d/C2DEmptyGraphics.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "gui/windows/CFrameWindow.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

#include "ws/window.h"

namespace ElementsTest
{

namespace
{

using Morvo::GUI::CGenericWindow;
using Morvo::GUI::IObject;

// A skin whose defaults put widgets in a light tree hosted by a real
// window; PROBE records the window that holds it.
struct WindowFixture : ElementsFixture
{
    // Built from the bottom up: the adapter needs root, Create needs host, and the handler's
    // default state needs both root and adapter. The defaults are set before any Load, so that
    // top-level elements find a parent.
    WindowFixture()
    {
        root = new Morvo::GUI::LightWidgets::CGraphicsLightWidget(
            new Morvo::Graphics::C2DEmptyGraphics(true, true), true);
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(root, true);
        EXPECT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        CSkinUIElementsHandler::CHandlerState state;
        state.parent.host = root;
        state.parent.widget = adapter.get();
        skin.handler->SetDefaultSettings(state);
        skin.Define("PROBE",
                    [this](const IConstNamedAttributes&)
                    {
                        // The cast gives null when the current parent has no window of this kind.
                        // The null is still stored, so list positions keep matching the order of
                        // the PROBE elements.
                        windows.push_back(
                            dynamic_cast<CGenericWindow*>(skin.handler->GetCurrentParent().window));
                        return true;
                    });
    }
    ~WindowFixture() override
    {
        // The model's objects go first and the handler next, while adapter and root are still
        // alive; the members are destroyed only after this body.
        skin.data.Clear();
        skin.handler.reset();
    }

    // Refers to `names` in a pre-parse, then reads the skin.
    bool Load(const std::string& body, const Texts& names = {})
    {
        // The name "w.modal" becomes one PARAM_TEXT element with that param_id. Only the second
        // parse decides the return value; a failed first parse is recorded as a test failure but
        // does not stop the load.
        std::string refs;
        for (const std::string& name : names)
            refs += "<PARAM_TEXT param_id=\"" + name + "\"/>";
        EXPECT_TRUE(skin.Parse("<SKIN>" + refs + "</SKIN>", true));
        return skin.Parse("<SKIN>" + body + "</SKIN>");
    }
    Morvo::DataModel::ICaptureParam* Param(const char* name)
    {
        return skin.data.GetSkinModel().GetObjects().GetParam(name, false);
    }

    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
    Morvo::GUI::LightWidgets::CGraphicsLightWidget* root = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    // Declared after adapter and therefore destroyed before it; moving it changes the teardown
    // order.
    SkinHarness skin;
    std::vector<CGenericWindow*> windows;
};

} // namespace

TEST_F(WindowFixture, StyleWordsSetTheirBitsOnlyForTheirWord)
{
    // Each row pairs attributes with the whole flag word. The default is 0x37; enable_close clears
    // 0x01, minimize and maximize together clear 0x06 (0x37 to 0x31), borderless adds 0x08,
    // floating and resize together add 0xC0, and system menu and title bar together clear 0x30.
    // The rows with False, no, yes and TRUE stay at 0x37, because only the exact lowercase word
    // counts.
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"", 0x37},
        {"enable_close=\"false\"", 0x36},
        {"enable_minimize=\"False\" enable_maximize=\"no\"", 0x37},
        {"enable_minimize=\"false\" enable_maximize=\"false\"", 0x31},
        {"borderless=\"true\"", 0x3F},
        {"borderless=\"yes\" floating=\"TRUE\"", 0x37},
        {"floating=\"true\" enable_resize=\"true\"", 0xF7},
        {"enable_sys_menu=\"false\" enable_titlebar=\"false\"", 0x07},
    };
    std::string body;
    for (const auto& [words, flags] : cases)
        body += "<WINDOW visible=\"false\" " + words + "><PROBE/></WINDOW>";
    ASSERT_TRUE(Load(body));
    // Each window holds one PROBE, so equal sizes allow comparison by index; a mismatch stops the
    // test before the loop could read past the end.
    ASSERT_EQ(windows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        ASSERT_NE(windows[i], nullptr);
        EXPECT_EQ(windows[i]->GetFlags(), cases[i].second) << cases[i].first;
        EXPECT_EQ(windows[i]->GetHandle(), nullptr) << "a hidden window waits for its first showing";
    }
}

TEST_F(WindowFixture, GivenPositionIsKeptAndTheOtherAxisCentredOnFirstShow)
{
    ASSERT_TRUE(Load("<WINDOW h_position=\"10\" width=\"60\" height=\"40\"><PROBE/></WINDOW>"));
    CGenericWindow* window = windows.at(0);
    ASSERT_NE(window->GetHandle(), nullptr);
    EXPECT_TRUE(window->IsVisible());
    const ws::WindowId owner = ws::owner(window->GetHandle());
    ASSERT_NE(owner, nullptr);
    const ws::Rect ownerRect = ws::window_rect(owner);
    const Morvo::Core::C2DSize size = window->GetSize();
    // Centring is relative to the owner and never goes below 0, even when the window is taller
    // than its owner. With an owner at top 0 and 200 high, a height of 40 gives (200 - 40) / 2 =
    // 80.
    const int expectedY = std::max(0, ownerRect.top + ((ownerRect.bottom - ownerRect.top) - size.height) / 2);
    EXPECT_EQ(window->GetPosition().x, 10);
    EXPECT_EQ(window->GetPosition().y, expectedY);
}

TEST_F(WindowFixture, VisibleWindowOpensAfterTheBuildAndAnInnerOneWaitsForItsShowing)
{
    // The outer PROBE stands before the nested WINDOW, so windows[0] is the outer window and
    // windows[1] the inner one.
    ASSERT_TRUE(Load("<WINDOW id=\"outer\"><PROBE/><WINDOW id=\"inner\" visible=\"false\"><PROBE/></WINDOW>"
                     "</WINDOW>",
                     {"outer.visible", "inner.visible"}));
    ASSERT_EQ(windows.size(), 2U);
    CGenericWindow* outer = windows[0];
    CGenericWindow* inner = windows[1];
    ASSERT_NE(outer->GetHandle(), nullptr);
    EXPECT_TRUE(ws::is_visible(outer->GetHandle()));
    EXPECT_EQ(inner->GetHandle(), nullptr);
    EXPECT_EQ(Param("inner.visible")->GetValue(), 0.0);

    // Writing the parameter creates the native handle at once, which is why the handle is checked
    // before the pump and the visibility after it.
    Param("inner.visible")->SetValue(1);
    ASSERT_NE(inner->GetHandle(), nullptr);
    session.pump(); // the native window is shown through the window's invoker
    EXPECT_TRUE(ws::is_visible(inner->GetHandle()));
    EXPECT_NE(inner->GetContent(), nullptr) << "the content widget opened with the window";

    // A native close travels back into the parameter, which drops to 0. Because the handle is
    // kept, writing 1 afterwards only has to show the window again.
    ws::test::close(outer->GetHandle());
    EXPECT_FALSE(outer->IsVisible());
    EXPECT_NE(outer->GetHandle(), nullptr) << "closing hides, the window stays";
    EXPECT_EQ(Param("outer.visible")->GetValue(), 0.0);
    Param("outer.visible")->SetValue(1);
    session.pump();
    EXPECT_TRUE(ws::is_visible(outer->GetHandle()));
}

TEST_F(WindowFixture, ModalTakesEffectOnlyWhileShown)
{
    ASSERT_TRUE(Load("<WINDOW id=\"w\" visible=\"false\"><PROBE/></WINDOW>", {"w.modal", "w.visible"}));
    Morvo::DataModel::ICaptureParam* modal = Param("w.modal");
    Morvo::DataModel::ICaptureParam* visible = Param("w.visible");
    ASSERT_TRUE(modal && visible);
    // The value is stored while the window is hidden, but the host stays enabled. Showing the
    // window disables its owner, and hiding must enable it again or the owner would stay blocked.
    modal->SetValue(1);
    EXPECT_EQ(modal->GetValue(), 1.0);
    EXPECT_TRUE(ws::is_enabled(host));
    visible->SetValue(1);
    const ws::WindowId owner = ws::owner(windows.at(0)->GetHandle());
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(ws::is_enabled(owner));
    visible->SetValue(0);
    EXPECT_TRUE(ws::is_enabled(owner));
}

TEST_F(WindowFixture, WindowPropertiesAndContentPropertiesLiveApart)
{
    // The dotted name selects the target: w.opacity belongs to the window and w.content.opacity to
    // its content. The text "50%" reads as 0.5.
    ASSERT_TRUE(Load("<WINDOW id=\"w\" title=\"Hello\" opacity=\"50%\" v_position=\"7\"><PROBE/></WINDOW>",
                     {"w.opacity", "w.content.opacity", "w.title", "w.h_position", "w.v_position"}));
    CGenericWindow* window = windows.at(0);
    Morvo::DataModel::ICaptureParam* opacity = Param("w.opacity");
    Morvo::DataModel::ICaptureParam* contentOpacity = Param("w.content.opacity");
    ASSERT_TRUE(opacity && contentOpacity);
    EXPECT_DOUBLE_EQ(opacity->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(contentOpacity->GetValue(), 1.0) << "the window's opacity is not the content's";
    // 0.25 differs from both earlier values, so a write that leaked into the window would show.
    contentOpacity->SetValue(0.25);
    EXPECT_DOUBLE_EQ(window->GetOpacity(), 0.5);

    Morvo::DataModel::ICaptureString* title =
        skin.data.GetSkinModel().GetObjects().GetString("w.title", false);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->GetValue(), "Hello");
    title->SetValue("Bye");
    EXPECT_STREQ(window->GetTitle().GetString(), "Bye");

    Morvo::DataModel::ICaptureParam* x = Param("w.h_position");
    ASSERT_TRUE(x && Param("w.v_position"));
    EXPECT_EQ(Param("w.v_position")->GetValue(), 7.0);
    // Moving one axis must keep the other: x becomes 33 while y stays at the 7 given in the skin.
    x->SetValue(33);
    EXPECT_EQ(window->GetPosition().x, 33);
    EXPECT_EQ(window->GetPosition().y, 7);
    EXPECT_EQ(x->GetInfo().GetMax(), 2147483647.0);
}

TEST_F(WindowFixture, WidgetIsFixedOnlyWhenBothSizesAreGiven)
{
    std::vector<Morvo::GUI::ILightWidget*> widgets;
    skin.Define("LAST",
                [&](const IConstNamedAttributes&)
                {
                    widgets.push_back(skin.handler->GetLastClosed().host);
                    return true;
                });
    // LAST stands directly after each WIDGET, so the list gets one entry per widget in skin order.
    ASSERT_TRUE(Load("<WIDGET width=\"30\" height=\"20\"/><LAST/><WIDGET width=\"30\"/><LAST/>"
                     "<WIDGET mouse_sensitive=\"true\" width=\"5\" height=\"5\"/><LAST/>"));
    ASSERT_EQ(widgets.size(), 3U);
    ASSERT_TRUE(widgets[0] && widgets[1] && widgets[2]);
    EXPECT_EQ(widgets[0]->GetContentGraphics()->GetSize(), Morvo::Core::C2DSize(30, 20));
    // A width alone does not fix the size, so the height stays 0.
    EXPECT_EQ(widgets[1]->GetContentGraphics()->GetSize().height, 0);
    EXPECT_FALSE(widgets[0]->IsMouseSensitive());
    EXPECT_TRUE(widgets[2]->IsMouseSensitive());
    // The point (1, 1) lies within both 5 by 5 and 30 by 20, so the different hit results come
    // from mouse_sensitive and not from the size.
    EXPECT_TRUE(widgets[2]->GetContentGraphics()->HitTest(Morvo::Core::C2DPoint(1, 1)));
    EXPECT_FALSE(widgets[0]->GetContentGraphics()->HitTest(Morvo::Core::C2DPoint(1, 1)));
}

} // namespace ElementsTest
