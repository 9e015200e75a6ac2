/*
 * Tests skins shown inside other skins: where the inner skin comes from, how it is reloaded, saved
 * and restored, what it shares with the skin around it, and which loads are refused. The fixture
 * pre-parses a skin, builds it into a tree of light widgets under a real window, and finds the
 * sub-skin widget in that tree. Tests then change published properties such as "sub.src" and pump
 * the session, because reloads run later and not inside the call. Message boxes are answered by a
 * scripted responder, which also records them.
 */
#include "ElementsTestSupport.h"

#include "elements/CGUISubSkinLightWidget.h"
#include "elements/CSubSkinPersistentData.h"

#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CMemDataObject.h"
#include "datamodel/CaptureInterfaces.h"
#include "graphics/2d/C2DEmptyGraphics.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "skin/model/CModelState.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

#include "ws/scripted_responder.h"

#include <filesystem>

namespace ElementsTest
{

namespace
{

using Morvo::AppEngine::CGUISubSkinLightWidget;
using Morvo::AppEngine::CModelState;
using Morvo::AppEngine::CSubSkinPersistentData;
using Morvo::DataModel::Objects::IDynamicPropertyValue;

// An inner skin of a given size with one persistent parameter.
std::string SubSkin(const std::string& param, const std::string& more = "")
{
    // The parameter's id serves as a marker: a test learns which source was loaded by asking which
    // id exists inside. The fixed size of 50 by 40 shows up again in the size checks.
    return "<SKIN width=\"50\" height=\"40\"><PARAM id=\"" + param + "\" max=\"1\" persistent=\"true\"/>" +
           more + "</SKIN>";
}

// The text of an attribute value in a skin file.
std::string Escaped(const std::string& text)
{
    // The value is written between double quotes, so a quote inside it would end the attribute
    // early, and angle brackets would be read as markup.
    std::string out;
    for (char c : text)
    {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// A skin read from a file in a temporary folder into a light tree hosted by
// a real window, after a pre-parse that refers to `refs`.
struct SubSkinFixture : ElementsFixture
{
    // Builds the place where elements go: an empty root widget, an adapter that hosts it in the
    // window, and handler settings that name both as the parent. This has to happen before the
    // first Load.
    SubSkinFixture()
    {
        root = new Morvo::GUI::LightWidgets::CGraphicsLightWidget(
            new Morvo::Graphics::C2DEmptyGraphics(true, true), true);
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(root, true);
        EXPECT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        CSkinUIElementsHandler::CHandlerState state;
        state.parent.host = root;
        state.parent.widget = adapter.get();
        skin.handler->SetDefaultSettings(state);
    }
    // The handler keeps pointers to the root and the adapter, and the skin's objects belong to
    // widgets below them, so both are dropped while the tree still exists.
    ~SubSkinFixture() override
    {
        skin.data.Clear();
        skin.handler.reset();
    }

    bool Load(const std::string& body, const Texts& refs = {})
    {
        std::string refers;
        // Each name is referred to once as a text and once as a parameter, so a test need not know
        // which kind of object it will be.
        for (const std::string& name : refs)
            refers += "<TEXT string_id=\"" + name + "\"/><PARAM_TEXT param_id=\"" + name + "\"/>";
        // The references stand only in the pre-parsed text. The skin that is built afterwards
        // contains the body alone, so the extra elements do not appear in the tree.
        EXPECT_TRUE(skin.Parse("<SKIN>" + refers + body + "</SKIN>", true));
        return skin.ParseFile(folder.Write("main.skml", "<SKIN>" + body + "</SKIN>"));
    }
    // The first sub-skin widget of the tree.
    CGUISubSkinLightWidget* Widget() { return Find(root); }
    // Searches depth first and tests a widget before its children, so with nested sub-skins the
    // outermost is returned. The result is null when there is none.
    CGUISubSkinLightWidget* Find(Morvo::GUI::ILightWidget* widget)
    {
        if (auto* found = dynamic_cast<CGUISubSkinLightWidget*>(widget))
            return found;
        std::unique_ptr<Morvo::Containers::I2WaysIterator<Morvo::GUI::ILightWidget>> children(
            widget->CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* found = Find(children->GetCurrent()))
                return found;
        return nullptr;
    }
    Morvo::AppEngine::ISkinDynamicObjectsDictionary& Objects()
    {
        return skin.data.GetSkinModel().GetObjects();
    }
    // Null means either that there is no sub-skin or that its skin has no such parameter; tests
    // that need to know which check Widget() first.
    Morvo::DataModel::ICaptureParam* InnerParam(const char* id)
    {
        CGUISubSkinLightWidget* widget = Widget();
        return widget ? widget->GetSkinUI().GetSkinModel().GetObjects().GetParam(id, false) : nullptr;
    }
    ws::test::ScriptedResponder& Responder() { return session.responder(); }

    // Created by its initializer, so the window already exists when the constructor body attaches
    // the adapter to it.
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
    Morvo::GUI::LightWidgets::CGraphicsLightWidget* root = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    TempFolder folder;
    SkinHarness skin;
};

// A sub-skin from a file, with a text kept as its own "innerSKML".
struct SubSkinSourcesTest : SubSkinFixture
{
    // Names a file and a text at the same time. They differ in the id of their parameter,
    // "fromFile" or "fromText", which reveals the source in use. The element is persistent, so
    // "sub.persistent_data" exists as well.
    bool LoadSources(const Texts& refs = {}, const std::string& extra = "")
    {
        file = folder.Write("sub.skml", SubSkin("fromFile"));
        return Load("<SKML_WIDGET id=\"sub\" persistent=\"true\" src=\"" + file + "\" innerSKML=\"" +
                        Escaped(text) + "\" " + extra + "/>",
                    refs);
    }
    std::string file;
    const std::string text = SubSkin("fromText");
};

} // namespace

// Source index 0 stands for the file. The sub-skin is already loaded when Load returns, without a
// pump, and the widget takes the size the inner skin asks for.
TEST_F(SubSkinSourcesTest, TheFileWinsOverTheTextAndLoadsAfterTheBuild)
{
    ASSERT_TRUE(LoadSources({"sub.loaded"}));
    CGUISubSkinLightWidget* widget = Widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->IsLoaded());
    EXPECT_EQ(widget->GetSourceIndex(), 0);
    EXPECT_NE(InnerParam("fromFile"), nullptr);
    EXPECT_EQ(InnerParam("fromText"), nullptr);
    ASSERT_NE(Objects().GetConstParam("sub.loaded", false), nullptr);
    EXPECT_EQ(Objects().GetConstParam("sub.loaded", false)->GetValue(), 1.0);
    EXPECT_EQ(widget->GetSize(), Morvo::Core::C2DSize(50, 40));
}

// Without an id there is no prefix for the names, and none may be published with an empty one,
// such as ".src". The sub-skin itself loads as usual.
TEST_F(SubSkinFixture, PersistentWithoutIdPublishesNothing)
{
    const std::string file = folder.Write("sub.skml", SubSkin("p"));
    ASSERT_TRUE(Load("<SKML_WIDGET persistent=\"true\" src=\"" + file + "\"/>"));
    ASSERT_NE(Widget(), nullptr);
    EXPECT_TRUE(Widget()->IsLoaded());
    for (const char* id : {".persistent_data", "persistent_data", ".src", ".loaded"})
        EXPECT_EQ(Objects().GetDynamicObject(id, false), nullptr) << id;
}

// Types 0 and 1 are stored under the words "file" and "string". Type 2 has no word, so storing
// reports failure, yet the source text is written and reads back with type 0.
TEST_F(SubSkinFixture, PersistentDataRoundTripsThroughItsThreeKeys)
{
    struct Case
    {
        int type;
        const char* word;
    };
    for (const Case& c : {Case{0, "file"}, Case{1, "string"}, Case{2, nullptr}})
    {
        SCOPED_TRACE(c.type);
        CModelState state;
        CSubSkinPersistentData data(c.type, "the source", state);
        Morvo::Serialization::CMemDataObject stream;
        EXPECT_EQ(data.SerializeTo(stream), c.word != nullptr);
        char* word = nullptr;
        EXPECT_EQ(stream.ReadNewString("srcType", word), c.word != nullptr);
        if (c.word)
        {
            EXPECT_STREQ(word, c.word);
        }
        // ReadNewString allocates the text and leaves it to the caller; after a failed read the
        // pointer is still null, which delete[] accepts.
        delete[] word;

        CSubSkinPersistentData back;
        EXPECT_TRUE(back.DeSerializeFrom(stream));
        EXPECT_EQ(back.GetSourceType(), c.word ? c.type : 0);
        EXPECT_STREQ(back.GetSource(), "the source");
        // A value does not even equal itself, so callers cannot use Equals to find out that
        // nothing has changed.
        EXPECT_FALSE(back.Equals(back));
        std::unique_ptr<IDynamicPropertyValue> copy(back.Clone());
        EXPECT_STREQ(dynamic_cast<CSubSkinPersistentData&>(*copy).GetSource(), "the source");
    }
    Morvo::Serialization::CMemDataObject empty;
    // Reading from an empty stream must fail without touching the object: type 1 and "kept" are
    // still there afterwards.
    CSubSkinPersistentData missing(1, "kept", CModelState());
    EXPECT_FALSE(missing.DeSerializeFrom(empty));
    EXPECT_EQ(missing.GetSourceType(), 1);
    EXPECT_STREQ(missing.GetSource(), "kept");
}

// Ids are compared letter by letter. The class id in lower case and the interface id in upper case
// are both turned down, as is a call without an interface id. The last step shows that the class
// is also registered with the general factory.
TEST_F(SubSkinFixture, TheFactoryAnswersOnlyTheExactIds)
{
    using Factory = Morvo::Runtime::TObjectFactory<CSubSkinPersistentData, IDynamicPropertyValue>;
    Morvo::Runtime::IObjectFactory* factory = Factory::GetInstance();
    const char* classId = "{C01F507E-1AD7-494C-819F-CD269B04257B}";
    const char* interfaceId = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";
    std::unique_ptr<IDynamicPropertyValue> made(
        static_cast<IDynamicPropertyValue*>(factory->Create(classId, interfaceId)));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeId(), classId);
    EXPECT_EQ(factory->Create("{c01f507e-1ad7-494c-819f-cd269b04257b}", interfaceId), nullptr);
    EXPECT_EQ(factory->Create(classId, "{DED55871-A4C3-4CCF-856E-9EBFB0637FD9}"), nullptr);
    EXPECT_EQ(factory->Create(classId), nullptr);
    std::unique_ptr<IDynamicPropertyValue> registered(static_cast<IDynamicPropertyValue*>(
        Morvo::Runtime::GetObjectsFactory().Create(classId, interfaceId)));
    EXPECT_NE(registered, nullptr);
}

// A restored value loads only a source the element itself names, a text
// loaded here, or a file below the skin's folder; anything else is refused
// with a warning and "src" loads with an empty state.
TEST_F(SubSkinSourcesTest, RestoredSourcesLoadOnlyWhenTrusted)
{
    ASSERT_TRUE(LoadSources());
    TempFolder elsewhere;
    const std::string below = folder.Write("below.skml", SubSkin("below"));
    std::filesystem::create_directory(elsewhere.path + "/x");
    const std::string outside = elsewhere.Write("x/out.skml", SubSkin("outside"));
    // Begins with the path of the skin's folder but climbs out of it again, so a plain comparison
    // of prefixes would accept it. It relies on both temporary folders having the same parent.
    const std::string escaping =
        folder.path + "/../" + std::filesystem::path(elsewhere.path).filename().string() + "/x/out.skml";
    struct Case
    {
        int type;
        std::string source;
        const char* loads;
    };
    // The second and the last case are both texts: the foreign one is refused, the element's own
    // is accepted. Repeating the own text at the end shows that refusals do not block later
    // values.
    const Case cases[] = {
        {1, text, "fromText"},    {1, SubSkin("foreign"), "fromFile"}, {0, below, "below"},
        {0, outside, "fromFile"}, {0, escaping, "fromFile"},           {1, text, "fromText"},
    };
    Morvo::DataModel::ICaptureCustomProperty* property =
        Objects().GetCustomProperty("sub.persistent_data", false);
    ASSERT_NE(property, nullptr);
    size_t refusals = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // "fromFile" is the fallback, and no case names that file as its source, so loading it
        // means that the value was refused.
        const bool refused = std::string(c.loads) == "fromFile";
        if (refused)
        {
            ++refusals;
            // The answer is prepared before the value is set, since the box may open as soon as
            // the change is handled.
            Responder().expect_message_box().caption("SKML Warning").answer(ws::answer::ok);
        }
        property->SetValue(CSubSkinPersistentData(c.type, c.source.c_str(), CModelState()));
        session.pump();
        EXPECT_NE(InnerParam(c.loads), nullptr);
        // The responder keeps the boxes of earlier cases, so the count is compared with the
        // running total.
        EXPECT_EQ(Responder().message_boxes().size(), refusals);
        if (refused)
        {
            // Only the first 40 characters of the source are looked for, so the warning need not
            // quote a long text in full.
            EXPECT_NE(Responder().message_boxes().back().text.find(c.source.substr(0, 40)),
                      std::string::npos);
        }
    }
}

