/*
 * Loads the product's skin through a real plug-in object and checks which file is chosen, which
 * inputs it exposes and where its frequency marks fall. A test may first alter the copied data
 * folder or queue answers to expected boxes, then calls Open once, which builds the plug-in and
 * sets the editor pointer that the checks read. LightWidgetsOf flattens the loaded skin into a
 * list, from which the frequency test picks graphs, grids and rulers by dynamic type. The
 * destructor closes the editor before the plug-in goes.
 */
#include "../support/TempFolder.h"

#include "editor/CAudioPluginSkinGUI.h"

#include "controls/widgets/CGUICurveViewer.h"
#include "controls/widgets/CGUIGrid.h"
#include "controls/widgets/CGUIRuler.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/skin/CGUISkinData.h"

#include "effect/product/VandrelHooks.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/object/CAudioPluginInternalsBase.h"
#include "plugin/object/ProductPluginHooks.h"
#include "plugin/settings/CAudioPluginFilePaths.h"
#include "plugin/settings/TAudioPluginConfig.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include "ws/codes.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Morvo::Audio::Plugin::CAudioPluginSkinGUI;

// Every light widget of a loaded skin, depth first.
std::vector<Morvo::GUI::ILightWidget*> LightWidgetsOf(Morvo::AppEngine::CGUISkinWidget& skin)
{
    // The skin hands over native widgets one at a time through Execute. The light widgets live
    // inside those that are adapters, so Add descends from each adapter's root and gathers
    // everything into one list.
    struct Collect : Morvo::Core::TIArgCommand<Morvo::GUI::IWidget*>
    {
        void Add(Morvo::GUI::ILightWidget* widget)
        {
            // Covers an adapter without a root widget, so Execute need not check.
            if (!widget)
                return;
            // The parent goes in before its children, which gives the depth-first order.
            found.push_back(widget);
            // The iterator comes from a Create call and is owned here, one for each level of the
            // recursion.
            std::unique_ptr<Morvo::Containers::I2WaysIterator<Morvo::GUI::ILightWidget>> children(
                widget->CreateChildIterator());
            for (children->First(); !children->IsDone(); children->Next())
                Add(children->GetCurrent());
        }
        void Execute(Morvo::GUI::IWidget* widget) override
        {
            if (auto* adapter = dynamic_cast<Morvo::GUI::CLightWidgetAdapter*>(widget))
                Add(adapter->GetRootWidget());
        }
        std::vector<Morvo::GUI::ILightWidget*> found;
    } collect;
    // A cast to a reference throws std::bad_cast if the skin holds another kind of UI, so the test
    // fails here rather than on an empty list. The returned pointers do not own the widgets and
    // are good only while the skin keeps them.
    dynamic_cast<Morvo::AppEngine::CGUISkinData&>(skin.GetSkinUI()).VisitNativeWidgets(collect);
    return collect.found;
}

// 1, 2 or 5 times a power of ten.
bool IsRound(double value)
{
    // Written as a negation so that NaN is refused along with zero and negative values, none of
    // which log10 below could use.
    if (!(value > 0.0))
        return false;
    // Divides by the power of ten at or below the value: 200 has a logarithm of about 2.301, so it
    // is divided by 100 and leaves 2. The 1e-9 keeps a logarithm that lands just under a whole
    // number, such as 2.9999999999 for 1000, from dropping to the decade below and leaving 10.
    const double mantissa = value / std::pow(10.0, std::floor(std::log10(value) + 1e-9));
    // The tolerance applies to the mantissa, so it is relative to the decade: 20 and 20000 are
    // held equally tightly, while 30 leaves 3 and is refused.
    for (const double round : {1.0, 2.0, 5.0})
        if (std::fabs(mantissa - round) < 1e-6)
            return true;
    return false;
}

// The text comes back through an out pointer and belongs to the caller as a char array. It is
// copied into the string before the owner frees it, and a null result reads as empty text.
std::string ValueText(const Morvo::DataModel::Objects::IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}

// Same handover as in ValueText: the array is released here after the copy, and an unset pointer
// gives an empty string.
std::string GlobalSkinOf(Morvo::Audio::Plugin::CAudioPluginDefaultSettings& settings)
{
    char* text = nullptr;
    settings.GetSkinFile(&text);
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}

// The product's skin against the real plug-in: the in-process plug-in
// object over the effect with the product's options and the skin editor,
// under a fresh profile whose data folder is a copy of the build's. The
// strict session fails a test on any box it did not expect, so a load that
// reports an error or a warning fails.
struct VandrelSkinTest : testing::Test
{
    VandrelSkinTest()
        : data(folder.path + "/lib/Vandrel data"),
          config((folder.path + "/lib/Vandrel.so").c_str(), (folder.path + "/config").c_str(),
                 (folder.path + "/Documents").c_str())
    {
        // Makes the missing "lib" parent too, which the recursive copy would not do by itself.
        fs::create_directories(data);
        // A copy lets a test delete a skin without touching the build's own data.
        fs::copy(VANDREL_PLUGIN_DATA, data, fs::copy_options::recursive);
        host = ws::test::make_host_window(ws::Rect{0, 0, 1280, 800});
    }
    ~VandrelSkinTest() override
    {
        // A test that fails before Open, or never calls it, has no plug-in to close.
        if (plugin)
            plugin->GetEditor()->Close();
        // Released here, while the configuration, the folder and the session are all still alive.
        plugin.reset();
    }

