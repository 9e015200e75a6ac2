/*
 * Drives the skin elements handler with small elements that the tests define themselves, then
 * reads back the log, counters or the handler's current state. A parse ends in a build, which runs
 * the queued open commands and then the post-open commands; the Q element fills both queues for
 * the tests that differ in how they build. Other tests push parents, text styles and open lists
 * from an element's open callback and check that its close handler takes them off again. The rest
 * pass state or a model between two handlers, or put a custom widget in place of a built-in
 * element.
 */
#include "ElementsTestSupport.h"

#include "skin/reader/ICustomWidget.h"

#include "gui/layout/CGroupLayoutCell.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

namespace ElementsTest
{
namespace
{

struct HandlerTest : ElementsFixture
{
    SkinHarness skin;
};

TEST_F(HandlerTest, AnUnknownElementIsSkippedAndItsSiblingsStillRun)
{
    int runs = 0;
    // The callback counts and succeeds in one expression, since the raised counter is above zero.
    skin.Define("A", [&](const IConstNamedAttributes&) { return ++runs > 0; });
    EXPECT_TRUE(skin.Parse("<SKIN><A/><FOO/><A/></SKIN>"));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(skin.HasMessage(2, "Skipping 'FOO': unknown tag"));
}

TEST_F(HandlerTest, AFailedElementFailsTheParseButTheSkinIsStillBuilt)
{
    bool afterRan = false;
    skin.Define("BAD", [](const IConstNamedAttributes&) { return false; });
    skin.Define("A", [&](const IConstNamedAttributes&) { return afterRan = true; });
    // Nothing in this skin refers to p, so the wildcard path takes the place of a reference; the
    // last check needs the object to be made.
    skin.data.GetSkinModel().GetReferencedObjects()->AddExposedPath("*");
    EXPECT_FALSE(skin.Parse("<SKIN><BAD/><A/><PARAM id=\"p\"/></SKIN>"));
    EXPECT_TRUE(afterRan);
    EXPECT_TRUE(skin.HasMessage(2, "Building widgets..."));
    EXPECT_TRUE(skin.HasMessage(2, "Executing Post Open Commands"));
    EXPECT_NE(skin.data.GetSkinModel().GetObjects().GetObject("p"), nullptr) << "the model reader's elements";
}

// Queues three open commands (dropping the second), a top-level cell and
// three post-open commands of which the second fails.
struct BuildTest : HandlerTest
{
    // Q has to run inside a parse, because the build at the end of that parse uses up what it
    // queues.
    void DefineQueue()
    {
        skin.Define("Q",
                    [this](const IConstNamedAttributes&)
                    {
                        CSkinUIElementsHandler& handler = *skin.handler;
                        Morvo::AppEngine::ISkinWidgetOpenList& list = handler.GetCurrentOpenList();
                        list.Add(&keys[0], new LoggedCommand(skin.log, "open 1", &deletions));
                        list.Add(&keys[1], new LoggedCommand(skin.log, "open 2", &deletions));
                        list.Add(&keys[2], new LoggedCommand(skin.log, "open 3", &deletions));
                        list.Remove(&keys[1]);
                        // The key is already gone, so this second removal must do nothing; a
                        // second delete would push the deletion count past 3.
                        list.Remove(&keys[1]);
                        handler.AddTopLevelCell(&cell);
                        // The failure sits in the middle so that a build which stopped at it would
                        // lack the last "post ok".
                        for (bool result : {true, false, true})
                            handler.AddPostOpenCommand(new FunctionClose(
                                [this, result]
                                {
                                    skin.log.Log(2, result ? "post ok" : "post failed", 0);
                                    return result;
                                }));
                        return true;
                    });
    }
    // The information logged from the widgets' build on.
    Texts BuildSteps() const
    {
        // Cuts off what the parse logged earlier. If the build never started, the result is empty
        // and the comparison fails.
        const Texts infos = skin.Messages(2);
        return Texts(std::find(infos.begin(), infos.end(), "Building widgets..."), infos.end());
    }