// Saves while the inner value is 0.25, moves it to 0.75 and puts the saved data back. The source
// is the same, so the value returns to 0.25 and no loaded event is raised.
TEST_F(SubSkinSourcesTest, ARestoredStateAppliesToTheSameSourceWithoutReload)
{
    ASSERT_TRUE(LoadSources());
    Morvo::DataModel::ICaptureCustomProperty* property =
        Objects().GetCustomProperty("sub.persistent_data", false);
    ASSERT_NE(property, nullptr);
    InnerParam("fromFile")->SetValue(0.25);
    // An independent copy, which keeps the state of this moment while the inner parameter moves
    // on.
    const CSubSkinPersistentData saved(dynamic_cast<const CSubSkinPersistentData&>(property->GetValue()));
    EXPECT_EQ(saved.GetSourceType(), 0);
    EXPECT_EQ(saved.GetSource(), file);

    InnerParam("fromFile")->SetValue(0.75);
    int reloads = 0;
    Morvo::GUI::CFunctionCommand count([&reloads] { ++reloads; });
    Widget()->GetLoadedChangedEvent().AddListener(count);
    property->SetValue(saved);
    session.pump();
    EXPECT_EQ(reloads, 0);
    EXPECT_DOUBLE_EQ(InnerParam("fromFile")->GetValue(), 0.25);
    // The command is a local object, so it has to leave the event before the test ends.
    Widget()->GetLoadedChangedEvent().RemoveListener(&count);
}

