/*
 * Tests the loader that turns a skin file or string into skin data and hands the attributes of the
 * root element to a widget. Most tests run it over a recording widget that stores what it
 * receives, and read the order of the passes and the errors from a memory log. They cover the
 * pre-parse flag, the window objects and their link to the widget, the right-click action and the
 * restoring of a saved state. The last tests load skins into a real widget and compare captured
 * pixels.
 */
#include "SkinWidgetTestSupport.h"

#include "../graphics/images/ImageTestFiles.h"

#include "elements/CSkinUIFactory.h"

#include "core/containers/C2DGeometry.h"
#include "core/containers/I2DGraphics.h"
#include "core/events/CEventProvider.h"
#include "skin/model/CModelState.h"

#include <cmath>
#include <optional>
#include <set>

namespace ElementsTest
{

namespace
{

using Morvo::AppEngine::CSkinUIFactory;
using Morvo::AppEngine::ISkinUI;

// The widget side of a loader without roots: records what the root
// element hands it.
class RecordingSkinWidget : public Morvo::AppEngine::ISkinWidget
{
public:
    explicit RecordingSkinWidget(ISkinUI& data) : m_data(data) {}

    Morvo::GUI::IWidget* GetNativeWidget() override { return nullptr; }
    Morvo::GUI::ILightWidget* GetLightWidget() override { return nullptr; }
    // A null pointer is stored as "(null)", so a test can tell an absent attribute from an empty
    // one.
    void SetAuthor(const char* text) override { author = text ? text : "(null)"; }
    void SetComment(const char*) override {}
    void SetName(const char* text) override { name = text ? text : "(null)"; }
    void SetLanguageVersion(const char*) override {}
    void SetEngineVersion(const char* text) override { engineVersion = text; }
    void SetShowInfo(bool show) override { showInfo = show; }
    void SetShowWarnings(bool show) override { showWarnings = show; }
    const ISkinUI& GetSkinUI() const override { return m_data; }
    ISkinUI& GetSkinUI() override { return m_data; }
    void SetRefreshPriority(int value) override { priorities.push_back(value); }
    bool IsLoaded() const override { return false; }
    Morvo::Core::IEventProvider& GetLoadedChangedEvent() override { return loadedChanged; }
    // Takes ownership: a second call deletes the graphics set before.
    void SetBackground(Morvo::Graphics::I2DGraphics* graphics) override { background.reset(graphics); }
    // Keeps the whole history as well as the latest value, so a test can check how often the
    // loader called and not only where it ended.
    void SetOpacity(double value) override
    {
        opacities.push_back(value);
        opacity = value;
    }
    double GetOpacity() const override { return opacity; }
    void SetRightClickAction(Morvo::DataModel::IConstAction* value) override { action = value; }
    Morvo::DataModel::IConstAction* GetRightClickAction() const override { return action; }

    std::string author;
    std::string name;
    std::string engineVersion;
    // Empty until the setter runs, which shows whether a load got as far as the root element's
    // settings.
    std::optional<bool> showInfo;
    std::optional<bool> showWarnings;
    std::vector<int> priorities;
    std::vector<double> opacities;
    double opacity = 1.0;
    Morvo::DataModel::IConstAction* action = nullptr;
    std::unique_ptr<Morvo::Graphics::I2DGraphics> background;
    Morvo::Core::CEventProvider loadedChanged;

private:
    ISkinUI& m_data;
};

// A loader over the recording widget; the parent skin data is optional.
struct LoaderHarness
{
    // Members are built in the order of their declaration, not of this list. The loader is
    // declared last because it takes references to the log, the parser, the widget and the
    // resources.
    explicit LoaderHarness(ISkinUI* parent = nullptr)
        : data(&timers, &invoker, &log), parser(log), widget(data),
          loader(log, parser, widget, resources, parent)
    {
        loader.GetElementsHandler().GetModelFactory().RegisterCustomActionFactory("Count", &actions, false);
    }
    // Runs before any member is destroyed, so the skin objects go while the widget and the action
    // factory they may refer to still exist. Without it they would last until the data member is
    // destroyed, which happens after both of those.
    ~LoaderHarness() { data.Clear(); }

