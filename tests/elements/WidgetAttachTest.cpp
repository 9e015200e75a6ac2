/*
 * Checks how widgets built from skin elements are attached: which host they join, when native
 * hosts open, and how cursor, opacity, placement and named properties are applied. The fixture
 * sets up a root light widget inside a real window and makes both the handler's default parents.
 * Test elements create a widget, hand it to the handler and record the pointer and the result.
 * Tests that need a layout or deferred opening push their own container or open list from an extra
 * element, which then affects the elements nested in it. Properties exist when a pre-parse has
 * referred to them.
 */
#include "ElementsTestSupport.h"

#include "graphics/2d/C2DEmptyGraphics.h"
#include "gui/controls/CTextEditBox.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/ILayoutOptions.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CCursor.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

namespace ElementsTest
{

namespace
{

using Morvo::Core::C2DSize;
using Morvo::GUI::CLightWidgetAdapter;
using Morvo::GUI::ILightWidget;
using Morvo::GUI::LightWidgets::CGraphicsLightWidget;

// The text arrives as a new[] array owned by the caller, so it is copied into the string and freed
// here; null gives an empty string.
std::string AttachTextOf(const Morvo::DataModel::Objects::IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

// Records what is queued on it.
struct RecordingOpenList : Morvo::AppEngine::ISkinWidgetOpenList
{
    // Takes ownership of the command and runs nothing, so a test decides when the widget opens.
    // The key is stored purely for comparison.
    void Add(const void* key, Morvo::Core::ICommand* command) override
    {
        keys.push_back(key);
        commands.emplace_back(command);
    }
    // Entries stay in place, so keys and commands keep the same indexes.
    void Remove(const void*) override {}
    bool IsTransient() const override { return false; }
    std::vector<const void*> keys;
    std::vector<std::unique_ptr<Morvo::Core::ICommand>> commands;
};

// A skin whose defaults put widgets in a light tree hosted by a real
// window; W makes a 40 x 30 light widget owned by the skin.
struct AttachFixture : ElementsFixture
{
    AttachFixture()
    {
        root = new CGraphicsLightWidget(new Morvo::Graphics::C2DEmptyGraphics(true, true), true);
        adapter = std::make_unique<CLightWidgetAdapter>(root, true);
        EXPECT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        CSkinUIElementsHandler::CHandlerState state;
        // Light widgets join the root's tree, while native ones get the adapter as their parent
        // widget.
        state.parent.host = root;
        state.parent.widget = adapter.get();
        skin.handler->SetDefaultSettings(state);
        skin.DefineWithClose(
            "W",
            [this](const IConstNamedAttributes& attributes)
            {
                auto* graphics = new Morvo::Graphics::C2DEmptyGraphics(true, true);
                graphics->SetSize(C2DSize(40, 30));
                auto* widget = new CGraphicsLightWidget(graphics, true);
                widgets.push_back(widget);
                // The result is kept per element because the parse returns a single one for the
                // whole text.
                results.push_back(skin.handler->AttachLightWidget(widget, attributes, true, C2DSize(40, 30),
                                                                  false, false, false, true));
                return results.back();
            },
            &CSkinUIElementsHandler::OnWidgetClose);
    }
    // Disconnects and drops the handler while the adapter and the root are still there; the
    // members go afterwards.
    ~AttachFixture() override
    {
        skin.data.Disconnect();
        skin.handler.reset();
    }

    // Refers to `names` in a pre-parse, then reads the skin.
    bool Load(const std::string& body, const Texts& names = {})
    {
        std::string refs;
        for (const std::string& name : names)
            refs += "<PARAM_TEXT param_id=\"" + name + "\"/>";
        EXPECT_TRUE(skin.Parse("<SKIN>" + refs + "</SKIN>", true));
        return skin.Parse("<SKIN>" + body + "</SKIN>");
    }
    Morvo::AppEngine::ISkinDynamicObjectsDictionary& Objects()
    {
        return skin.data.GetSkinModel().GetObjects();
    }

    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
    CGraphicsLightWidget* root = nullptr;
    // Declared before the skin and so destroyed after it, which keeps the host window's adapter
    // alive while the skin goes.
    std::unique_ptr<CLightWidgetAdapter> adapter;
    SkinHarness skin;
    // Plain pointers in document order, to be read while the skin that owns the widgets is alive.
    std::vector<CGraphicsLightWidget*> widgets;
    std::vector<bool> results;
};

} // namespace

TEST_F(AttachFixture, LightWidgetJoinsTheHostOrGetsItsOwnNativeHost)
{
    ASSERT_TRUE(Load("<W/><W system_widget=\"true\"/>"));
    ASSERT_EQ(widgets.size(), 2U);
    EXPECT_EQ(widgets[0]->GetParent(), root);
    // With system_widget the light widget is not a child of the root: it sits in a separate
    // adapter of its own, which is the host found here.
    auto* own = dynamic_cast<CLightWidgetAdapter*>(widgets[1]->GetHost());
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, adapter.get());
    EXPECT_TRUE(own->IsCreated()); // opened by the build
    EXPECT_TRUE(results[0] && results[1]);
}

TEST_F(AttachFixture, NoOpenModeQueuesNothing)
{
    skin.noOpen = true;
    ASSERT_TRUE(Load("<W system_widget=\"true\"/>"));
    auto* own = dynamic_cast<CLightWidgetAdapter*>(widgets[0]->GetHost());
    ASSERT_NE(own, nullptr);
    // The adapter exists, but its native window was not created.
    EXPECT_FALSE(own->IsCreated());
}

TEST_F(AttachFixture, OpenCommandInsideAWindowWaitsOnItsList)
{
    RecordingOpenList list;
    skin.Define("LIST",
                [&](const IConstNamedAttributes&)
                {
                    // Elements nested in LIST now queue their open command on this list, where it
                    // waits instead of running when the build ends.
                    skin.handler->PushOpenList(&list);
                    return true;
                });
    ASSERT_TRUE(Load("<LIST><W system_widget=\"true\"/></LIST>"));
    ASSERT_EQ(list.keys.size(), 1U);
    auto* own = dynamic_cast<CLightWidgetAdapter*>(widgets[0]->GetHost());
    // The key is the address of the IWidget base. That may differ from the adapter's own address,
    // and void pointers are compared without adjustment, so the cast to IWidget has to come before
    // the cast to void.
    EXPECT_EQ(list.keys[0], static_cast<const void*>(static_cast<Morvo::GUI::IWidget*>(own)));
    EXPECT_FALSE(own->IsCreated());
    list.commands[0]->Execute();
    EXPECT_TRUE(own->IsCreated());
}

TEST_F(AttachFixture, CursorsFromTheSystemTableOrAFile)
{
    ASSERT_TRUE(
        Load("<W cursor=\"system::hand\"/><W cursor=\"system::Hand\"/><W cursor=\"missing.cur\"/><W/>"));
    // The cursor made here is a reference: the word "hand" must lead to the same system handle.
    const std::unique_ptr<Morvo::GUI::CCursor> hand(Morvo::GUI::CreateSystemCursor(1));
    ASSERT_NE(widgets[0]->GetCursor(), nullptr);
    EXPECT_EQ(widgets[0]->GetCursor()->GetHandle(), hand->GetHandle());
    // A widget may have no cursor object, which counts as a null handle. The last widget has no
    // cursor attribute and gives the default that the failed lookups are compared with.
    const auto handleOf = [](const CGraphicsLightWidget* widget)
    {
        return widget->GetCursor() ? widget->GetCursor()->GetHandle() : nullptr;
    };
    EXPECT_NE(handleOf(widgets[0]), handleOf(widgets[3]));
    // The name is matched with its case, so "Hand" is unknown and falls back to the default with a
    // warning.
    EXPECT_EQ(handleOf(widgets[1]), handleOf(widgets[3]));
    EXPECT_EQ(handleOf(widgets[2]), handleOf(widgets[3]));
    EXPECT_TRUE(skin.HasMessage(1, "'Hand': unknown system cursor. Using default cursor instead."));
    const Texts warnings = skin.Messages(1);
    // Just the end of the message is compared, because a path may stand before the file name. The
    // length test also ensures that text[0] is a real character, and exactly one such warning is
    // expected.
    const std::string tail = "missing.cur': could not load cursor. Using default cursor instead.";
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [&](const std::string& text)
                            { return text.size() > tail.size() && text.ends_with(tail) && text[0] == '\''; }),
              1);
}