TEST_F(SubSkinSourcesTest, TheSubSkinIsStoredWithTheEnclosingState)
{
    ASSERT_TRUE(LoadSources({"sub.innerSKML"}));
    // Replaces the file by the text while running; the pump is needed before the new inner
    // parameter can be found.
    Objects().GetString("sub.innerSKML", false)->SetValue(text.c_str());
    session.pump();
    ASSERT_NE(InnerParam("fromText"), nullptr);
    InnerParam("fromText")->SetValue(0.5);
    Morvo::AppEngine::ISkinModel& model = skin.data.GetSkinModel();
    CModelState saved;
    model.SaveState(saved);
    // The state passes through its stored form, so the test covers writing and reading and not
    // just a copy in memory.
    Morvo::Serialization::CMemDataObject stream;
    ASSERT_TRUE(saved.SerializeTo(stream));

    // Moves to a third skin, so that the restore has to load the saved text again and not merely
    // set a value.
    Objects().GetString("sub.innerSKML", false)->SetValue(SubSkin("later").c_str());
    session.pump();
    ASSERT_NE(InnerParam("later"), nullptr);
    CModelState restored;
    ASSERT_TRUE(restored.DeSerializeFrom(stream));
    model.LoadState(restored, false);
    session.pump();
    ASSERT_NE(InnerParam("fromText"), nullptr);
    EXPECT_DOUBLE_EQ(InnerParam("fromText")->GetValue(), 0.5);
    // The text was loaded here before, so restoring it brings up no warning.
    EXPECT_TRUE(Responder().message_boxes().empty());
}