    // The information texts of the passes, in the order logged.
    Texts Passes() const
    {
        // Other messages of type 2 are dropped, so the tests compare nothing but the sequence of
        // passes. The texts must match the loader's wording exactly; a reworded pass would simply
        // be missing from the result.
        static const std::set<std::string> kPasses = {"Pre-Parsing the model...", "Pre-Parsing the skin...",
                                                      "Parsing the skin...", "Parsing the string..."};
        Texts texts;
        for (int i = 0; i < log.GetEntryCount(); ++i)
            if (log.GetEntry(i).type == 2 && kPasses.count(log.GetEntry(i).text.GetString()))
                texts.emplace_back(log.GetEntry(i).text.GetString());
        return texts;
    }
    // Type 0 entries are the errors; they are returned in the order logged, so the last one is the
    // final verdict of a failed load.
    Texts Errors() const
    {
        Texts texts;
        for (int i = 0; i < log.GetEntryCount(); ++i)
            if (log.GetEntry(i).type == 0)
                texts.emplace_back(log.GetEntry(i).text.GetString());
        return texts;
    }
    Morvo::AppEngine::ISkinDynamicObjectsDictionary& Objects() { return data.GetSkinModel().GetObjects(); }

    CMemMessageLog log;
    ThreadTest::FakeTimerProvider timers;
    ThreadTest::FakeInvoker invoker;
    CGUISkinData data;
    CSkinParser parser;
    RecordingSkinWidget widget;
    Morvo::GUI::CResourcesManager resources;
    CountedRunsActionFactory actions;
    CSkinUIFactory loader;
};

struct SkinUIFactoryTest : ElementsFixture
{
    TempFolder folder;
};

// The two kinds of load name their passes differently, which lets the log show which one ran. The
// string load pre-parses again although a file load came just before it, because that load left no
// flag behind.
TEST_F(SkinUIFactoryTest, FileAndStringLoadsLogTheirPassesInOrder)
{
    LoaderHarness skin;
    EXPECT_TRUE(skin.loader.ParseFile(folder.Write("a.skml", "<SKIN/>").c_str(), nullptr));
    EXPECT_TRUE(skin.loader.ParseString("<SKIN/>", nullptr));
    EXPECT_EQ(skin.Passes(), (Texts{"Pre-Parsing the model...", "Parsing the skin...",
                                    "Pre-Parsing the skin...", "Parsing the string..."}));
    EXPECT_TRUE(skin.Errors().empty());
}

// A file load stops when its pre-parse fails: the main pass is not logged, and the unset showInfo
// proves that no root element reached the widget.
TEST_F(SkinUIFactoryTest, AMissingFileFailsAtThePreParseAndBuildsNothing)
{
    LoaderHarness skin;
    EXPECT_FALSE(skin.loader.ParseFile((folder.path + "/missing.skml").c_str(), nullptr));
    EXPECT_EQ(skin.Passes(), Texts{"Pre-Parsing the model..."});
    ASSERT_FALSE(skin.Errors().empty());
    EXPECT_EQ(skin.Errors().back(), "Fatal error: skin loading failed");
    EXPECT_FALSE(skin.widget.showInfo.has_value());
}

// Unlike a file load, a string load runs its main pass even after the pre-parse has failed; the
// result is still a failure.
TEST_F(SkinUIFactoryTest, AStringGoesOnToTheMainPassAfterAFailedPreParse)
{
    LoaderHarness skin;
    EXPECT_FALSE(skin.loader.ParseString("<NOT_SKIN/>", nullptr));
    EXPECT_EQ(skin.Passes(), (Texts{"Pre-Parsing the skin...", "Parsing the string..."}));
    EXPECT_EQ(skin.Errors().back(), "Fatal error: skin loading failed");
}

// One explicit pre-parse serves both loads that follow, so the log holds a single pre-parse and
// two main passes.
TEST_F(SkinUIFactoryTest, AStringLoadKeepsThePreParsedFlag)
{
    LoaderHarness skin;
    EXPECT_TRUE(skin.loader.PreParseString("<SKIN/>"));
    EXPECT_TRUE(skin.loader.ParseString("<SKIN/>", nullptr));
    EXPECT_TRUE(skin.loader.ParseString("<SKIN/>", nullptr));
    EXPECT_EQ(skin.Passes(),
              (Texts{"Pre-Parsing the skin...", "Parsing the string...", "Parsing the string..."}));
}

// The explicit pre-parse serves the first load only. That load clears the flag, so the second one
// has to pre-parse the file itself.
TEST_F(SkinUIFactoryTest, AFileLoadClearsThePreParsedFlag)
{
    LoaderHarness skin;
    const std::string path = folder.Write("a.skml", "<SKIN/>");
    EXPECT_TRUE(skin.loader.PreParseFile(path.c_str()));
    EXPECT_TRUE(skin.loader.ParseFile(path.c_str(), nullptr));
    EXPECT_TRUE(skin.loader.ParseFile(path.c_str(), nullptr));
    EXPECT_EQ(skin.Passes(), (Texts{"Pre-Parsing the model...", "Parsing the skin...",
                                    "Pre-Parsing the model...", "Parsing the skin..."}));
}

TEST_F(SkinUIFactoryTest, SkinInformationReachesTheWidget)
{
    struct Case
    {
        const char* attributes;
        bool showInfo;
        bool showWarnings;
        std::vector<int> priorities;
    };
    // Only "true" and "false" are understood: with "yes" and "no" the defaults stay, which are
    // false for the information and true for the warnings. The priorities low, normal and high
    // arrive as 0, 1 and 2. Without the attribute the setter is not called at all, hence the empty
    // list.
    const Case cases[] = {
        {"", false, true, {}},
        {"show_info=\"true\" show_warnings=\"false\" refresh_priority=\"low\"", true, false, {0}},
        {"show_info=\"yes\" show_warnings=\"no\" refresh_priority=\"normal\"", false, true, {1}},
        {"refresh_priority=\"high\"", false, true, {2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        LoaderHarness skin;
        EXPECT_TRUE(skin.loader.ParseString((std::string("<SKIN name=\"N\" ") + c.attributes + "/>").c_str(),
                                            nullptr));
        EXPECT_EQ(skin.widget.showInfo, c.showInfo);
        EXPECT_EQ(skin.widget.showWarnings, c.showWarnings);
        EXPECT_EQ(skin.widget.priorities, c.priorities);
        EXPECT_EQ(skin.widget.name, "N");
        // The skin names no author, and the loader passes that on as a null pointer rather than as
        // an empty text.
        EXPECT_EQ(skin.widget.author, "(null)");
        EXPECT_EQ(skin.widget.engineVersion, "2.3");
    }
}

// A link that refers to both window objects in the pre-parse.
const char* const kWindowLinks = "<PARAM id=\"copy\"/><PARAM_LINK from=\"window.opacity\" to=\"copy\"/>"
                                 "<PARAM_LINK from=\"window.loaded\" to=\"copy\"/>";

// Two results are checked for each text: what the widget was handed during the load, and the
// default value of the published parameter. The links are added because the parameter would not
// exist without a reference to it.
TEST_F(SkinUIFactoryTest, WindowOpacityIsClampedAndANonNumberCountsAsAbsent)
{
    struct Case
    {
        const char* attribute;
        std::vector<double> handed;
        double published;
    };
    // A percentage is divided by 100 and the result is held between 0 and 1, so "150%" becomes 1.5
    // and then 1.0, while "-2" becomes 0. A lone "%" still hands over 1.0. An empty text, "nan"
    // and "-inf" hand over nothing, and the parameter then publishes 1.0 as it does without the
    // attribute.
    const Case cases[] = {
        {"window.opacity=\"50%\"", {0.5}, 0.5}, {"window.opacity=\"150%\"", {1.0}, 1.0},
        {"window.opacity=\"-2\"", {0.0}, 0.0},  {"window.opacity=\"0.25\"", {0.25}, 0.25},
        {"window.opacity=\"%\"", {1.0}, 1.0},   {"", {}, 1.0},
        {"window.opacity=\"\"", {}, 1.0},       {"window.opacity=\"nan\"", {}, 1.0},
        {"window.opacity=\"nan%\"", {}, 1.0},   {"window.opacity=\"-inf\"", {}, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        LoaderHarness skin;
        const std::string text = std::string("<SKIN ") + c.attribute + ">" + kWindowLinks + "</SKIN>";
        EXPECT_TRUE(skin.loader.ParseString(text.c_str(), nullptr));
        EXPECT_EQ(skin.widget.opacities, c.handed);
        Morvo::DataModel::ICaptureParam* param = skin.Objects().GetParam("window.opacity", false);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->GetInfo().GetDefault(), c.published);
        // NaN compares unequal to everything, so the current value needs its own check besides the
        // one on the default.
        EXPECT_FALSE(std::isnan(param->GetValue()));
    }
}

TEST_F(SkinUIFactoryTest, TheOpacityParameterDrivesTheWidget)
{
    LoaderHarness skin;
    EXPECT_TRUE(skin.loader.ParseString((std::string("<SKIN>") + kWindowLinks + "</SKIN>").c_str(), nullptr));
    Morvo::DataModel::ICaptureParam* param = skin.Objects().GetParam("window.opacity", false);
    ASSERT_NE(param, nullptr);
    param->SetValue(0.3);
    // The skin sets no opacity, so the load itself hands nothing to the widget; the single entry
    // comes from SetValue.
    EXPECT_EQ(skin.widget.opacities, std::vector<double>{0.3});
    EXPECT_EQ(param->GetInfo().GetName(), std::string("Window Opacity"));
}

// Three loads, each in its own scope: an opacity attribute without any reference, references
// without parent data, and references with parent data. Only the second creates the window
// objects.
TEST_F(SkinUIFactoryTest, WindowObjectsExistOnlyWhenReferencedAndWithoutParentData)
{
    {
        LoaderHarness skin;
        EXPECT_TRUE(skin.loader.ParseString("<SKIN window.opacity=\"0.5\"/>", nullptr));
        EXPECT_EQ(skin.Objects().GetDynamicObject("window.opacity", false), nullptr);
        EXPECT_EQ(skin.Objects().GetDynamicObject("window.loaded", false), nullptr);
    }
    {
        LoaderHarness skin;
        EXPECT_TRUE(
            skin.loader.ParseString((std::string("<SKIN>") + kWindowLinks + "</SKIN>").c_str(), nullptr))
            << testing::PrintToString(skin.Errors());
        Morvo::DataModel::IConstCaptureParam* loaded = skin.Objects().GetConstParam("window.loaded", false);
        ASSERT_NE(loaded, nullptr);
        // The recording widget reports that it is not loaded, and the parameter reads the same.
        EXPECT_EQ(loaded->GetValue(), 0.0);
        EXPECT_EQ(loaded->GetInfo().GetName(), std::string("Window Loaded"));
    }
    {
        // The parent is declared first so that it is destroyed last; the loader of the inner
        // harness was given a pointer to its data.
        LoaderHarness parent;
        LoaderHarness skin(&parent.data);
        // The links then miss their source.
        EXPECT_FALSE(
            skin.loader.ParseString((std::string("<SKIN>") + kWindowLinks + "</SKIN>").c_str(), nullptr));
        EXPECT_EQ(parent.Objects().GetDynamicObject("window.opacity", false), nullptr);
        EXPECT_EQ(parent.Objects().GetDynamicObject("window.loaded", false), nullptr);
        EXPECT_EQ(skin.Objects().GetDynamicObject("window.opacity", false), nullptr);
    }
}

// Separates three cases. Without the attribute the widget gets no action, with an empty one it
// gets the model's "not found" action, and with a known id it gets that very action. Only the last
// makes the background react to a hit, so in the other two a click at that point is not taken by
// the background.
TEST_F(SkinUIFactoryTest, RightClickActionAndTheBackgroundHit)
{
    LoaderHarness absent;
    EXPECT_TRUE(absent.loader.ParseString("<SKIN light_mode=\"false\"/>", nullptr));
    EXPECT_EQ(absent.widget.action, nullptr);
    ASSERT_NE(absent.widget.background, nullptr);
    EXPECT_FALSE(absent.widget.background->HitTest({1, 1}));

    LoaderHarness empty;
    EXPECT_TRUE(empty.loader.ParseString("<SKIN light_mode=\"false\" right_click_action=\"\"/>", nullptr));
    EXPECT_EQ(empty.widget.action, empty.data.GetSkinModel().GetNotFoundAction());
    ASSERT_NE(empty.widget.background, nullptr);
    EXPECT_FALSE(empty.widget.background->HitTest({1, 1}));
    // Clearing the data must take the action back from the widget, which would otherwise keep a
    // pointer to an object that is gone.
    empty.data.Clear();
    EXPECT_EQ(empty.widget.action, nullptr);

    LoaderHarness named;
    EXPECT_TRUE(named.loader.ParseString(
        "<SKIN light_mode=\"false\" right_click_action=\"go\"><ACTION id=\"go\" type=\"Count\"/></SKIN>",
        nullptr))
        << testing::PrintToString(named.Errors());
    ASSERT_NE(named.widget.action, nullptr);
    EXPECT_EQ(named.widget.action, named.Objects().GetAction("go", false));
    EXPECT_TRUE(named.widget.background->HitTest({1, 1}));
    named.widget.action->Execute();
    EXPECT_EQ(named.actions.runs, 1);
    named.data.Clear();
    EXPECT_EQ(named.widget.action, nullptr);
}

// The unknown name is reported once, followed by the general failure, and the widget is left
// without an action. Compare the empty attribute above, which loads without complaint.
TEST_F(SkinUIFactoryTest, AnUnknownRightClickActionFailsTheLoad)
{
    LoaderHarness skin;
    EXPECT_FALSE(skin.loader.ParseString("<SKIN right_click_action=\"nowhere\"/>", nullptr));
    const Texts errors = skin.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "nowhere: Unknown identifier (object does not exist).");
    EXPECT_EQ(errors[1], "Fatal error: skin loading failed");
    EXPECT_EQ(skin.widget.action, nullptr);
}

TEST_F(SkinUIFactoryTest, TheModelStateHandedInIsRestoredAtTheBuild)
{
    // Declared outside the block because it has to outlive the first skin; nothing but this state
    // links the two harnesses.
    Morvo::AppEngine::CModelState state;
    {
        LoaderHarness first;
        EXPECT_TRUE(first.loader.ParseString("<SKIN><PARAM id=\"p\" max=\"1\" persistent=\"true\"/></SKIN>",
                                             nullptr));
        first.Objects().GetParam("p")->SetValue(0.75);
        first.data.GetSkinModel().SaveState(state);
    }
    LoaderHarness second;
    // The parameter has the same id and is persistent in both skins, so it starts at the saved
    // 0.75 as soon as the load returns.
    EXPECT_TRUE(
        second.loader.ParseString("<SKIN><PARAM id=\"p\" max=\"1\" persistent=\"true\"/></SKIN>", &state));
    EXPECT_EQ(second.Objects().GetParam("p")->GetValue(), 0.75);
}

// Pixels of a real skin widget.
struct SkinPixelsTest : SkinWidgetFixture
{
    // ARGB at a client point of the widget.
    uint32_t Pixel(int x, int y) { return ws::test::capture(widget->GetHandle()).argb(x, y); }
};

TEST_F(SkinPixelsTest, BackgroundColourAndImageAtTheirPlaces)
{
    ASSERT_TRUE(
        GraphicsTest::WritePng(folder.path + "/red.png", GraphicsTest::Filled(10, 8, 255, 255, 0, 0)));
    // Without a size the skin is as large as its content.
    ASSERT_TRUE(Load("<SKIN background_color=\"#204060\"><ROW><IMAGE image=\"red.png\"/>"
                     "<TEXT value=\"Hi\" width=\"40\" height=\"12\"/></ROW></SKIN>"));
    // The widths add up, 10 for the image and 40 for the text, and the taller of the two, 12,
    // gives the height.
    EXPECT_EQ(widget->GetSize(), Morvo::Core::C2DSize(50, 12));
    // The row, 50 by 12, is centred; the image centred in its height.
    ASSERT_TRUE(Load("<SKIN background_color=\"#204060\" width=\"120\" height=\"60\"><ROW>"
                     "<IMAGE image=\"red.png\"/><TEXT value=\"Hi\" width=\"40\" height=\"12\"/></ROW></SKIN>"));
    EXPECT_EQ(widget->GetSize(), Morvo::Core::C2DSize(120, 60));
    const ws::test::Image image = ws::test::capture(widget->GetHandle());
    // Starts with an inverted box, so that the first red pixel sets all four sides. If none is
    // found, the values stay impossible and the comparison below fails.
    int left = image.w, top = image.h, right = -1, bottom = -1, red = 0;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x)
            if (image.argb(x, y) == 0xFFFF0000u)
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
                ++red;
            }
    // The row starts at (120 - 50) / 2 = 35 and (60 - 12) / 2 = 24. The image lies (12 - 8) / 2 =
    // 2 lower, at 26, and so ends at 44 and 33. All of its 10 * 8 = 80 pixels must be red, which
    // rules out scaling and blending.
    EXPECT_EQ(std::vector<int>({left, top, right, bottom, red}), std::vector<int>({35, 26, 44, 33, 80}));
    EXPECT_EQ(image.argb(0, 0), 0xFF204060u);
    EXPECT_EQ(image.argb(119, 59), 0xFF204060u);
    // One pixel to the left of the image, where the background must already show.
    EXPECT_EQ(image.argb(34, 30), 0xFF204060u);
}

TEST_F(SkinPixelsTest, ASkinConstantShowsItsText)
{
    // One pattern serves both skins, so the drawn text is the only thing that could make the
    // pictures differ.
    const char* const shown = "<SKIN text_color=\"#FFFFFF\"><TEXT value=\"%s\"/></SKIN>";
    widget->SetSize({120, 30});
    char literal[200];
    std::snprintf(literal, sizeof literal, shown, "Vandrel");
    ASSERT_TRUE(Load(literal));
    const ws::test::Image expected = ws::test::capture(widget->GetHandle());
    // The same widget object is created a second time, so the first window has to go before the
    // next load.
    widget->Destroy();

    // The constant is defined without the dollar signs that surround it in the skin, and before
    // the load that replaces it.
    widget->GetLoader().DefineSkinConstant("SOFTWARE_NAME", "Vandrel");
    char substituted[200];
    std::snprintf(substituted, sizeof substituted, shown, "$SOFTWARE_NAME$");
    ASSERT_TRUE(Load(substituted));
    const ws::test::Image image = ws::test::capture(widget->GetHandle());
    EXPECT_EQ(image.pixels, expected.pixels);
    // Some text was drawn at all.
    EXPECT_NE(std::count(image.pixels.begin(), image.pixels.end(), image.pixels[0]),
              long(image.pixels.size()));
}

} // namespace

} // namespace ElementsTest
