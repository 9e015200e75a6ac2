/*
 * Parses short skin texts and checks how the handler's set-up methods turn attributes into tooltip
 * colours, delays and fonts, and into a text drawer's fit mode. The callbacks registered for the
 * test elements run during the parse, build an object, pass it to the handler and keep it in a
 * vector in document order. Assertions then read the objects back by index, so the parse has to
 * come first. Colours and delays are read from the native control's state, the font from the
 * tooltip object itself.
 */
#include "ElementsTestSupport.h"

#include "core/events/CEventProvider.h"
#include "core/events/TValue.h"
#include "graphics/2d/CTextDrawer.h"
#include "graphics/resources/IFont.h"
#include "graphics/resources/IFontDescription.h"
#include "gui/controls/CTooltip.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "ws/controls.h"

namespace ElementsTest
{

namespace
{

using Morvo::GUI::Widgets::CTooltip;

// Packs red into the low byte, then green, then blue: (0x10, 0x20, 0x30) gives 0x302010. Nothing
// masks the components, so each must lie in 0 to 255 or it spills into its neighbour.
uint32_t TipColorRef(int r, int g, int b)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// T makes a tooltip on the host window (so that colours and delays reach a
// control) and sets it up; S opens a text-style scope.
struct TooltipSetupFixture : ElementsFixture
{
    TooltipSetupFixture()
    {
        skin.Define("T",
                    [this](const IConstNamedAttributes& attributes)
                    {
                        tips.push_back(std::make_unique<CTooltip>());
                        EXPECT_TRUE(tips.back()->Create(Morvo::GUI::LookupOrCreateWidget(host)));
                        skin.handler->SetupTooltip(*tips.back(), attributes);
                        return true;
                    });
        // The style pushed at the opening tag stays in force for the nested elements until
        // OnScopeClose runs at the closing tag.
        skin.DefineWithClose(
            "S",
            [this](const IConstNamedAttributes& attributes)
            { return skin.handler->PushTextStyle(attributes, false); },
            &CSkinUIElementsHandler::OnScopeClose);
    }
    // The index is the position of the T element in the parsed text and is not range-checked.
    ws::TooltipState State(size_t index) const { return ws::tooltip_state(tips[index]->GetHandle()); }
    const Morvo::Graphics::IFontDescription& FontOf(size_t index) const
    {
        return tips[index]->GetFont()->GetDescription();
    }

    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 200, 100});
    SkinHarness skin;
    // Declared last and so destroyed first: the tooltips go before the skin harness that set them
    // up.
    std::vector<std::unique_ptr<CTooltip>> tips;
};

} // namespace

TEST_F(TooltipSetupFixture, DefaultsAreTheToolkitTooltipLook)
{
    ASSERT_TRUE(skin.Parse("<SKIN><T/></SKIN>"));
    const ws::TooltipState state = State(0);
    EXPECT_EQ(state.back_color, TipColorRef(255, 255, 225));
    EXPECT_EQ(state.text_color, TipColorRef(0, 0, 0));
    // -1 asks for the control's own delays.
    EXPECT_EQ(state.initial_ms, 500U);
    EXPECT_EQ(state.reshow_ms, 100U);
    EXPECT_EQ(state.auto_pop_ms, 5000U);
}

TEST_F(TooltipSetupFixture, AttributesSetColoursAndDelays)
{
    ASSERT_TRUE(skin.Parse("<SKIN><T background_color=\"#102030\" text_color=\"#FF0080\" delay_ms=\"250\" "
                           "show_time_ms=\"1200\"/><T background_color=\"102030\"/></SKIN>"));
    const ws::TooltipState state = State(0);
    EXPECT_EQ(state.back_color, TipColorRef(0x10, 0x20, 0x30));
    EXPECT_EQ(state.text_color, TipColorRef(0xFF, 0x00, 0x80));
    EXPECT_EQ(state.initial_ms, 250U);
    // The single delay_ms attribute sets both the initial and the reshow delay.
    EXPECT_EQ(state.reshow_ms, 250U);
    EXPECT_EQ(state.auto_pop_ms, 1200U);
    // A colour without '#' keeps the default.
    EXPECT_EQ(State(1).back_color, TipColorRef(255, 255, 225));
}

TEST_F(TooltipSetupFixture, FontIsTheSystemTooltipFontWithTheElementAttributes)
{
    ASSERT_TRUE(skin.Parse("<SKIN><S font_face=\"Serif\" font_size=\"20\" font_size_mode=\"character\">"
                           "<T font_weight=\"bold\"/><T font_size=\"+2\"/></S></SKIN>"));
    const Morvo::Graphics::IFontDescription& system = skin.handler->GetTooltipFont().GetDescription();
    // The control answers no font, so the system font is the default GUI one.
    EXPECT_EQ(std::string(system.GetFaceName()),
              std::string(skin.handler->GetDefaultGUIFontDescription().GetFaceName()));
    EXPECT_EQ(system.GetSize(), skin.handler->GetDefaultGUIFontDescription().GetSize());

    // The enclosing face and size are not inherited; its size mode is.
    EXPECT_EQ(std::string(FontOf(0).GetFaceName()), std::string(system.GetFaceName()));
    EXPECT_EQ(FontOf(0).GetWeight(), 700);
    EXPECT_EQ(FontOf(0).GetSize(), system.GetSize());
    // The signed size is relative to the system tooltip font, not to the enclosing 20: a system
    // size of 12 would give 14, not 22.
    EXPECT_EQ(FontOf(1).GetSize(), system.GetSize() + 2);
    EXPECT_EQ(FontOf(1).GetSizeUnit(), 1);
    EXPECT_TRUE(skin.Messages(1).empty());
}

TEST_F(TooltipSetupFixture, FitTextWordsChooseTheDrawerFitMode)
{
    // The drawers receive a pointer to this value, so it is declared before them and outlives
    // them.
    Morvo::Core::TValue<const char*, Morvo::Core::CEventProvider> text;
    text.SetValue("");
    std::vector<std::unique_ptr<Morvo::Graphics::CTextDrawer>> drawers;
    skin.Define("D",
                [&](const IConstNamedAttributes& attributes)
                {
                    drawers.push_back(std::make_unique<Morvo::Graphics::CTextDrawer>(&text));
                    drawers.back()->SetFitMode(2); // what the drawer had before
                    skin.handler->SetupTextDrawer(*drawers.back(), attributes);
                    return true;
                });
    // Words are matched with their case, so "Truncate" leaves the earlier mode 2 in place, as do
    // an empty and an absent attribute.
    const std::vector<std::pair<std::string, int>> cases = {
        {"fit_text=\"truncate\"", 1}, {"fit_text=\"ellipsis\"", 2}, {"fit_text=\"abbreviate\"", 3},
        {"fit_text=\"Truncate\"", 2}, {"fit_text=\"\"", 2},         {"", 2}};
    std::string body;
    for (const auto& [attribute, expected] : cases)
        body += "<D " + attribute + "/>";
    ASSERT_TRUE(skin.Parse("<SKIN>" + body + "</SKIN>"));
    // Stops the test on a mismatch, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(drawers.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(drawers[i]->GetFitMode(), cases[i].second) << cases[i].first;
}

} // namespace ElementsTest