    // Only the addresses are used, as identities under which commands are queued and removed; the
    // values are not read.
    int keys[3] = {};
    // Raised through the pointer that each LoggedCommand is given, so it shows whether queued
    // commands are freed.
    int deletions = 0;
    Morvo::Layout::CGroupLayoutCell cell{0, 0, 0, 0, 0, Morvo::Layout::kLayoutVertical};
};

TEST_F(BuildTest, WidgetsOpenInOrderThenEveryPostOpenCommandRuns)
{
    DefineQueue();
    EXPECT_FALSE(skin.Parse("<SKIN><Q/></SKIN>")) << "a failed post-open command fails the build";
    // "open 2" is absent because its key was removed before the build; the other two keep the
    // order in which they were added.
    EXPECT_EQ(BuildSteps(), (Texts{"Building widgets...", "open 1", "open 3", "Executing Post Open Commands",
                                   "post ok", "post failed", "post ok"}));
    // Two commands ran and one was removed, and each is deleted once: the list owns a command from
    // Add on.
    EXPECT_EQ(deletions, 3);
    EXPECT_TRUE(cell.IsLayoutEnabled());
}

TEST_F(BuildTest, WithTheNoOpenFlagNothingOpensAndLayoutStaysOff)
{
    DefineQueue();
    // Set before Parse, because the build that obeys the flag runs within it.
    skin.noOpen = true;
    skin.Parse("<SKIN><Q/></SKIN>");
    // The post-open commands run even though no widget was opened, so they cannot rely on open
    // widgets.
    EXPECT_EQ(BuildSteps(), (Texts{"Building widgets...", "Executing Post Open Commands", "post ok",
                                   "post failed", "post ok"}));
    // The two commands that never ran are still deleted, along with the one that was removed.
    EXPECT_EQ(deletions, 3);
    EXPECT_FALSE(cell.IsLayoutEnabled());
}

TEST_F(BuildTest, ResetDeletesQueuedCommandsUnrun)
{
    // The handler is itself an open list, so commands can be queued on it directly, without a
    // parse.
    skin.handler->Add(&keys[0], new LoggedCommand(skin.log, "open", &deletions));
    skin.handler->AddPostOpenCommand(new FunctionClose([] { return true; }));
    skin.handler->Reset();
    EXPECT_EQ(deletions, 1);
    // With both queues emptied by Reset the build has nothing to run and succeeds; a surviving
    // command would log "open".
    EXPECT_TRUE(skin.handler->Build());
    EXPECT_FALSE(skin.HasMessage(2, "open"));
}

// A collection keeping an open list for its later items.
struct ListHolder : Morvo::AppEngine::ISkinWidgetOpenListHolder
{
    Morvo::AppEngine::ISkinWidgetOpenList* GetOpenList() const override { return list; }
    void SetOpenList(Morvo::AppEngine::ISkinWidgetOpenList* value) override { list = value; }
    Morvo::AppEngine::ISkinWidgetOpenList* list = nullptr;
};

// An open list that does not pass with the build, as a window's own list would be. Add takes
// ownership and deletes the command at once, so nothing given to it ever runs.
struct LastingList : Morvo::AppEngine::ISkinWidgetOpenList
{
    void Add(const void*, Morvo::Core::ICommand* command) override { delete command; }
    void Remove(const void*) override {}
    bool IsTransient() const override { return false; }
};

TEST_F(BuildTest, CollectionsLetGoOfTheHandlersListOnly)
{
    ListHolder onHandler;
    ListHolder onWindow;
    LastingList window;
    onHandler.list = skin.handler.get();
    onWindow.list = &window;
    skin.handler->AddCollection(&onHandler);
    skin.handler->AddCollection(&onWindow);
    // The handler's own list serves one build, so a collection must not keep a pointer to it for
    // items made later. A list from elsewhere has to stay where it was set.
    skin.handler->Build();
    EXPECT_EQ(onHandler.list, nullptr);
    EXPECT_EQ(onWindow.list, &window);
}

TEST_F(HandlerTest, CloseHandlersPopWhatTheirElementPushedAndNothingElse)
{
    using Parent = CSkinUIElementsHandler::SParent;
    CSkinUIElementsHandler& handler = *skin.handler;
    // A made-up address that is only pushed and compared. Nothing on this path may dereference it.
    Morvo::GUI::IWindow* const window = reinterpret_cast<Morvo::GUI::IWindow*>(0x10);
    LastingList content;
    std::vector<Morvo::GUI::IWindow*> seen;
    skin.DefineWithClose(
        "WIN",
        [&](const IConstNamedAttributes& attributes)
        {
            // Two levels are pushed by one element, so a close handler that popped a single level
            // would leave this window current for the second W.
            for (int level = 0; level < 2; ++level)
            {
                handler.PushTextStyle(attributes, true);
                handler.PushParent(Parent{window, nullptr, nullptr, false});
            }
            // Inside WIN this list takes over from the handler's own, which W checks below.
            handler.PushOpenList(&content);
            return true;
        },
        &CSkinUIElementsHandler::OnWindowClose);
    skin.DefineWithClose(
        "W",
        [&](const IConstNamedAttributes& attributes)
        {
            // Read before W pushes its own parent, so it shows what the surrounding elements left
            // behind.
            seen.push_back(handler.GetCurrentParent().window);
            handler.PushTextStyle(attributes, false);
            handler.PushParent(handler.GetCurrentParent());
            Morvo::AppEngine::ISkinWidgetOpenList* expected = &content;
            // Outside WIN the window is null and the handler's own list must be current again. A
            // mismatch returns false and so fails the parse.
            if (!handler.GetCurrentParent().window)
                expected = &handler;
            return &handler.GetCurrentOpenList() == expected;
        },
        &CSkinUIElementsHandler::OnWidgetClose);
    // Pushes nothing but closes like a widget. Its close must not pop entries that belong to
    // others or to the defaults.
    skin.DefineWithClose(
        "STRAY", [](const IConstNamedAttributes&) { return true; }, &CSkinUIElementsHandler::OnWidgetClose);

    EXPECT_TRUE(skin.Parse("<SKIN><STRAY/><WIN><W/></WIN><W/><STRAY/></SKIN>"));
    EXPECT_EQ(seen, (std::vector<Morvo::GUI::IWindow*>{window, nullptr}));
    EXPECT_EQ(handler.GetLastClosed().window, nullptr) << "a stray close copies the defaults' parent";
    EXPECT_EQ(handler.GetCurrentFontSizeMode(), 0);
}

// The holder's ROW has a cell A and an element whose record a nested
// handler gets after the holder added B: the nested cell goes between.
TEST_F(HandlerTest, ANestedHandlerAddsItsCellsWhereItsHolderStood)
{
    using Morvo::Layout::CGroupLayoutCell;
    CGroupLayoutCell row(0, 0, 0, 0, 0, Morvo::Layout::kLayoutHorizontal);
    auto cell = []
    {
        // Fixed 10 by 10 cells make the positions in the row plain multiples of 10.
        auto* made = new CGroupLayoutCell(10, 10, 0, 0, 0, Morvo::Layout::kLayoutVertical);
        made->SetFixedWidth(true);
        made->SetFixedHeight(true);
        return made;
    };
    CGroupLayoutCell* a = cell();
    CGroupLayoutCell* b = cell();
    CGroupLayoutCell* x = cell();
    CSkinUIElementsHandler& holder = *skin.handler;
    holder.PushContainer(&row);
    row.AddCell(a, true);
    CSkinUIElementsHandler::CHandlerState record;
    // Taken between the two additions, so the record remembers A as the cell to insert after.
    holder.GetCurrentDefaults(record);
    row.AddCell(b, true);
    EXPECT_EQ(record.container, &row);
    EXPECT_EQ(record.insertionPoint, a);

    SkinHarness nested;
    nested.handler->SetDefaultSettings(record);
    ASSERT_EQ(nested.handler->GetCurrentContainer(), &row);
    // X is added last but belongs after A, giving 0, 10 and 20 for A, X and B. Appended at the
    // end, X would stand at 20 and B at 10.
    nested.handler->GetCurrentContainer()->AddCell(x, true);
    row.LayoutAt({0, 0});
    EXPECT_EQ(a->GetPosition().x, 0);
    EXPECT_EQ(x->GetPosition().x, 10);
    EXPECT_EQ(b->GetPosition().x, 20);
}

TEST_F(HandlerTest, ANestedSkinTakesItsParentsLevelAndModel)
{
    skin.data.SetRefreshPriority(2);
    skin.data.GetSkinModel().GetReferencedObjects()->AddExposedPath("*");
    // Built on the outer skin's data, so the object parsed here is looked up in the outer model
    // below.
    SkinHarness item(&skin.data);
    EXPECT_TRUE(item.Parse("<SKIN><PARAM id=\"p\"/></SKIN>"));
    EXPECT_EQ(item.data.GetRefreshPriority(), 2);
    EXPECT_NE(skin.data.GetSkinModel().GetObjects().GetObject("p"), nullptr);
}

// A widget without any part.
struct PartlessWidget : Morvo::AppEngine::ICustomWidget
{
    Morvo::Core::IMessageLog* SetMessageLog(Morvo::Core::IMessageLog*) override { return nullptr; }
    bool Connect(Morvo::AppEngine::IAppGuiConnect&) override { return true; }
    void Disconnect() override {}
    // Null here, as for the three parts, so whatever hosts the widget has to do without them.
    const Morvo::Core::IConst2DSize* GetDefaultSize() override { return nullptr; }
    Morvo::AppEngine::ICustomWidgetGraphics* GetGraphicsPart() override { return nullptr; }
    bool IsMouseSensitive() override { return false; }
    Morvo::AppEngine::ICustomWidgetKeyboard* GetKeyboardPart() override { return nullptr; }
    Morvo::AppEngine::ICustomWidgetMouse* GetMousePart() override { return nullptr; }
};

// Counts its own deletion through a reference, so the counter must outlive the factory.
struct CountingFactory : Morvo::AppEngine::ICustomWidgetFactory
{
    explicit CountingFactory(int& deletions) : m_deletions(deletions) {}
    ~CountingFactory() override { ++m_deletions; }
    Morvo::Core::IMessageLog* SetMessageLog(Morvo::Core::IMessageLog*) const override { return nullptr; }
    Morvo::AppEngine::ICustomWidget* Create(const IConstNamedAttributes&) const override
    {
        return new PartlessWidget();
    }
    int& m_deletions;
};

TEST_F(HandlerTest, CustomWidgetsComeLastAndReplaceAnElementOfTheirName)
{
    int deletions = 0;
    {
        // The inner scope destroys the harness before the count is checked; the factory must go
        // with it, exactly once.
        SkinHarness custom;
        EXPECT_TRUE(custom.handler->AddCustomWidget("PARAM", new CountingFactory(deletions), true));
        custom.data.GetSkinModel().GetReferencedObjects()->AddExposedPath("*");
        custom.DefineWithClose(
            "P",
            [&](const IConstNamedAttributes& attributes)
            { return custom.handler->PushTextStyle(attributes, false); },
            &CSkinUIElementsHandler::OnScopeClose);
        EXPECT_TRUE(custom.Parse("<SKIN><P font_size=\"30\"><PARAM id=\"p\" font_size=\"5\"/></P></SKIN>"));
        // With the wildcard exposed, the built-in PARAM would have made p, so null shows that the
        // custom widget took the element.
        EXPECT_EQ(custom.data.GetSkinModel().GetObjects().GetObject("p"), nullptr);
        EXPECT_TRUE(custom.Parse("<SKIN><PARAM id=\"q\"/></SKIN>", true));
    }
    EXPECT_EQ(deletions, 1);
}

} // namespace
} // namespace ElementsTest
