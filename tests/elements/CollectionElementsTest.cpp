/*
 * Tests collections, which build their content once per item and follow a count that can change
 * later. Most tests load a skin twice, first as a pre-parse that notes referenced names and then
 * for real, and look at the cells, windows or model objects the items left behind. The container
 * stands in for the layout around the collection and records the cells it holds. The last test
 * drives the item factory by hand, with recorded content, to watch the first item's model while
 * the count changes.
 */
#include "ElementsTestSupport.h"

#include "elements/CSkinUICollectionItemFactory.h"

#include "core/containers/CNamedAttributes.h"
#include "graphics/2d/C2DEmptyGraphics.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "gui/windows/CFrameWindow.h"
#include "skin/model/ICollection.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

#include "ws/codes.h"
#include "ws/scripted_responder.h"
#include "ws/window.h"

#include <algorithm>

namespace ElementsTest
{

namespace
{

// Keeps the cells it holds.
class CollectionContainer : public Morvo::Layout::CGroupLayoutCell
{
public:
    CollectionContainer() : CGroupLayoutCell(0, 0, 0, 0, 0, Morvo::Layout::kLayoutVertical) {}
    using CGroupLayoutCell::AddCell;
    // The using declaration above keeps the base's other AddCell overloads visible, which this
    // override would otherwise hide.
    Morvo::Layout::ILayoutOptions* AddCell(Morvo::Layout::ILayoutCell* cell,
                                           const Morvo::Layout::CLayoutOptions& options, bool owned) override
    {
        // Cells are kept in the order they were added, which can differ from where they stand in
        // the layout.
        cells.push_back(cell);
        return CGroupLayoutCell::AddCell(cell, options, owned);
    }
    void RemoveCell(Morvo::Layout::ILayoutCell* cell, bool deleteIfOwned) override
    {
        // Dropped from the list before the base class may delete the cell, so the list does not
        // keep a dead pointer.
        std::erase(cells, cell);
        CGroupLayoutCell::RemoveCell(cell, deleteIfOwned);
    }
    // The widths of the cells from top to bottom, once laid out.
    std::vector<int> WidthsInOrder()
    {
        // Positions mean nothing until a layout has run, and that needs layout switched on.
        SetLayoutEnabled(true);
        LayoutAt(Morvo::Core::C2DVector(0, 0));
        std::vector<Morvo::Layout::ILayoutCell*> sorted = cells;
        // Sorts a copy by vertical position. Cells at the same height would come out in no fixed
        // order, so the ordering test gives each widget a height of 10.
        std::sort(sorted.begin(), sorted.end(),
                  [](auto* a, auto* b) { return a->GetPosition().y < b->GetPosition().y; });
        std::vector<int> widths;
        for (auto* cell : sorted)
            widths.push_back(cell->GetSize().width);
        return widths;
    }
    std::vector<Morvo::Layout::ILayoutCell*> cells;
};

// Widgets in a light tree hosted by a real window; MARK records the name
// of every instance it is read as, ITEMW makes a small light widget.
struct CollectionFixture : ElementsFixture
{
    CollectionFixture()
    {
        root = new Morvo::GUI::LightWidgets::CGraphicsLightWidget(
            new Morvo::Graphics::C2DEmptyGraphics(true, true), true);
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(root, true);
        EXPECT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        CSkinUIElementsHandler::CHandlerState state;
        state.parent.host = root;
        state.parent.widget = adapter.get();
        // Makes the container the place where top-level widgets and collection items put their
        // cells.
        state.container = &container;
        skin.handler->SetDefaultSettings(state);
    }
    ~CollectionFixture() override
    {
        // The skin's widgets go first and the container is emptied last, since items may still
        // take their cells out of it as they are destroyed.
        skin.data.Clear();
        skin.handler.reset();
        container.Clear();
    }

