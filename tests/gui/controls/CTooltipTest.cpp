/*
 * Checks tooltips on native widgets and on light widgets, which are drawn inside an adapter's
 * window and have none of their own. The tests read the state of the tooltip control directly,
 * after simulated hovering or after settings made before and after creation. Lifetime is the other
 * theme: fonts, tools and tooltips are destroyed in different orders, and none may reach for one
 * that has gone.
 */
#include "ControlTestSupport.h"

#include "../lightwidgets/LightWidgetTestSupport.h"

#include "gui/controls/CTooltip.h"

#include "graphics/resources/CFont.h"
#include "graphics/resources/CFontDescription.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/gdi.h"

#include <memory>

using namespace Morvo;
using namespace Morvo::GUI::Widgets;

namespace
{

struct Tooltips : GUITest::ControlFixture
{
    GUI::CCustomWidget tool;

    Tooltips()
    {
        tool.SetPosition(Core::C2DPoint(10, 10));
        tool.SetSize(Core::C2DSize(100, 60));
        EXPECT_TRUE(tool.Create(&parent));
    }
    ws::WindowId Tip(const CTooltipBase& tip) const { return tip.GetHandle(); }
    // The first pump delivers the move, which starts the delay. Advancing by 600 ms passes the
    // default delay of 500 ms, and the second pump lets the tooltip appear.
    void Hover(ws::WindowId window, int x = 20, int y = 20)
    {
        ws::test::Pointer(window).move_to(ws::Point{x, y});
        session.pump();
        session.advance(600);
        session.pump();
    }
};

TEST_F(Tooltips, NativeToolShowsFollowsTextAndHidesWhileAButtonIsDown)
{
    CTooltip tip;
    tip.SetText("first");
    ASSERT_TRUE(tip.Create(&tool));
    ws::TooltipState state = ws::test::tooltip(Tip(tip));
    EXPECT_EQ(ws::class_name(Tip(tip)), "tooltips_class32");
    EXPECT_EQ(ws::style(Tip(tip)) & 0xFFu, 3u);
    EXPECT_EQ(state.tools, 1u);
    EXPECT_EQ(state.max_width, 4096);
    EXPECT_FALSE(ws::is_visible(Tip(tip)));
    EXPECT_EQ(tip.GetToolWidget(), static_cast<GUI::IWidget*>(&tool));

    Hover(tool.GetHandle());
    state = ws::test::tooltip(Tip(tip));
    EXPECT_TRUE(state.shown);
    EXPECT_EQ(state.text, "first");
    tip.SetText("second");
    // The text is replaced while the tooltip is showing, with no new hover needed.
    EXPECT_EQ(ws::test::tooltip(Tip(tip)).text, "second");

    ws::test::Pointer(tool.GetHandle()).press();
    session.pump();
    EXPECT_FALSE(ws::test::tooltip(Tip(tip)).shown);
    ws::test::Pointer(tool.GetHandle()).release();
    session.pump();

    tip.SetShowOnClick(true);
    // A different point from the first hover, so the pointer really moves and the tooltip can come
    // up again.
    Hover(tool.GetHandle(), 30, 30);
    ASSERT_TRUE(ws::test::tooltip(Tip(tip)).shown);
    ws::test::Pointer(tool.GetHandle()).press();
    session.pump();
    EXPECT_TRUE(ws::test::tooltip(Tip(tip)).active);
    EXPECT_TRUE(ws::test::tooltip(Tip(tip)).shown);
    ws::test::Pointer(tool.GetHandle()).release();
    session.pump();
}

TEST_F(Tooltips, ColoursAndDelaysSetBeforeTheControlReachIt)
{
    CTooltip fresh;
    ASSERT_TRUE(fresh.Create(&tool));
    EXPECT_EQ(ws::test::tooltip(Tip(fresh)).back_color, ws::rgb(255, 255, 225));
    EXPECT_EQ(ws::test::tooltip(Tip(fresh)).text_color, ws::rgb(0, 0, 0));

    // A skin sets its tooltip up before the tooltip is opened.
    CTooltip tip(1);
    // These settings are made without a window, so the tooltip must keep them and pass them on in
    // Create. The text colour is not set and keeps its default.
    tip.SetBackgroundColor({1, 2, 3});
    tip.SetShowTime(2500);
    ASSERT_TRUE(tip.Create(&tool));
    // The constructor argument adds 0x40 to the 3 that a plain tooltip has.
    EXPECT_EQ(ws::style(Tip(tip)) & 0xFFu, 0x43u);
    ws::TooltipState state = ws::test::tooltip(Tip(tip));
    EXPECT_EQ(state.back_color, ws::rgb(1, 2, 3));
    EXPECT_EQ(state.text_color, ws::rgb(0, 0, 0));
    EXPECT_EQ(state.auto_pop_ms, 2500u);

    tip.SetTextColor({9, 8, 7});
    // The control receives the low 16 bits: 65536 + 300 arrives as 300, for the first delay and
    // the reshow delay alike.
    tip.SetDelay(65536 + 300);
    tip.SetShowTime(1234);
    state = ws::test::tooltip(Tip(tip));
    EXPECT_EQ(state.text_color, ws::rgb(9, 8, 7));
    EXPECT_EQ(state.initial_ms, 300u);
    EXPECT_EQ(state.reshow_ms, 300u);
    EXPECT_EQ(state.auto_pop_ms, 1234u);

    ws::test::MessageSpy spy(Tip(tip), {ws::ttm::set_delay_time});
    // In 16 bits -1 is 0xFFFF, which the control takes as a request for its default, 500 ms. The
    // setting goes out as two messages, the initial delay first.
    tip.SetDelay(-1);
    const std::vector<ws::Message> seen = spy.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].p1, ws::ttdt::initial);
    EXPECT_EQ(seen[0].p2, 0xFFFF);
    EXPECT_EQ(seen[1].p1, ws::ttdt::reshow);
    EXPECT_EQ(ws::test::tooltip(Tip(tip)).initial_ms, 500u);
}

