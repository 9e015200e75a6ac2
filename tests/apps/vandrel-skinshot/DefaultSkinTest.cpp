#include "CPluginProcessor.h"
#include "CSkinModelStandIn.h"

#include "datamodel/objects/CProductInfo.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "elements/CGUISkinAboutDialog.h"
#include "elements/CGUISkinWidget.h"
#include "gui/skin/ISkinUI.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/object/CAudioPluginInternalsBase.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include "ws/test.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace
{

using VandrelSkinshot::CSkinModelStandIn;

const std::string kDefaultSkin = std::string(SKINSHOT_DATA) + "/Skins/default.xml";

// Every path an exposure holds.
class CPathCollector : public Morvo::AppEngine::ISkinModelExposure
{
public:
    void AddExposedPath(const char* path) override { paths.insert(path); }
    bool IsExposed(const char* path) const override { return paths.count(path) != 0; }
    // Left empty because the collector is a target: another exposure exports into it, and the
    // tests then read the set of paths.
    void Export(ISkinModelExposure&, const char*, const char*) const override {}
    std::set<std::string> paths;
};

// The factory default skin in an 800 x 600 skin widget of a host window,
// against the stand-in over the in-process plug-in. The strict session
// fails a test on any load report: errors and warnings come as boxes.
struct DefaultSkinTest : testing::Test
{
    DefaultSkinTest()
    {
        host = ws::test::make_host_window(ws::Rect{0, 0, 800, 600});
        widget.SetSize({800, 600});
    }
    // Takes the widget down while the host window, the plug-in and the session still exist; the
    // members are destroyed after this body has run.
    ~DefaultSkinTest() override { widget.Destroy(); }

    VandrelSkinshot::SStandInSources Sources()
    {
        return VandrelSkinshot::SourcesOf(plugin.GetPlugin().GetPluginObject().GetConnections());
    }
    bool Load(CSkinModelStandIn& standIn)
    {
        return standIn.Load(widget, Morvo::GUI::LookupOrCreateWidget(host), kDefaultSkin.c_str());
    }
    Morvo::AppEngine::ISkinModel& Model() { return widget.GetSkinUI().GetSkinModel(); }
    // Compares the name exactly and returns the first match, or -1 if there is none.
    int ParamIndex(const char* name)
    {
        for (int i = 0; i < plugin.GetParamsCount(); ++i)
            if (std::string(plugin.GetParamInfo(i).GetName()) == name)
                return i;
        return -1;
    }

    // Declared first, so it exists before the other members and is destroyed after them.
    ws::test::Session session;
    VandrelHost::CPluginProcessor plugin;
    ws::WindowId host = nullptr;
    Morvo::AppEngine::CGUISkinWidget widget;
};

TEST_F(DefaultSkinTest, LoadsWithoutErrorOrWarning)
{
    CSkinModelStandIn standIn(Sources());
    ASSERT_TRUE(Load(standIn));
    EXPECT_TRUE(widget.IsLoaded());
    EXPECT_STREQ(widget.GetLanguageVersion(), "2.3");
}

TEST_F(DefaultSkinTest, ThePreParseRefersToEveryInputAndNoMore)
{
    const VandrelSkinshot::SStandInSources all = Sources();
    // Pins the number of inputs the plug-in offers; a changed parameter list has to be reflected
    // here.
    ASSERT_EQ(all.inputs.size(), 89u);
    for (const size_t count : {all.inputs.size(), size_t(5)})
    {
        SCOPED_TRACE(count);
        VandrelSkinshot::SStandInSources sources = all;
        sources.inputs.resize(count);
        CSkinModelStandIn standIn(sources);
        Morvo::AppEngine::CGUISkinWidget fresh;
        // Has to come before the pre-parse, which reads the skin with these constants.
        standIn.DefineConstants(fresh.GetLoader());
        ASSERT_NE(fresh.PreParseModel(kDefaultSkin.c_str()), nullptr);
        Morvo::AppEngine::ISkinModelExposure* referenced =
            fresh.GetSkinUI().GetSkinModel().GetReferencedObjects();
        // Runs one past the end on purpose: with 5 inputs, dsp.input0 to dsp.input4 must be
        // referenced and dsp.input5 must not.
        for (size_t i = 0; i <= count; ++i)
            EXPECT_EQ(referenced->IsExposed(("dsp.input" + std::to_string(i)).c_str()), i < count) << i;
    }
}

TEST_F(DefaultSkinTest, EveryReferencedIdIsOneTheStandInHas)
{
    CSkinModelStandIn standIn(Sources());
    ASSERT_TRUE(Load(standIn));
    CPathCollector collector;
    Model().GetReferencedObjects()->Export(collector, "", nullptr);
    // Without this an empty export would let the loop below pass without checking anything.
    ASSERT_FALSE(collector.paths.empty());
    const std::vector<std::string> ids = standIn.GetIds();
    for (const std::string& path : collector.paths)
    {
        // A path may be a whole id or a parent of one. The added dot keeps names apart: "dsp"
        // matches "dsp.input1", but "dsp.input1" does not match "dsp.input10".
        const bool known = std::any_of(ids.begin(), ids.end(),
                                       [&path](const std::string& id)
                                       { return id == path || id.rfind(path + ".", 0) == 0; });
        EXPECT_TRUE(known) << path;
        // Just whole ids are looked up as objects; a parent path need not be one itself.
        if (std::find(ids.begin(), ids.end(), path) != ids.end())
        {
            EXPECT_NE(Model().GetObjects().GetDynamicObject(path.c_str(), false), nullptr) << path;
        }
    }
}

TEST_F(DefaultSkinTest, TheBackgroundShowsBetweenTheControls)
{
    CSkinModelStandIn standIn(Sources());
    ASSERT_TRUE(Load(standIn));
    const ws::test::Image before = ws::test::capture(widget.GetHandle());
    ASSERT_GT(before.w, 700);

    // Between the header and the knobs: the tiled panel.
    cairo_surface_t* panel = cairo_image_surface_create_from_png(
        (std::string(SKINSHOT_DATA) + "/Skins/default/background.png").c_str());
    ASSERT_EQ(cairo_surface_status(panel), CAIRO_STATUS_SUCCESS);
    const int x = 700, y = 90;
    // The tile repeats every 256 pixels, so the point (700, 90) shows the tile's pixel (188, 90).
    // The stride is in bytes, hence the cast to pixels after the row is found.
    const auto* row = cairo_image_surface_get_data(panel) + (y % 256) * cairo_image_surface_get_stride(panel);
    // Copied out before the surface is destroyed, since the row pointer is invalid from then on.
    const uint32_t expected = reinterpret_cast<const uint32_t*>(row)[x % 256];
    cairo_surface_destroy(panel);
    // The alpha byte is forced to opaque in the expected value, so the comparison rests on the
    // colours.
    EXPECT_EQ(before.argb(x, y), expected | 0xFF000000u);
}

TEST_F(DefaultSkinTest, TheAboutSkinLoadsAndItsButtonCloses)
{
    Morvo::AppEngine::CGUISkinAboutDialog about((std::string(SKINSHOT_DATA) + "/About/about.xml").c_str());
    // Set before Create, and the window title below is expected to carry the product's name.
    about.SetProductInfo(Morvo::DataModel::Objects::CProductInfo("Ombrel", "Ombrel's Vandrel", "1.0",
                                                                 "(c) Ombrel", "A distortion"));
    about.GetSkinWidget().SetSize({360, 240});
    ASSERT_TRUE(about.Create(Morvo::GUI::LookupOrCreateWidget(host)));
    EXPECT_STREQ(about.GetTitle().GetString(), "About Ombrel's Vandrel");
    Morvo::DataModel::IConstAction* close =
        about.GetSkinWidget().GetSkinUI().GetSkinModel().GetObjects().GetAction("CloseWindow", false);
    ASSERT_NE(close, nullptr);
    close->Execute();
    // Lets the session work through its pending events before the dialog is expected to be gone.
    session.pump();
    EXPECT_FALSE(about.IsCreated());
}

} // namespace