    // The pre-parse gets the references and the body, the real parse the body alone, so the
    // PARAM_TEXT elements add no cells to the count.
    bool Load(const std::string& body, const Texts& names = {})
    {
        std::string refs;
        for (const std::string& name : names)
            refs += "<PARAM_TEXT param_id=\"" + name + "\"/>";
        EXPECT_TRUE(skin.Parse("<SKIN>" + refs + body + "</SKIN>", true));
        return skin.Parse("<SKIN>" + body + "</SKIN>");
    }
    Morvo::AppEngine::ISkinDynamicObjectsDictionary& Objects()
    {
        return skin.data.GetSkinModel().GetObjects();
    }
    int ChildCount() const { return static_cast<int>(container.cells.size()); }
    // Counts windows at every depth below the given one, without that window itself: one child
    // with two children of its own gives 3.
    static int DescendantWindows(ws::WindowId window)
    {
        int count = 0;
        for (ws::WindowId child = ws::relative(window, ws::Rel::first_child); child;
             child = ws::relative(child, ws::Rel::next))
            count += 1 + DescendantWindows(child);
        return count;
    }

    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
    Morvo::GUI::LightWidgets::CGraphicsLightWidget* root = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    CollectionContainer container;
    SkinHarness skin;
};

} // namespace

TEST_F(CollectionFixture, EmptyIdLogsTheReadersErrorAndTheBuildCompletes)
{
    // The one cell expected below is that of the last WIDGET: the refused collection builds none
    // of its items, and the parse goes on after it.
    EXPECT_FALSE(Load("<COLLECTION count=\"2\"><WIDGET width=\"5\" height=\"5\"/></COLLECTION><WIDGET/>"));
    EXPECT_TRUE(skin.HasMessage(0, "Cannot create collection, id field is empty."));
    EXPECT_TRUE(skin.HasMessage(2, "Executing Post Open Commands")) << "every build phase ran";
    EXPECT_EQ(ChildCount(), 1);
}

TEST_F(CollectionFixture, ItemsPlaceTheirCellsWhereTheCollectionStandsInOrder)
{
    ASSERT_TRUE(Load("<WIDGET width=\"11\" height=\"10\"/>"
                     "<COLLECTION id=\"c\" count=\"3\"><WIDGET width=\"22\" height=\"10\"/></COLLECTION>"
                     "<WIDGET width=\"33\" height=\"10\"/>"));
    // The three items stand between their neighbours and not at the end.
    EXPECT_EQ(container.WidthsInOrder(), (std::vector<int>{11, 22, 22, 22, 33}));
}

TEST_F(CollectionFixture, ShrinkingRemovesItemsWidgetsAndTheirPublishedIds)
{
    // In each item the placeholder becomes the collection's id with an index, so the widget ids
    // are c[0].w to c[2].w. The names are listed so that the model publishes them.
    ASSERT_TRUE(Load("<COLLECTION id=\"c\" count=\"3\"><WIDGET id=\"$item_id$.w\"/></COLLECTION>",
                     {"c.count", "c[0].w.opacity", "c[1].w.opacity", "c[2].w.opacity"}));
    EXPECT_EQ(ChildCount(), 3);
    Morvo::DataModel::ICaptureParam* count = Objects().GetParam("c.count", false);
    ASSERT_NE(count, nullptr);
    // Setting the parameter changes the items at once; the next check runs without pumping events.
    count->SetValue(1);
    EXPECT_EQ(ChildCount(), 1);
    // Items are removed from the end, so index 0 keeps its widget and its published name.
    EXPECT_NE(Objects().GetParam("c[0].w.opacity", false), nullptr);
    EXPECT_EQ(Objects().GetParam("c[1].w.opacity", false), nullptr);
    EXPECT_EQ(Objects().GetParam("c[2].w.opacity", false), nullptr);
    // Growing again builds a new item 1, which must publish the name that its predecessor gave up.
    count->SetValue(2);
    EXPECT_EQ(ChildCount(), 2);
    EXPECT_NE(Objects().GetParam("c[1].w.opacity", false), nullptr);
}

TEST_F(CollectionFixture, ItemsInsideAWindowOpenWhenItFirstShows)
{
    Morvo::GUI::CGenericWindow* window = nullptr;
    skin.Define("PROBE",
                [this, &window](const IConstNamedAttributes&)
                {
                    window =
                        dynamic_cast<Morvo::GUI::CGenericWindow*>(skin.handler->GetCurrentParent().window);
                    return true;
                });
    // Native widgets are asked for because only they appear as windows that can be counted.
    ASSERT_TRUE(Load("<WINDOW id=\"w\" visible=\"false\"><PROBE/><COLLECTION id=\"c\" count=\"2\">"
                     "<WIDGET system_widget=\"true\" width=\"5\" height=\"5\"/></COLLECTION></WINDOW>",
                     {"w.visible"}));
    ASSERT_NE(window, nullptr);
    // The hidden window has no handle yet, so the items cannot have opened their own windows in
    // it.
    EXPECT_EQ(window->GetHandle(), nullptr);
    Objects().GetParam("w.visible", false)->SetValue(1);
    ASSERT_NE(window->GetHandle(), nullptr);
    session.pump();
    // The content's host and one host per item.
    EXPECT_EQ(DescendantWindows(window->GetHandle()), 3);
}

TEST_F(CollectionFixture, AnItemWhoseContentLogsAnErrorShowsOneReport)
{
    // The answer must be scripted before the load, because the box comes up while the skin is
    // being built.
    session.responder().expect_message_box().caption("SKML Loading Error").answer(ws::answer::ok);
    Load("<COLLECTION id=\"c\" count=\"1\"><CANVAS render_script=\"x\"/></COLLECTION>");
    ASSERT_EQ(session.responder().message_boxes().size(), 1u);
    EXPECT_NE(session.responder().message_boxes()[0].text.find("No script engine available"),
              std::string::npos);
}

TEST_F(CollectionFixture, TheFirstItemsModelIsDisabledDuringACountChangeAndEnabledAfter)
{
    // The content a collection element records, handed to a factory.
    std::unique_ptr<Morvo::AppEngine::IParsedTemplate> content;
    skin.Define(
        "REC",
        [this](const IConstNamedAttributes&)
        {
            // From here until the close callback the child elements are recorded as a template.
            skin.parser.StartRecording(nullptr);
            return true;
        },
        [this, &content]
        {
            void* value = nullptr;
            // Load parses twice, so this runs twice and the second recording replaces the first.
            content = skin.parser.StopRecording(value);
            return true;
        });
    ASSERT_TRUE(Load("<REC><WIDGET width=\"5\" height=\"5\"/></REC>"));
    ASSERT_NE(content, nullptr);
    CSkinUIElementsHandler::CHandlerState defaults;
    // Read after the load, outside the elements, so the items get the fixture's own parent and
    // container.
    skin.handler->GetCurrentDefaults(defaults);
    Morvo::AppEngine::CSkinUICollectionItemFactory factory(skin.data, std::move(content), defaults,
                                                           *skin.parser.CreatePublicState(1), skin.resources);
    const Morvo::Containers::CNamedAttributes variables;
    // A creation stands between a begin and an end call with the same signed change, positive to
    // grow and negative to shrink.
    factory.BeginCountChange(1);
    ASSERT_TRUE(factory.CreateItem(0, variables));
    factory.EndCountChange(1);
    auto* first = dynamic_cast<Morvo::AppEngine::CSkinUICollectionItem*>(factory.GetItem(0));
    ASSERT_NE(first, nullptr);
    Morvo::AppEngine::ISkinModel& model = first->GetSkinData().GetSkinModel();
    ASSERT_TRUE(model.IsEnabled());

    std::vector<bool> seen;
    Morvo::GUI::CFunctionCommand record([&seen, &model] { seen.push_back(model.IsEnabled()); });
    model.GetEnabledChangedEvent().AddListener(record);
    // Growing gives false then true, and shrinking gives the same again, which makes the four
    // entries expected below.
    factory.BeginCountChange(1);
    EXPECT_TRUE(factory.CreateItem(1, variables));
    factory.EndCountChange(1);
    factory.BeginCountChange(-1);
    factory.EndCountChange(-1);
    // The listener is a local that is destroyed before the factory and its model, so it has to be
    // taken off first.
    model.GetEnabledChangedEvent().RemoveListener(&record);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(factory.GetCount(), 1);
}

} // namespace ElementsTest