TEST_F(SubSkinFixture, ImportAttributesKeepTheirPartOfTheEnclosingParser)
{
    // The inner skin needs three things that only the skin around it defines: the variable v, the
    // element MYPARAM and the template T.
    const std::string sub =
        folder.Write("sub.skml", "<SKIN><PARAM id=\"var\" max=\"10\" default=\"$v$\" persistent=\"true\"/>"
                                 "<MYPARAM id=\"defined\"/><T/></SKIN>");
    const std::string enclosing =
        "<VARIABLE id=\"v\" value=\"7\"/>"
        "<DEFINE><MYPARAM base_type=\"PARAM\" persistent=\"true\"/></DEFINE>"
        "<TEMPLATE id=\"T\"><PARAM id=\"fromTemplate\" persistent=\"true\"/></TEMPLATE>";
    for (const bool importDefines : {true, false})
    {
        SCOPED_TRACE(importDefines);
        ASSERT_TRUE(Load(enclosing + "<SKML_WIDGET src=\"" + sub + "\" import_defines=\"" +
                         (importDefines ? "true" : "false") + "\"/>"));
        ASSERT_NE(InnerParam("var"), nullptr);
        // The variable arrives in both rounds, and so does the template. Only elements from DEFINE
        // depend on import_defines.
        EXPECT_EQ(InnerParam("var")->GetValue(), 7.0);
        EXPECT_NE(InnerParam("fromTemplate"), nullptr);
        EXPECT_EQ(InnerParam("defined") != nullptr, importDefines);
        // Removes the widget and its objects, so that the next round builds its own and Widget()
        // does not find the old one.
        skin.data.Clear();
    }
}