    // The plug-in with its editor, opened into the host window.
    bool Open()
    {
        Morvo::Audio::Plugin::CAudioPluginDescriptor descriptor;
        descriptor.effect = PluginsFilters::VandrelHooks::CreateEffect();
        descriptor.productInfo = PluginsFilters::VandrelHooks::GetProductInfo();
        descriptor.options = PluginsFilters::VandrelHooks::GetOptions();
        // The fixture keeps a plain pointer because the tests need the concrete class, which
        // GetEditor does not promise.
        editor = new CAudioPluginSkinGUI();
        descriptor.editor = editor;
        // The configuration is passed by address, which is why it is declared above the plug-in
        // and outlives it.
        plugin = std::make_unique<Morvo::Audio::Plugin::CAudioPluginFromCore>(
            "vandrel-skin", descriptor,
            new Morvo::Audio::Plugin::CAudioPluginInternalsBase(descriptor, &config));
        return plugin->GetEditor()->Open(host);
    }

    // Declared first and so destroyed last: the windows and the plug-in need it until the end.
    ws::test::Session session;
    // Must stay above the data path and the configuration, whose initialisers read its path.
    TestSupport::TempFolder folder{"vandrel-skin"};
    std::string data;
    Morvo::Audio::Plugin::TAudioPluginConfig<Morvo::Audio::Plugin::CAudioPluginDllFilePaths> config;
    ws::WindowId host = nullptr;
    CAudioPluginSkinGUI* editor = nullptr;
    std::unique_ptr<Morvo::Audio::Plugin::CAudioPluginFromCore> plugin;
};

TEST_F(VandrelSkinTest, AFreshProfileOpensTheProductSkinWithAControlForEveryInput)
{
    ASSERT_TRUE(Open());
    // Compared as paths, so a doubled separator in either string makes no difference.
    EXPECT_EQ(fs::path(editor->GetSkinFilePath()), fs::path(data) / "Skins" / "Vandrel.xml");
    EXPECT_TRUE(editor->IsUsingDefaultSkin());
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    EXPECT_EQ(editor->GetSize(), Morvo::Core::C2DSize(1200, 720));

    const Morvo::AppEngine::ISkinModelExposure* exposure =
        editor->GetSkinWidget().GetSkinUI().GetSkinModel().GetReferencedObjects();
    ASSERT_NE(exposure, nullptr);
    const int inputs = plugin->GetPluginObject().GetInputParamsInfo().GetCount();
    // Pinning the count keeps the loop below from passing on an empty list. The names it checks
    // run from "dsp.input0" to "dsp.input88".
    ASSERT_EQ(inputs, 89);
    for (int i = 0; i < inputs; ++i)
        EXPECT_TRUE(exposure->IsExposed(("dsp.input" + std::to_string(i)).c_str())) << i;
}