TEST_F(AttachFixture, OpacityIsAFractionOrAPercentageClamped)
{
    // A percent sign divides by 100, then the result is held in 0 to 1: "50%" gives 0.5, "1.5" is
    // cut to 1, and "-3%" is -0.03 and rises to 0. An empty value keeps full opacity.
    const std::vector<std::pair<std::string, double>> cases = {
        {"opacity=\"50%\"", 0.5}, {"opacity=\"1.5\"", 1.0}, {"opacity=\"-3%\"", 0.0}, {"opacity=\"\"", 1.0}};
    std::string body;
    for (const auto& [attribute, expected] : cases)
        body += "<W " + attribute + "/>";
    ASSERT_TRUE(Load(body));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_DOUBLE_EQ(widgets[i]->GetOpacity(), cases[i].second) << cases[i].first;
}

// Keeps the options of each child it is given.
class RecordingContainer : public Morvo::Layout::CGroupLayoutCell
{
public:
    RecordingContainer() : CGroupLayoutCell(0, 0, 0, 0, 0, Morvo::Layout::kLayoutVertical) {}
    using CGroupLayoutCell::AddCell;
    // Overriding one overload would hide the others of the base class, which the using declaration
    // keeps visible. The base adds the cell first, and what is recorded is the options object it
    // returns, not the one passed in.
    Morvo::Layout::ILayoutOptions* AddCell(Morvo::Layout::ILayoutCell* cell,
                                           const Morvo::Layout::CLayoutOptions& options, bool owned) override
    {
        options_.push_back(CGroupLayoutCell::AddCell(cell, options, owned));
        return options_.back();
    }
    std::vector<Morvo::Layout::ILayoutOptions*> options_;
};