TEST_F(SubSkinSourcesTest, TheSameFileWrittenOtherwiseDoesNotReload)
{
    ASSERT_TRUE(LoadSources({"sub.src"}));
    Morvo::DataModel::ICaptureString* src = Objects().GetString("sub.src", false);
    ASSERT_NE(src, nullptr);
    std::string backslashed = file;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    std::string doubled = file;
    // Doubles the last slash, the one in front of the file name, which still names the same file.
    doubled.insert(doubled.rfind('/'), "/");
    const std::string other = folder.Write("other.skml", SubSkin("other"));
    struct Case
    {
        std::string path;
        bool reloads;
    };
    int loadedChanges = 0;
    int valueChanges = 0;
    Morvo::GUI::CFunctionCommand countLoaded([&loadedChanges] { ++loadedChanges; });
    Morvo::GUI::CFunctionCommand countValue([&valueChanges] { ++valueChanges; });
    Widget()->GetLoadedChangedEvent().AddListener(countLoaded);
    src->GetValueChangedEvent()->AddListener(countValue);
    // The file that really differs has to come last: once it is loaded, the first two paths would
    // name another file and cause reloads of their own.
    for (const Case& c : {Case{backslashed, false}, Case{doubled, false}, Case{other, true}})
    {
        SCOPED_TRACE(c.path);
        loadedChanges = valueChanges = 0;
        src->SetValue(c.path.c_str());
        session.pump();
        // A real change raises the loaded event twice and the value event once. For the same file
        // in another spelling even the value event stays silent.
        EXPECT_EQ(loadedChanges, c.reloads ? 2 : 0);
        EXPECT_EQ(valueChanges, c.reloads ? 1 : 0);
    }
    EXPECT_NE(InnerParam("other"), nullptr);
    Widget()->GetLoadedChangedEvent().RemoveListener(&countLoaded);
    src->GetValueChangedEvent()->RemoveListener(&countValue);
}