// The frequency axes of the equaliser graphs: every grid line and every
// label of a frequency ruler is a round value, 1, 2 or 5 times a power of
// ten from 20 Hz to 20 kHz, labelled as "200 Hz" or "2 kHz", and falls
// within a pixel of where the graph above it draws that frequency.
TEST_F(VandrelSkinTest, FrequencyGridsAndLabelsMarkRoundValuesWhereTheGraphsDrawThem)
{
    using Morvo::DataModel::GUIWidgets::CGUICurveViewer;
    using Morvo::DataModel::GUIWidgets::CGUIGrid;
    using Morvo::DataModel::GUIWidgets::CGUIRuler;
    ASSERT_TRUE(Open());
    const std::vector<Morvo::GUI::ILightWidget*> widgets = LightWidgetsOf(editor->GetSkinWidget());
    std::vector<CGUICurveViewer*> graphs;
    for (Morvo::GUI::ILightWidget* widget : widgets)
        if (auto* graph = dynamic_cast<CGUICurveViewer*>(widget))
        {
            // The unit of the horizontal axis tells the frequency graphs from other curve viewers,
            // and it may be null.
            const char* unit = graph->GetViewer().GetXConfig()->GetParamInfo()->GetUnit();
            if (unit && std::string(unit) == "Hz")
                graphs.push_back(graph);
        }
    ASSERT_EQ(graphs.size(), 4U); // two curves on each equaliser graph

    // The graph nearest in height whose columns hold the pixel.
    const auto graphAt = [&graphs](int x, int y)
    {
        CGUICurveViewer* nearest = nullptr;
        for (CGUICurveViewer* graph : graphs)
        {
            const Morvo::Core::C2DPoint at = graph->GetWindowPosition();
            // The right edge is exclusive, so graphs standing side by side never share a column.
            if (x < at.x || x >= at.x + graph->GetSize().width)
                continue;
            // Heights are compared by top edge. On a tie the strict comparison keeps the graph
            // found first, so two curves at the same height collect their marks under a single
            // key.
            if (!nearest || std::abs(at.y - y) < std::abs(nearest->GetWindowPosition().y - y))
                nearest = graph;
        }
        return nearest;
    };
    // Returns nothing because ASSERT_NE needs a void function. A failed assertion leaves only this
    // lambda, and the test goes on to the next mark.
    const auto checkMark =
        [&graphAt](double value, int x, int y, std::map<CGUICurveViewer*, std::set<long>>& marks)
    {
        EXPECT_TRUE(IsRound(value)) << value;
        CGUICurveViewer* graph = graphAt(x, y);
        ASSERT_NE(graph, nullptr) << value;
        // A position runs from 0 to 1 over the first to the last column, hence width minus one: at
        // 0.5 in a graph 401 pixels wide the column is 200.
        const double column =
            graph->GetViewer().GetXConfig()->ValueToPosition(value, false) * (graph->GetSize().width - 1);
        EXPECT_LE(std::fabs(graph->GetWindowPosition().x + column - x), 1.0) << value;
        // Rounding to whole hertz lets the sets be compared exactly even if the conversion gave
        // 199.9999.
        marks[graph].insert(std::lround(value));
    };

    std::map<CGUICurveViewer*, std::set<long>> lines;
    std::map<CGUICurveViewer*, std::set<long>> labels;
    // The whole text must match, with at most one trailing space: "20 Hz" and "5 kHz" pass, while
    // "2000 Hz" and "0.5 kHz" do not.
    const std::regex labelForm("[125]0{0,2} k?Hz ?");
    for (Morvo::GUI::ILightWidget* widget : widgets)
    {
        const Morvo::Core::C2DPoint at = widget->GetWindowPosition();
        const int width = widget->GetSize().width;
        if (auto* grid = dynamic_cast<CGUIGrid*>(widget); grid && grid->GetGridGraphics().AreXLinesVisible())
        {
            const auto& config = grid->GetXConfig();
            const int n = config.GetPositionsCount();
            // One position alone would divide by zero below.
            ASSERT_GT(n, 1);
            for (int k = 0; k < n; ++k)
            {
                // Positions are evenly spaced with both ends included. For the second of ten lines
                // on a grid 401 pixels wide, p is 1/9, and 44.44 plus a half truncates to column
                // 44.
                const double p = double(k) / (n - 1);
                checkMark(config.PositionToValue(p), at.x + int(std::trunc(p * (width - 1) + 0.5)), at.y,
                          lines);
            }
        }
        // Rulers are not filtered by unit, so each one in the skin has to be a frequency ruler to
        // pass.
        if (auto* ruler = dynamic_cast<CGUIRuler*>(widget))
        {
            const auto& config = ruler->GetConfig();
            const int n = config.GetPositionsCount();
            const int margin = ruler->GetRulerGraphics().GetMargin();
            ASSERT_GT(n, 1);
            for (int k = 0; k < n; ++k)
            {
                const double p = double(k) / (n - 1);
                const double value = config.PositionToValue(p);
                EXPECT_TRUE(std::regex_match(ValueText(*config.GetParamInfo(), value), labelForm))
                    << ValueText(*config.GetParamInfo(), value);
                // The margin is taken off both ends. With a width of 421 and a margin of 10, the
                // last label lies at 10 + 400 = 410 from the ruler's left edge.
                checkMark(value, at.x + margin + int(std::trunc(p * (width - 2 * margin - 1) + 0.5)), at.y,
                          labels);
            }
        }
    }
    const std::set<long> series = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    // One key for each equaliser graph, since graphAt settles on one of its two curves.
    ASSERT_EQ(lines.size(), 2U);
    ASSERT_EQ(labels.size(), 2U);
    // Set equality catches a missing mark as well as an extra one.
    for (const auto& [graph, marked] : lines)
        EXPECT_EQ(marked, series);
    for (const auto& [graph, marked] : labels)
        EXPECT_EQ(marked, series);
}

TEST_F(VandrelSkinTest, WithoutTheProductSkinTheFactoryDefaultBecomesTheGlobalSkin)
{
    // Has to happen before Open, which is when the skin is looked for.
    fs::remove(fs::path(data) / "Skins" / "Vandrel.xml");
    // Both answers are queued ahead because the boxes appear while Open is still running: first
    // the error, then a file chooser that is cancelled, after which the default skin is taken.
    session.responder().expect_message_box().caption("Error").answer(ws::answer::ok);
    session.responder().expect_file_open().cancel();

    ASSERT_TRUE(Open());
    const fs::path factory = fs::path(data) / "Skins" / "default.xml";
    EXPECT_EQ(fs::path(editor->GetSkinFilePath()), factory);
    EXPECT_TRUE(editor->GetSkinWidget().IsLoaded());
    // The fallback is also stored in the default settings, not just shown in this editor.
    EXPECT_EQ(fs::path(GlobalSkinOf(config.GetDefaultSettings())), factory);
    ASSERT_EQ(session.responder().message_boxes().size(), 1U);
    EXPECT_EQ(session.responder().message_boxes()[0].text,
              "Could not load skin. Please choose a valid skin file or cancel.");
}

} // namespace