TEST_F(AttachFixture, PlacementTakesOnlyItsWords)
{
    RecordingContainer container;
    skin.Define("BOX",
                [&](const IConstNamedAttributes&)
                {
                    skin.handler->PushContainer(&container);
                    return true;
                });
    ASSERT_TRUE(Load("<BOX><W width=\"50%\" h_align=\"center\" flex=\"2\"/>"
                     "<W width=\"50\" h_align=\"right\" v_align=\"top\"/></BOX>"));
    ASSERT_EQ(container.options_.size(), 2U);
    // Untouched options are compared with a default object, so the test does not depend on what
    // those defaults are.
    const Morvo::Layout::CLayoutOptions defaults;
    EXPECT_FLOAT_EQ(container.options_[0]->GetRelativeWidth(), 0.5F);
    // The word "center" is not accepted for h_align, so the default alignment stays.
    EXPECT_EQ(container.options_[0]->GetHAlign(), defaults.GetHAlign());
    EXPECT_FLOAT_EQ(container.options_[0]->GetFlex(), 2.0F);
    // Without a percent sign the 50 is not a relative width, and that option keeps its default.
    EXPECT_EQ(container.options_[1]->GetRelativeWidth(), defaults.GetRelativeWidth());
    EXPECT_EQ(container.options_[1]->GetHAlign(), 2);
    EXPECT_EQ(container.options_[1]->GetVAlign(), 0);
    // The container is a local and goes before the fixture's destructor runs, so its cells are
    // released here by hand.
    container.Clear();
}

TEST_F(AttachFixture, OnlyReferencedPropertiesExistAndFollowTheWidget)
{
    ASSERT_TRUE(Load("<W id=\"knob\" opacity=\"0.8\" h_offset=\"7\"/>", {"knob.opacity", "knob.h_offset"}));
    // Neither focus nor visible was named in the load, so the widget has no such property.
    EXPECT_EQ(Objects().GetDynamicObject("knob.focus", false), nullptr);
    EXPECT_EQ(Objects().GetDynamicObject("knob.visible", false), nullptr);
    Morvo::DataModel::ICaptureParam* opacity = Objects().GetParam("knob.opacity");
    ASSERT_NE(opacity, nullptr);
    // The attribute becomes the property's default. It is compared with a tolerance because 0.8
    // has no exact binary form, unlike the 0.5 and 0.25 used below.
    EXPECT_NEAR(opacity->GetInfo().GetDefault(), 0.8, 1e-6);
    int fired = 0;
    Morvo::GUI::CFunctionCommand count([&] { ++fired; });
    opacity->GetValueChangedEvent()->AddListener(count);
    opacity->SetValue(0.5);
    EXPECT_DOUBLE_EQ(widgets[0]->GetOpacity(), 0.5);
    // A write through the property changes the widget and is reported once, without an echo from
    // the widget.
    EXPECT_EQ(fired, 1);
    // The link works in the other direction too: changing the widget directly fires the event and
    // updates the property.
    widgets[0]->SetOpacity(0.25);
    EXPECT_EQ(fired, 2);
    EXPECT_DOUBLE_EQ(opacity->GetValue(), 0.25);
    opacity->GetValueChangedEvent()->RemoveListener(&count);

    Morvo::DataModel::ICaptureParam* offset = Objects().GetParam("knob.h_offset");
    ASSERT_NE(offset, nullptr);
    // Unlike opacity, an offset keeps 0 as its default; the attribute's 7 is just the current
    // value.
    EXPECT_EQ(offset->GetInfo().GetDefault(), 0.0);
    EXPECT_EQ(offset->GetValue(), 7.0);
}