// A missing file falls back silently; a broken one is reported once, and
// the fallback to "src" then shows nothing more.
TEST_F(SubSkinSourcesTest, AFailedFileFallsBackToSrcWithOneReportAtMost)
{
    ASSERT_TRUE(LoadSources({"sub.src"}));
    // The PARAM element is not closed, so the file exists and can be read but not parsed.
    const std::string broken = folder.Write("broken.skml", "<SKIN><PARAM id=\"x\"></SKIN>");
    struct Case
    {
        std::string path;
        size_t reports;
    };
    for (const Case& c : {Case{folder.path + "/missing.skml", 0}, Case{broken, 1}})
    {
        SCOPED_TRACE(c.path);
        const size_t before = Responder().message_boxes().size();
        if (c.reports)
            Responder().expect_message_box().caption("SKML Loading Error").answer(ws::answer::ok);
        Objects().GetString("sub.src", false)->SetValue(c.path.c_str());
        session.pump();
        // Compares against the count taken before the change, because the boxes of earlier rounds
        // are still in the list.
        EXPECT_EQ(Responder().message_boxes().size() - before, c.reports);
        EXPECT_TRUE(Widget()->IsLoaded());
        // The fallback is the file named in the element's own attribute. The property still holds
        // the path that failed, as the next check shows.
        EXPECT_NE(InnerParam("fromFile"), nullptr);
        EXPECT_STREQ(Widget()->GetSource(), c.path.c_str());
    }
}

TEST_F(SubSkinSourcesTest, InnerValuesSurviveAReload)
{
    ASSERT_TRUE(LoadSources({"sub.src"}));
    InnerParam("fromFile")->SetValue(0.3);
    // The new file declares the same id again and adds "q". Finding "q" proves that the reload
    // took place, so the 0.3 was carried over and is not just left from the old skin.
    const std::string next =
        folder.Write("next.skml", SubSkin("fromFile", "<PARAM id=\"q\" max=\"1\" persistent=\"true\"/>"));
    Objects().GetString("sub.src", false)->SetValue(next.c_str());
    session.pump();
    ASSERT_NE(InnerParam("q"), nullptr);
    EXPECT_DOUBLE_EQ(InnerParam("fromFile")->GetValue(), 0.3);
}

// A broken text, unlike a broken file, does not fall back to "src": the widget stays unloaded. It
// keeps the size of the skin shown before and still answers hits inside it, although its graphics
// count as transparent.
TEST_F(SubSkinSourcesTest, AFailedSubSkinDrawsNothingButTakesClicks)
{
    ASSERT_TRUE(LoadSources({"sub.innerSKML"}));
    Responder().expect_message_box().caption("SKML Loading Error").answer(ws::answer::ok);
    Objects().GetString("sub.innerSKML", false)->SetValue("<SKIN><broken</SKIN>");
    session.pump();
    CGUISubSkinLightWidget* widget = Widget();
    EXPECT_FALSE(widget->IsLoaded());
    EXPECT_EQ(Responder().message_boxes().size(), 1u);
    EXPECT_EQ(widget->GetSize(), Morvo::Core::C2DSize(50, 40));
    EXPECT_TRUE(widget->GetContentGraphics()->HitTest(Morvo::Core::C2DPoint(10, 10)));
    EXPECT_TRUE(widget->GetContentGraphics()->HasTransparency());
}

// Setting the source only schedules the reload. Clearing the data then destroys the widget, and
// the pump must not run the reload for a widget that is gone.
TEST_F(SubSkinSourcesTest, DeletingTheWidgetWithAReloadPendingIsClean)
{
    ASSERT_TRUE(LoadSources({"sub.src"}));
    const std::string other = folder.Write("other.skml", SubSkin("other"));
    Objects().GetString("sub.src", false)->SetValue(other.c_str());
    skin.data.Clear();
    EXPECT_EQ(Widget(), nullptr);
    session.pump();
    EXPECT_TRUE(Responder().message_boxes().empty());
}

