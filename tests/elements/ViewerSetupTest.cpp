/*
 * Checks how attributes and property names configure curve, surface and meter viewers and
 * parameter configurations. The fixture registers short test elements whose callbacks create a
 * viewer on one of the model's placeholder objects, pass it to the handler for set-up and store it
 * in document order. A test loads a body, reads the stored viewers by index, and may look up
 * properties such as "c.x_zoom" in the model to see that writes reach the viewer. Some elements
 * are registered a second time with a prefix, to show which attributes are read under it.
 */
#include "ElementsTestSupport.h"

#include "controls/controllers/CCurveViewer.h"
#include "controls/controllers/CParamViewer.h"
#include "controls/controllers/CParamViewerConfig.h"
#include "controls/controllers/CSurfaceViewer.h"
#include "gui/widgets/CFunctionCommand.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

namespace ElementsTest
{

namespace
{

using Morvo::DataModel::Controls::CCurveViewer;
using Morvo::DataModel::Controls::CParamViewer;
using Morvo::DataModel::Controls::CParamViewerConfig;
using Morvo::DataModel::Controls::CSurfaceViewer;
using Morvo::DataModel::Controls::IParamViewerConfig;

// ValueToText hands back an array that the caller must release with delete[]. A null text becomes
// an empty string, and deleting null is harmless.
std::string ViewerTextOf(const Morvo::DataModel::Objects::IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

// A null config, or one of another class, makes the cast yield null and counts as not reversed.
bool IsReversedConfig(const IParamViewerConfig* config)
{
    const auto* reverse = dynamic_cast<const CParamViewerConfig*>(config);
    return reverse && reverse->IsReversed();
}

// Test elements over the model's placeholders: C and CA curve viewers
// (prefix none and "a_"), S and SA surface viewers, M a meter bound by
// "param_id", G and GX configurations bound by "param_info_id" (prefix
// none and "x_"). The skin declares "gain" (20 to 20000).
struct ViewerSetupFixture : ElementsFixture
{
    ViewerSetupFixture()
    {
        Morvo::AppEngine::ISkinModel* model = &skin.data.GetSkinModel();
        // One pass registers C and S without a prefix, the next CA and SA with "a_". The lambdas
        // copy the prefix pointer, which stays valid after the loop because it points to a string
        // literal.
        for (const char* prefix : {"", "a_"})
        {
            const std::string suffix = *prefix ? "A" : "";
            skin.Define("C" + suffix,
                        [this, model, prefix](const IConstNamedAttributes& attributes)
                        {
                            curves.push_back(std::make_unique<CCurveViewer>(*model->GetNotFoundCurve()));
                            return skin.handler->SetupCurveViewer(*curves.back(), attributes, prefix);
                        });
            skin.Define("S" + suffix,
                        [this, model, prefix](const IConstNamedAttributes& attributes)
                        {
                            surfaces.push_back(
                                std::make_unique<CSurfaceViewer>(*model->GetNotFoundSurface()));
                            return skin.handler->SetupSurfaceViewer(*surfaces.back(), attributes, prefix);
                        });
        }
        skin.Define("M",
                    [this, model](const IConstNamedAttributes& attributes)
                    {
                        meters.push_back(std::make_unique<CParamViewer>(*model->GetNotFoundParam()));
                        // The binding comes first and replaces the placeholder with the parameter
                        // named by param_id; the set-up then applies view attributes such as
                        // reverse.
                        skin.handler->BindConstParam(*meters.back(), attributes);
                        return skin.handler->SetupMeterViewer(*meters.back(), attributes);
                    });
        for (const char* prefix : {"", "x_"})
            skin.Define(*prefix ? "GX" : "G",
                        [this, model, prefix](const IConstNamedAttributes& attributes)
                        {
                            configs.push_back(
                                std::make_unique<CParamViewerConfig>(model->GetNotFoundParam()->GetInfo()));
                            // The callback reports success whatever the lookup gave, so a failed
                            // load over an unresolved identifier cannot come from here.
                            skin.handler->BindParamInfo(*configs.back(), attributes, prefix);
                            return true;
                        });
    }
    // Unbound first, so that the viewers end on the model's placeholders.
    ~ViewerSetupFixture() override
    {
        skin.data.Disconnect();
        curves.clear();
        surfaces.clear();
        meters.clear();
        configs.clear();
        skin.handler.reset();
    }

    // The first pass holds nothing but references, one PARAM_TEXT for "gain" and one for each
    // requested name. The second pass declares the parameter and reads the body, and its result is
    // returned. A property that is not listed in names is not looked up successfully later, so a
    // test has to list what it will use.
    bool Load(const std::string& body, const Texts& names = {})
    {
        // "gain" is bound by identifier, which the pre-parse records.
        std::string refs = "<PARAM_TEXT param_id=\"gain\"/>";
        for (const std::string& name : names)
            refs += "<PARAM_TEXT param_id=\"" + name + "\"/>";
        EXPECT_TRUE(skin.Parse("<SKIN>" + refs + "</SKIN>", true));
        // The default equals the minimum, so "gain" starts at the bottom of its range.
        return skin.Parse("<SKIN><PARAM id=\"gain\" min=\"20\" max=\"20000\" default=\"20\"/>" + body +
                          "</SKIN>");
    }
    Morvo::AppEngine::ISkinDynamicObjectsDictionary& Objects()
    {
        return skin.data.GetSkinModel().GetObjects();
    }

    SkinHarness skin;
    std::vector<std::unique_ptr<CCurveViewer>> curves;
    std::vector<std::unique_ptr<CSurfaceViewer>> surfaces;
    std::vector<std::unique_ptr<CParamViewer>> meters;
    std::vector<std::unique_ptr<CParamViewerConfig>> configs;
};

} // namespace

TEST_F(ViewerSetupFixture, CurveAxesReadTheirOwnPrefixes)
{
    // The plain zoom of 7 belongs to neither curve axis and must not leak into x or y. In the
    // second element, x_zoom and x_reverse lack the prefix and have to be ignored.
    ASSERT_TRUE(Load("<C x_zoom=\"2\" x_offset=\"0.25\" y_zoom=\"3\" zoom=\"7\" orientation=\"vertical\"/>"
                     "<CA a_x_zoom=\"2\" x_zoom=\"5\" x_reverse=\"true\" a_y_reverse=\"true\" "
                     "orientation=\"Vertical\"/>"));
    ASSERT_EQ(curves.size(), 2U);
    EXPECT_DOUBLE_EQ(curves[0]->GetXConfig()->GetZoom(), 2.0);
    EXPECT_DOUBLE_EQ(curves[0]->GetXConfig()->GetZoomOffset(), 0.25);
    EXPECT_DOUBLE_EQ(curves[0]->GetYConfig()->GetZoom(), 3.0);
    EXPECT_TRUE(curves[0]->IsVertical());
    // Under a prefix, "orientation" itself is not prefixed.
    EXPECT_DOUBLE_EQ(curves[1]->GetXConfig()->GetZoom(), 2.0);
    // No a_y_zoom is given, so the y axis keeps a zoom of 1.
    EXPECT_DOUBLE_EQ(curves[1]->GetYConfig()->GetZoom(), 1.0);
    EXPECT_FALSE(IsReversedConfig(curves[1]->GetXConfig()));
    EXPECT_TRUE(IsReversedConfig(curves[1]->GetYConfig()));
    // The value is matched with its case: "Vertical" is not "vertical", so the curve stays
    // horizontal.
    EXPECT_FALSE(curves[1]->IsVertical());
}

TEST_F(ViewerSetupFixture, CurvePropertiesDriveTheViewer)
{
    ASSERT_TRUE(Load("<C id=\"c\" x_zoom=\"2\"/>", {"c.orientation", "c.x_zoom", "c.y_offset"}));
    Morvo::DataModel::ICaptureParam* orientation = Objects().GetParam("c.orientation");
    Morvo::DataModel::ICaptureParam* zoom = Objects().GetParam("c.x_zoom");
    ASSERT_TRUE(orientation && zoom);
    ASSERT_NE(Objects().GetParam("c.y_offset"), nullptr);
    // This name was not referenced in the load, and no property was made for it.
    EXPECT_EQ(Objects().GetDynamicObject("c.zoom", false), nullptr);
    // Orientation is a number with a text form: 0 is the starting state, 1 reads as "vertical" and
    // turns the viewer.
    EXPECT_EQ(orientation->GetValue(), 0.0);
    EXPECT_EQ(ViewerTextOf(orientation->GetInfo(), 1.0), "vertical");
    orientation->SetValue(1.0);
    EXPECT_TRUE(curves[0]->IsVertical());
    // The property starts from the attribute's value, and a later write goes through to the axis
    // configuration.
    EXPECT_DOUBLE_EQ(zoom->GetValue(), 2.0);
    zoom->SetValue(4.0);
    EXPECT_DOUBLE_EQ(curves[0]->GetXConfig()->GetZoom(), 4.0);
}

TEST_F(ViewerSetupFixture, SurfaceAxesReadTheirOwnPrefixes)
{
    ASSERT_TRUE(Load("<S x_zoom=\"2\" y_zoom=\"3\" z_zoom=\"4\" z_reverse=\"true\"/>"
                     "<SA a_z_zoom=\"5\" z_zoom=\"9\"/>"));
    ASSERT_EQ(surfaces.size(), 2U);
    EXPECT_DOUBLE_EQ(surfaces[0]->GetXConfig()->GetZoom(), 2.0);
    EXPECT_DOUBLE_EQ(surfaces[0]->GetYConfig()->GetZoom(), 3.0);
    EXPECT_DOUBLE_EQ(surfaces[0]->GetZConfig()->GetZoom(), 4.0);
    EXPECT_FALSE(IsReversedConfig(surfaces[0]->GetXConfig()));
    EXPECT_TRUE(IsReversedConfig(surfaces[0]->GetZConfig()));
    // The prefixed 5 wins over the plain 9, and the x axis, which has no attribute, stays at 1.
    EXPECT_DOUBLE_EQ(surfaces[1]->GetZConfig()->GetZoom(), 5.0);
    EXPECT_DOUBLE_EQ(surfaces[1]->GetXConfig()->GetZoom(), 1.0);
}

TEST_F(ViewerSetupFixture, MeterValueIsAReadOnlyRealPosition)
{
    ASSERT_TRUE(Load("<M id=\"m\" param_id=\"gain\" reverse=\"true\"/>", {"m.value"}));
    Morvo::DataModel::IConstCaptureParam* value = Objects().GetConstParam("m.value");
    ASSERT_NE(value, nullptr);
    // The same name is found as a const parameter but not as a writable one, which is what makes
    // the value read-only.
    EXPECT_EQ(Objects().GetParam("m.value", false), nullptr);
    EXPECT_EQ(value->GetInfo().GetType(), Morvo::DataModel::Objects::kParamReal);
    EXPECT_DOUBLE_EQ(value->GetValue(), 1.0); // the minimum, reversed
    int changes = 0;
    Morvo::GUI::CFunctionCommand count([&] { ++changes; });
    value->GetValueChangedEvent()->AddListener(count);
    // Writing the maximum moves the plain position to 1, which the reversal turns into 0. The
    // single write must be reported once.
    Objects().GetParam("gain")->SetValue(20000.0);
    EXPECT_DOUBLE_EQ(value->GetValue(), 0.0);
    EXPECT_EQ(changes, 1);
    // The command and its counter are locals, while the parameter lives on in the skin, so the
    // listener has to be removed here.
    value->GetValueChangedEvent()->RemoveListener(&count);
}

TEST_F(ViewerSetupFixture, ParamInfoBindingLooksUpADescriptionUnderItsPrefix)
{
    // A parameter is not a description: each binding reports its own
    // identifier, and the configurations keep the placeholder's.
    EXPECT_FALSE(Load("<G param_info_id=\"nothing\"/><GX x_param_info_id=\"gain\" param_info_id=\"none\"/>"));
    // Two entries and not three: under the "x_" prefix the plain param_info_id="none" is not read
    // at all. The first identifier does not exist; the second exists but has the wrong type.
    EXPECT_EQ(skin.lookupLog.GetEntryCount(), 2);
    // The count is tested again because the expectation above does not stop the test, and the &&
    // keeps GetEntry from running on a missing entry.
    EXPECT_TRUE(skin.lookupLog.GetEntryCount() == 2 &&
                std::string(skin.lookupLog.GetEntry(0).text.GetString()) ==
                    "nothing: Unknown identifier (object does not exist)." &&
                std::string(skin.lookupLog.GetEntry(1).text.GetString()) ==
                    "gain: Unknown parameter info identifier (wrong object type).");
    // Pointers are compared, so the configurations must refer to the placeholder's own description
    // and not to an equal one.
    const auto* placeholder = &skin.data.GetSkinModel().GetNotFoundParam()->GetInfo();
    for (const auto& config : configs)
        EXPECT_EQ(config->GetParamInfo(), placeholder);
    // Disconnecting must leave the configurations as they were. The fixture's destructor
    // disconnects once more, so the call has to bear repeating.
    skin.data.Disconnect();
    for (const auto& config : configs)
        EXPECT_EQ(config->GetParamInfo(), placeholder);
}

} // namespace ElementsTest