TEST_F(Tooltips, FontIsSentOnlyAfterSetFont)
{
    CTooltip first;
    ASSERT_TRUE(first.Create(&tool));
    // With no font set, the control is sent none and reports 0, yet GetFont still has to return an
    // object.
    EXPECT_EQ(ws::send(Tip(first), ws::msg::get_font, 0, 0).value, 0);
    ASSERT_NE(first.GetFont(), nullptr);

    CTooltip second;
    second.SetFont(*first.GetFont());
    ASSERT_TRUE(second.Create(&tool));
    EXPECT_EQ(ws::send(Tip(second), ws::msg::get_font, 0, 0).value,
              reinterpret_cast<intptr_t>(second.GetFont()->GetHandle()));
}

TEST_F(Tooltips, ReadingTheControlsFontLeavesItsHandleAlone)
{
    Graphics::CFont source(Graphics::CFontDescription{});
    // From here the test owns the raw font handle and must delete it at the end.
    const ws::GdiId handle = source.DetachHandle();
    ASSERT_EQ(ws::gdi_kind(handle), ws::GdiKind::font);
    {
        CTooltip tip;
        ASSERT_TRUE(tip.Create(&tool));
        // The font is set at the window, past the class, so GetFont has to wrap a handle that the
        // tooltip does not own. Leaving the scope destroys tooltip and wrapper, and the handle
        // must survive.
        ws::send(Tip(tip), ws::msg::set_font, reinterpret_cast<uintptr_t>(handle), 0);
        ASSERT_NE(tip.GetFont(), nullptr);
    }
    EXPECT_EQ(ws::gdi_kind(handle), ws::GdiKind::font);
    ws::delete_object(handle);
}

struct LightTooltips : Tooltips
{
    std::vector<std::string> log;
    GUITest::TestLight* light = new GUITest::TestLight(&log, "light", Core::C2DRectangle(10, 10, 40, 30));
    std::unique_ptr<GUI::CLightWidgetAdapter> adapter;

    LightTooltips()
    {
        auto* root = new GUITest::TestLight(nullptr, "root", Core::C2DRectangle(0, 0, 200, 100));
        root->AddChild(light, true);
        adapter = std::make_unique<GUI::CLightWidgetAdapter>(root, true);
        // The tool covers y 10 to 70, so an adapter starting at 80 does not overlap it.
        adapter->SetPosition(Core::C2DPoint(0, 80));
        EXPECT_TRUE(adapter->Create(&parent));
    }
};

TEST_F(LightTooltips, HiddenAsTheMouseLeavesTheLightWidget)
{
    CTooltip tip;
    tip.SetText("light");
    ASSERT_TRUE(tip.CreateInWidget(light));
    // A light widget has no window, so the adapter that hosts it serves as the tool.
    EXPECT_EQ(tip.GetToolWidget(), static_cast<GUI::IWidget*>(adapter.get()));
    Hover(adapter->GetHandle(), 20, 20);
    ASSERT_TRUE(ws::test::tooltip(Tip(tip)).shown);
    // This point is outside the light widget but still inside the adapter's window. The native
    // window has not lost the mouse, so hiding must follow from the light widget losing it.
    ws::test::Pointer(adapter->GetHandle()).move_to(ws::Point{120, 60});
    session.pump();
    EXPECT_FALSE(light->IsMouseOver());
    EXPECT_FALSE(ws::test::tooltip(Tip(tip)).shown);
}

TEST_F(LightTooltips, WithoutAHostNoControl)
{
    // Never added to an adapter, so there is no window for the tooltip to attach to.
    GUITest::TestLight lone(nullptr, "lone", Core::C2DRectangle(0, 0, 10, 10));
    CTooltip tip;
    EXPECT_FALSE(tip.CreateInWidget(&lone));
    EXPECT_EQ(tip.GetHandle(), nullptr);
}

TEST_F(LightTooltips, ToolsDestroyedBeforeTheirTooltips)
{
    CTooltip onLight;
    ASSERT_TRUE(onLight.CreateInWidget(light));
    // The widget is taken out of the tree before it is deleted, so the root keeps no pointer to
    // it, while its tooltip is still alive.
    EXPECT_TRUE(adapter->GetRootWidget()->RemoveChild(light));
    delete light;
    light = nullptr;

    auto native = std::make_unique<GUI::CCustomWidget>();
    ASSERT_TRUE(native->Create(&parent));
    CTooltip onNative;
    ASSERT_TRUE(onNative.Create(native.get()));
    // The tool dies before its tooltip, which is destroyed at the end of the test and must not
    // touch it then.
    native.reset();

    // A tooltip destroyed first leaves its tool clean.
    {
        CTooltip first;
        ASSERT_TRUE(first.Create(&tool));
    }
    // Mouse messages now reach a tool whose tooltip is gone. Getting through them, and through the
    // destructors that follow, is the actual check.
    Hover(tool.GetHandle());
    SUCCEED();
}

} // namespace