TEST_F(SubSkinFixture, ASubSkinSeesTheEnclosingObjectsItRefersTo)
{
    const std::string sub = folder.Write("sub.skml", "<SKIN><PARAM_TEXT param_id=\"other.loaded\"/></SKIN>");
    const std::string other = folder.Write("other.skml", SubSkin("p"));
    // No extra references are passed to Load. "other.loaded" exists only because the pre-parse
    // also looks into the inner file and finds the PARAM_TEXT there.
    ASSERT_TRUE(Load("<SKML_WIDGET id=\"other\" src=\"" + other + "\"/><SKML_WIDGET src=\"" + sub + "\"/>"));
    EXPECT_NE(Objects().GetConstParam("other.loaded", false), nullptr);
    EXPECT_TRUE(Responder().message_boxes().empty());
}

// The folders the enclosing skin may read besides its own (the product's)
// are the inner skin's too.
TEST_F(SubSkinFixture, AnInnerSkinReadsWhereTheEnclosingSkinMay)
{
    TempFolder shared;
    shared.Write("part.skml", "<PARAM id=\"mine\" max=\"1\" persistent=\"true\"/>");
    // The folder is granted to the enclosing parser before the load; the inner skin, which names
    // the file by its full path, must get the same right from it.
    skin.parser.AddIncludeRoot(shared.path.c_str());
    const std::string sub = folder.Write("sub.skml", "<SKIN><INCLUDE file=\"" + shared.path + "/part.skml\"/></SKIN>");
    ASSERT_TRUE(Load("<SKML_WIDGET src=\"" + sub + "\"/>"));
    session.pump();
    ASSERT_NE(Widget(), nullptr);
    EXPECT_TRUE(Widget()->IsLoaded());
    EXPECT_TRUE(Responder().message_boxes().empty());
}

// An inner skin's own file is confined like every file a skin names: one
// outside the skin's folders, or linked from inside to outside, is refused
// before it is read.
TEST_F(SubSkinFixture, AnInnerSkinFileOutsideTheSkinsFoldersIsRefused)
{
    TempFolder elsewhere;
    const std::string outside = elsewhere.Write("inner.skml", SubSkin("p"));
    // The link lies inside the skin's folder and only its target lies outside, so the check has to
    // follow links and not just look at the path as written.
    std::filesystem::create_symlink(outside, folder.path + "/link.skml");
    for (const std::string& src : {outside, std::string("link.skml")})
    {
        SCOPED_TRACE(src);
        Responder().expect_message_box().caption("SKML Loading Error").answer(ws::answer::ok);
        const std::string body = "<SKML_WIDGET src=\"" + src + "\"/>";
        // The results of both passes are left unchecked here; the test is about the unloaded
        // widget and the text of the report.
        skin.Parse("<SKIN>" + body + "</SKIN>", true);
        skin.ParseFile(folder.Write("main.skml", "<SKIN>" + body + "</SKIN>"));
        session.pump();
        ASSERT_NE(Widget(), nullptr);
        EXPECT_FALSE(Widget()->IsLoaded());
        const auto boxes = Responder().message_boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().text.find("SKML_WIDGET refused, outside the skin's folders"), std::string::npos)
            << boxes.back().text;
    }
}

TEST_F(SubSkinFixture, AnSkmlWindowShowsASubSkin)
{
    const std::string sub = folder.Write("sub.skml", SubSkin("p"));
    // The window publishes its inner skin under its own id followed by "content", hence
    // "w.content.loaded" and not "w.loaded".
    ASSERT_TRUE(Load("<SKML_WINDOW id=\"w\" visible=\"true\" src=\"" + sub + "\"/>", {"w.content.loaded"}));
    session.pump();
    ASSERT_NE(Objects().GetConstParam("w.content.loaded", false), nullptr);
    EXPECT_EQ(Objects().GetConstParam("w.content.loaded", false)->GetValue(), 1.0);
}

} // namespace ElementsTest

