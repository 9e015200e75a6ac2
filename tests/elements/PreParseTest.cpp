/*
 * Checks which attribute values the pre-parse of a skin records as references to objects, and
 * which it leaves alone. A table pairs element names with attribute names; one test turns the
 * whole table into a single skin, pre-parses it and then asks the skin model's list of referenced
 * objects about each value. Two further tests cover names the pre-parse has to derive: the
 * transform values of a 3D view and the entries of a library list.
 */
#include "ElementsTestSupport.h"

#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

namespace ElementsTest
{
namespace
{

// Both lists matter: an element that reports too much fails the test just as one that reports too
// little does.
struct PreParseRow
{
    const char* element;
    // Attribute names reported; each gets the value element + "." + name.
    std::vector<const char*> reported;
    // Attribute names given too but not reported.
    std::vector<const char*> ignored;
};

const std::vector<const char*> kParam = {"param_id"};
// Given to elements that refer to nothing, to show that a known attribute name alone does not make
// a reference.
const std::vector<const char*> kPlainAxes = {"param_id", "x_param_info_id", "curve_id"};

// The first row gives a TEXT element the string_id "TEXT.string_id" and the param_id
// "TEXT.param_id"; the first must be referenced, the second not. Keep one row per element, since a
// second would produce the same values again and could contradict the first.
const PreParseRow kRows[] = {
    {"TEXT", {"string_id"}, {"param_id"}},
    {"TEXT_FIELD", {"string_id"}, {}},
    {"TEXT_EDIT_BOX", {"string_id"}, {}},
    {"IMAGE_PARAM_BUTTON", kParam, {"string_id"}},
    {"IMAGE_PARAM_TOGGLE_SWITCH", kParam, {}},
    {"INVISIBLE_PARAM_TOGGLE_SWITCH", kParam, {}},
    {"IMAGE_PARAM_SLIDER", kParam, {}},
    {"IMAGE_PARAM_METER", kParam, {}},
    {"IMAGE_PARAM_LINEAR_METER", kParam, {}},
    {"IMAGE_PARAM_KNOB", kParam, {}},
    {"IMAGE_PARAM_MENU_BUTTON", kParam, {}},
    {"INVISIBLE_PARAM_MENU_BUTTON", kParam, {}},
    {"XYZ_PARAM_SCRATCH_PAD", {"x_param_id", "y_param_id", "z_param_id"}, {"param_id"}},
    {"XYZ_IMAGE_PARAM_JOYSTICK", {"x_param_id", "y_param_id", "z_param_id"}, {"param_id"}},
    {"XY_PARAM_PAD", {"x_param_id", "y_param_id", "z_param_id"}, {"param_id"}},
    {"XY_ZOOM_SELECT_PAD",
     {"x_param_id", "y_param_id", "x_zoom_param_id", "y_zoom_param_id", "x_offset_param_id",
      "y_offset_param_id"},
     {"z_param_id", "param_id"}},
    {"PARAM_TEXT", kParam, {}},
    {"PARAM_TEXT_EDIT_BOX", kParam, {}},
    {"INVISIBLE_PARAM_BUTTON", kParam, {}},
    {"PARAM_TEXT_CONTROL", kParam, {}},
    {"PARAM_TOOLTIP", kParam, {}},
    {"TOOLTIP", {"string_id"}, {}},
    {"RULER", {"param_info_id"}, {"param_id"}},
    {"COLOR_SCALE", {"param_info_id"}, {}},
    {"GRID", {"x_param_info_id", "y_param_info_id", "z_param_info_id"}, {"param_info_id"}},
    {"CURVE_GRAPH", {"curve_id"}, {}},
    {"XY_CURVES_GRAPH", {"x_curve_id", "y_curve_id"}, {"z_curve_id", "curve_id"}},
    {"CURVE_GRID", {"curve_id"}, {}},
    {"CURVE_XSCALE", {"curve_id"}, {}},
    {"CURVE_YSCALE", {"curve_id"}, {}},
    {"CURVE_OVER_TIME_COLOR_MAP", {"curve_id"}, {}},
    {"SURFACE_COLORMAP_2DPLOT", {"surface_id"}, {}},
    {"IMAGE_ACTION_BUTTON", {"action_id", "action"}, {}},
    {"INVISIBLE_ACTION_BUTTON", {"action_id", "action"}, {}},
    {"MENU_ITEM", {"action_id", "action", "checked_param_id"}, {"param_id"}},
    {"FILE_SELECT_MENU", {"file_path_string_id", "file_name_string_id", "root_path_index_param_id"}, {}},
    {"XY_CURVES_3D", {"x_curve_id", "y_curve_id"}, {"z_curve_id"}},
    {"COLOR_SURFACE_3D", {"surface_id"}, {}},
    {"GRID_3D", {"x_param_info_id", "y_param_info_id", "z_param_info_id"}, {}},
    {"SYSTEM_PARAM_CHECKBOX", kParam, {}},
    {"SYSTEM_PARAM_DROPDOWN_LIST", kParam, {}},
    {"SYSTEM_ACTION_BUTTON", {"action_id", "action"}, {}},
    {"IMAGE", {}, kPlainAxes},
    {"WINDOW", {}, kPlainAxes},
    {"ROW", {}, kPlainAxes},
};

struct PreParseTest : ElementsFixture
{
    // Matches the full id against what the model has collected so far, so it says something only
    // after a pre-parse.
    bool Referenced(const std::string& id)
    {
        return skin.data.GetSkinModel().GetReferencedObjects()->IsExposed(id.c_str());
    }