TEST_F(AttachFixture, CellPropertiesDriveTheCell)
{
    ASSERT_TRUE(Load("<W id=\"p\" width=\"40\"/>", {"p.internal_h_align", "p.width", "p.visible"}));
    Morvo::DataModel::ICaptureParam* align = Objects().GetParam("p.internal_h_align");
    Morvo::DataModel::ICaptureParam* width = Objects().GetParam("p.width");
    Morvo::DataModel::ICaptureParam* visible = Objects().GetParam("p.visible");
    ASSERT_TRUE(align && width && visible);
    // Alignment is stored as a number, and 2 reads back as "right", in line with the placement
    // test.
    align->SetValue(2);
    EXPECT_EQ(align->GetValue(), 2.0);
    EXPECT_EQ(AttachTextOf(align->GetInfo(), align->GetValue()), "right");
    EXPECT_EQ(AttachTextOf(visible->GetInfo(), 0), "Hide");
    width->SetValue(75);
    EXPECT_EQ(width->GetValue(), 75.0);
    visible->SetValue(0);
    EXPECT_FALSE(widgets[0]->IsVisible());
}

TEST_F(AttachFixture, ATakenNameFailsTheSecondElementAndStopsItsGroup)
{
    // The first element takes the name, so the attach of the second fails and the load fails with
    // it.
    ASSERT_FALSE(Load("<W id=\"twin\"/><W id=\"twin\"/>", {"twin.focus", "twin.opacity"}));
    EXPECT_TRUE(results[0]);
    EXPECT_FALSE(results[1]);
    Morvo::DataModel::ICaptureParam* focus = Objects().GetParam("twin.focus");
    ASSERT_NE(focus, nullptr);
    // After the failure the names must still resolve and accept a write, with the opacity matching
    // that of the first widget.
    focus->SetValue(1);
    EXPECT_EQ(Objects().GetParam("twin.opacity")->GetValue(), widgets[0]->GetOpacity());
}

// The boxes are laid out in a container before their sizes are read. The first has no size
// attributes and falls back to 100 by 20; the second keeps its own width of 60.
TEST_F(AttachFixture, EditBoxWithoutSizeIsHundredByTwenty)
{
    std::vector<Morvo::GUI::Widgets::CTextEditBox*> boxes;
    skin.DefineWithClose(
        "EDIT",
        [&](const IConstNamedAttributes& attributes)
        {
            boxes.push_back(new Morvo::GUI::Widgets::CTextEditBox());
            return skin.handler->SetupEditBox(boxes.back(), attributes);
        },
        &CSkinUIElementsHandler::OnWidgetClose);
    RecordingContainer container;
    skin.Define("BOX",
                [&](const IConstNamedAttributes&)
                {
                    skin.handler->PushContainer(&container);
                    return true;
                });
    ASSERT_TRUE(
        Load("<BOX><EDIT id=\"e\"/><EDIT id=\"f\" width=\"60\"/></BOX>", {"e.width", "e.height", "f.width"}));
    ASSERT_EQ(boxes.size(), 2U);
    // Layout is switched on after the load, so both cells are placed in the one LayoutAt call.
    container.SetLayoutEnabled(true);
    container.LayoutAt(Morvo::Core::C2DVector(0, 0));
    EXPECT_TRUE(boxes[0]->IsCreated());
    EXPECT_EQ(Objects().GetParam("e.width")->GetValue(), 100.0);
    EXPECT_EQ(Objects().GetParam("e.height")->GetValue(), 20.0);
    EXPECT_EQ(Objects().GetParam("f.width")->GetValue(), 60.0);
    // The properties are disconnected before Clear removes the cells they refer to. The
    // destructor's later Disconnect then runs a second time.
    skin.data.Disconnect();
    container.Clear();
}

} // namespace ElementsTest