namespace ElementsTest
{

namespace
{
// How many sub-skins nest inside one another below `widget`.
int NestedSubSkins(Morvo::GUI::ILightWidget* widget)
{
    // Measures the longest chain, not the total: two sub-skins side by side give 1, while one
    // inside the other gives 2.
    int deepest = 0;
    std::unique_ptr<Morvo::Containers::I2WaysIterator<Morvo::GUI::ILightWidget>> children(
        widget->CreateChildIterator());
    for (children->First(); !children->IsDone(); children->Next())
        deepest = std::max(deepest, NestedSubSkins(children->GetCurrent()));
    return deepest + (dynamic_cast<CGUISubSkinLightWidget*>(widget) ? 1 : 0);
}
} // namespace

TEST_F(SubSkinFixture, ASkinLoadingItselfStopsAtTheNestingLimit)
{
    // Each load ran inside the one around it until the stack overflowed;
    // now a load nested inside sixteen others is refused.
    const std::string self = folder.path + "/self.skml";
    // The file names itself by its full path, so each load would start another one without end.
    folder.Write("self.skml", "<SKIN><ROW><SKML_WIDGET src=\"" + self + "\"/></ROW></SKIN>");
    Responder().expect_message_box().caption("SKML Loading Error").answer(ws::answer::ok);
    // Both passes end, the pre-parse failing at the innermost skin.
    const std::string body = "<SKML_WIDGET src=\"" + self + "\"/>";
    EXPECT_FALSE(skin.Parse("<SKIN>" + body + "</SKIN>", true));
    skin.ParseFile(folder.Write("main.skml", "<SKIN>" + body + "</SKIN>"));
    session.pump();
    // The chain fails from the innermost out, reported once; the enclosing
    // skin keeps its empty widget.
    ASSERT_NE(Widget(), nullptr);
    EXPECT_FALSE(Widget()->IsLoaded());
    // Only the outermost widget is left. The inner skins, which failed one after another, must not
    // leave their widgets in the tree.
    EXPECT_EQ(NestedSubSkins(root), 1);
    const auto boxes = Responder().message_boxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes.back().text.find("SKML_WIDGET: skins loaded into others nest more than 16 deep"),
              std::string::npos)
        << boxes.back().text;
}

TEST_F(SubSkinFixture, AnInnerSkinsElementsNestBelowTheElementAroundIt)
{
    // The inner skin's cells join the enclosing layout tree, so its elements
    // count below the enclosing ones, within one limit.
    const auto nested = [](const std::string& inside) {
        // The 1500 levels give 7500 characters of opening and 9000 of closing tags. The middle, at
        // 8250, lies 750 characters into the closing ones, exactly behind the 125th, so the
        // insertion sits 1375 levels deep. A count of levels that is not a multiple of 12 would
        // cut a tag in two.
        std::string text;
        for (int level = 0; level < 1500; ++level)
            text = "<ROW>" + text + "</ROW>";
        return text.insert(text.size() / 2, inside);
    };
    // Each file alone stays below the limit of 2048 with its 1500 levels. Together they reach 1375
    // + 1500 = 2875, so the load fails only if the inner elements are counted on from the outer
    // ones.
    const std::string sub = folder.Write("deep.skml", "<SKIN>" + nested("<CELL/>") + "</SKIN>");
    Responder().expect_message_box().caption("SKML Loading Error").answer(ws::answer::ok);
    const std::string body = nested("<SKML_WIDGET src=\"" + sub + "\"/>");
    EXPECT_FALSE(skin.Parse("<SKIN>" + body + "</SKIN>", true));
    skin.ParseFile(folder.Write("main.skml", "<SKIN>" + body + "</SKIN>"));
    session.pump();
    const auto boxes = Responder().message_boxes();
    // The pre-parse fails as well, but the user sees one box for both passes.
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes.back().text.find("'ROW' nests more than 2048 elements deep"), std::string::npos)
        << boxes.back().text;
}

} // namespace ElementsTest