    SkinHarness skin;
};

TEST_F(PreParseTest, EveryElementReportsTheIdsItRefersTo)
{
    std::string body;
    for (const PreParseRow& row : kRows)
    {
        body += std::string("<") + row.element;
        // Reported and ignored attributes go into the same tag; the loop takes pointers so that
        // the vectors are not copied.
        for (const auto* names : {&row.reported, &row.ignored})
            for (const char* name : *names)
                body += std::string(" ") + name + "=\"" + row.element + "." + name + "\"";
        body += "/>";
    }
    ASSERT_TRUE(skin.Parse("<SKIN>" + body + "</SKIN>", true));
    for (const PreParseRow& row : kRows)
    {
        for (const char* name : row.reported)
            EXPECT_TRUE(Referenced(std::string(row.element) + "." + name)) << row.element << " " << name;
        for (const char* name : row.ignored)
            EXPECT_FALSE(Referenced(std::string(row.element) + "." + name)) << row.element << " " << name;
    }
    EXPECT_TRUE(skin.Messages(0).empty());
}

// The attribute counts only when spelled "true": "True" leaves the view loose. An empty id gives
// no reference either, so no name such as ".transform.tx" appears.
TEST_F(PreParseTest, AViewReportsItsTransformOnlyWhenItKeepsItsViewpoint)
{
    ASSERT_TRUE(skin.Parse("<SKIN><VIEW_3D id=\"kept\" persistent_viewpoint=\"true\"/>"
                           "<VIEW_3D id=\"loose\" persistent_viewpoint=\"True\"/>"
                           "<VIEW_3D id=\"\" persistent_viewpoint=\"true\"/></SKIN>",
                           true));
    for (const char* part : {"tx", "ty", "tz", "rx", "ry", "rz"})
    {
        EXPECT_TRUE(Referenced(std::string("kept.transform.") + part)) << part;
        EXPECT_FALSE(Referenced(std::string("loose.transform.") + part)) << part;
        EXPECT_FALSE(Referenced(std::string(".transform.") + part)) << part;
    }
}

// The list is split at the semicolon: "a;b" yields the ids a and b, not one id holding both.
TEST_F(PreParseTest, ScriptedElementsReportTheLibrariesTheyRequire)
{
    ASSERT_TRUE(skin.Parse("<SKIN><CANVAS requires=\"a;b\"/><GL_OBJECT_3D requires=\"c\"/></SKIN>", true));
    for (const char* id : {"a", "b", "c"})
        EXPECT_TRUE(Referenced(id)) << id;
}

} // namespace
} // namespace ElementsTest
