// The pre-parse pass of the user-interface elements: each element only notes
// the model ids it refers to, so that the main pass makes optional objects
// only when something uses them.
#include "elements/CSkinUIElementsHandler.h"

#include "elements/CCustomWidgetParser.h"

#include "core/events/TCommand.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/parser/CSkinParser.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{

// Connects element names to small handlers that tell the reader which attributes hold model ids.
// RegisterPreParseHandlers fills the parser from a fixed table and then from the custom widgets.
// During the pass, most handlers hand the attribute set and an attribute name to
// MarkReferencedObject, with MarkAxes adding the axis prefix where an element has one id per axis.
// PreParseView3D composes its names itself and writes them straight into the set of referenced
// objects. The handlers defined here return true whatever the attributes hold, so a missing id is
// no error at this stage.
constexpr const char* kAxisPrefixes[] = {"x_", "y_", "z_"};

} // namespace

void CSkinUIElementsHandler::RegisterPreParseHandlers()
{
    m_reader.RegisterPreParseHandlers();

    // One element name with the member that pre-parses it. Several names may share a member, since
    // the handler depends only on which attributes carry ids.
    struct SRow
    {
        const char* name;
        OpenMember member;
    };
    // The element table's order; elements that refer to nothing have no row.
    static const SRow kRows[] = {
        {"CANVAS", &CSkinUIElementsHandler::PreParseRequires},
        {"SKML_WINDOW", &CSkinUIElementsHandler::PreParseSkmlWindow},
        {"SKML_WIDGET", &CSkinUIElementsHandler::PreParseSkmlWidget},
        {"TEXT", &CSkinUIElementsHandler::PreParseString},
        {"TEXT_FIELD", &CSkinUIElementsHandler::PreParseString},
        {"TEXT_EDIT_BOX", &CSkinUIElementsHandler::PreParseString},
        {"IMAGE_PARAM_BUTTON", &CSkinUIElementsHandler::PreParseParam},
        {"IMAGE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::PreParseParam},
        {"INVISIBLE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::PreParseParam},
        {"IMAGE_PARAM_SLIDER", &CSkinUIElementsHandler::PreParseParam},
        {"IMAGE_PARAM_METER", &CSkinUIElementsHandler::PreParseParam},
        {"IMAGE_PARAM_LINEAR_METER", &CSkinUIElementsHandler::PreParseParam},
        {"IMAGE_PARAM_KNOB", &CSkinUIElementsHandler::PreParseParam},
        {"IMAGE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::PreParseParam},
        {"INVISIBLE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::PreParseParam},
        {"XYZ_PARAM_SCRATCH_PAD", &CSkinUIElementsHandler::PreParseParamXYZ},
        {"XYZ_IMAGE_PARAM_JOYSTICK", &CSkinUIElementsHandler::PreParseParamXYZ},
        {"XY_PARAM_PAD", &CSkinUIElementsHandler::PreParseParamXYZ},
        {"XY_ZOOM_SELECT_PAD", &CSkinUIElementsHandler::PreParseZoomPad},
        {"PARAM_TEXT", &CSkinUIElementsHandler::PreParseParam},
        {"PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::PreParseParam},
        {"INVISIBLE_PARAM_BUTTON", &CSkinUIElementsHandler::PreParseParam},
        {"PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::PreParseParam},
        {"PARAM_TOOLTIP", &CSkinUIElementsHandler::PreParseParam},
        {"TOOLTIP", &CSkinUIElementsHandler::PreParseString},
        {"RULER", &CSkinUIElementsHandler::PreParseParamInfo},
        {"COLOR_SCALE", &CSkinUIElementsHandler::PreParseParamInfo},
        {"GRID", &CSkinUIElementsHandler::PreParseParamInfoXYZ},
        {"CURVE_GRAPH", &CSkinUIElementsHandler::PreParseCurve},
        {"XY_CURVES_GRAPH", &CSkinUIElementsHandler::PreParseCurveXY},
        {"CURVE_GRID", &CSkinUIElementsHandler::PreParseCurve},
        {"CURVE_XSCALE", &CSkinUIElementsHandler::PreParseCurve},
        {"CURVE_YSCALE", &CSkinUIElementsHandler::PreParseCurve},
        {"CURVE_OVER_TIME_COLOR_MAP", &CSkinUIElementsHandler::PreParseCurve},
        {"SURFACE_COLORMAP_2DPLOT", &CSkinUIElementsHandler::PreParseSurface},
        {"IMAGE_ACTION_BUTTON", &CSkinUIElementsHandler::PreParseAction},
        {"INVISIBLE_ACTION_BUTTON", &CSkinUIElementsHandler::PreParseAction},
        {"MENU_ITEM", &CSkinUIElementsHandler::PreParseMenuItem},
        {"FILE_SELECT_MENU", &CSkinUIElementsHandler::PreParseFileSelectMenu},
        {"VIEW_3D", &CSkinUIElementsHandler::PreParseView3D},
        {"XY_CURVES_3D", &CSkinUIElementsHandler::PreParseCurveXY},
        {"COLOR_SURFACE_3D", &CSkinUIElementsHandler::PreParseSurface},
        {"GRID_3D", &CSkinUIElementsHandler::PreParseParamInfoXYZ},
        {"GL_OBJECT_3D", &CSkinUIElementsHandler::PreParseRequires},
        {"SYSTEM_PARAM_CHECKBOX", &CSkinUIElementsHandler::PreParseParam},
        {"SYSTEM_PARAM_DROPDOWN_LIST", &CSkinUIElementsHandler::PreParseParam},
        {"SYSTEM_ACTION_BUTTON", &CSkinUIElementsHandler::PreParseAction},
    };
    // A new element that refers to model objects needs a row above. Without one its ids go
    // unmarked, and an optional object used by nothing else would not be made.
    for (const SRow& row : kRows)
        RegisterOpen(row.name, row.member);

    using CustomPreParse =
        Core::TArgReturnCommand<CCustomWidgetParser, bool, const Containers::IConstNamedAttributes&>;
    // Each command holds a plain pointer to a parser owned by m_customWidgets, so that list must
    // be filled before this runs and its entries must live as long as the parser may call them.
    for (const std::unique_ptr<CCustomWidgetParser>& custom : m_customWidgets)
        m_parser.RegisterBeginElementHandler(
            custom->GetName(), new CustomPreParse(custom.get(), &CCustomWidgetParser::PreParse));
}

// Marks one attribute per axis: name "param_id" with axes 2 marks x_param_id and y_param_id. axes
// may be at most 3, the length of kAxisPrefixes, and 0 marks nothing.
void CSkinUIElementsHandler::MarkAxes(const Containers::IConstNamedAttributes& attributes, const char* name,
                                      int axes)
{
    for (int axis = 0; axis < axes; ++axis)
        m_reader.MarkReferencedObject(attributes, (std::string(kAxisPrefixes[axis]) + name).c_str());
}

// The reader gets the attribute's name and not the id, so looking up the value is left to it.
bool CSkinUIElementsHandler::PreParseParam(const Containers::IConstNamedAttributes& attributes)
{
    m_reader.MarkReferencedObject(attributes, "param_id");
    return true;
}

// XY_PARAM_PAD shares this handler with the three-axis elements, so z_param_id is looked up for it
// as well.
bool CSkinUIElementsHandler::PreParseParamXYZ(const Containers::IConstNamedAttributes& attributes)
{
    MarkAxes(attributes, "param_id", 3);
    return true;
}

// Six attributes in all: x_param_id and y_param_id through MarkAxes, then the zoom and offset ids.
// Those four are spelled out, although they carry the same axis prefixes.
bool CSkinUIElementsHandler::PreParseZoomPad(const Containers::IConstNamedAttributes& attributes)
{
    MarkAxes(attributes, "param_id", 2);
    for (const char* name : {"x_zoom_param_id", "y_zoom_param_id", "x_offset_param_id", "y_offset_param_id"})
        m_reader.MarkReferencedObject(attributes, name);
    return true;
}

// Rulers and colour scales name their object in param_info_id, so a param_id written on them is
// not marked here.
bool CSkinUIElementsHandler::PreParseParamInfo(const Containers::IConstNamedAttributes& attributes)
{
    m_reader.MarkReferencedObject(attributes, "param_info_id");
    return true;
}

// The grids, flat and 3D, look up x_param_info_id, y_param_info_id and z_param_info_id.
bool CSkinUIElementsHandler::PreParseParamInfoXYZ(const Containers::IConstNamedAttributes& attributes)
{
    MarkAxes(attributes, "param_info_id", 3);
    return true;
}

bool CSkinUIElementsHandler::PreParseString(const Containers::IConstNamedAttributes& attributes)
{
    m_reader.MarkReferencedObject(attributes, "string_id");
    return true;
}

bool CSkinUIElementsHandler::PreParseCurve(const Containers::IConstNamedAttributes& attributes)
{
    m_reader.MarkReferencedObject(attributes, "curve_id");
    return true;
}

// Curves have no third axis.
bool CSkinUIElementsHandler::PreParseCurveXY(const Containers::IConstNamedAttributes& attributes)
{
    // Marks x_curve_id and y_curve_id. A plain curve_id on these elements is not looked at.
    MarkAxes(attributes, "curve_id", 2);
    return true;
}

bool CSkinUIElementsHandler::PreParseSurface(const Containers::IConstNamedAttributes& attributes)
{
    m_reader.MarkReferencedObject(attributes, "surface_id");
    return true;
}

// An action can be named through either attribute. Both are looked up without a test for which one
// is present.
bool CSkinUIElementsHandler::PreParseAction(const Containers::IConstNamedAttributes& attributes)
{
    m_reader.MarkReferencedObject(attributes, "action_id");
    m_reader.MarkReferencedObject(attributes, "action");
    return true;
}

// A menu item is an action with an optional check mark, whose parameter must be marked too. The
// result of PreParseAction can be dropped because it is always true.
bool CSkinUIElementsHandler::PreParseMenuItem(const Containers::IConstNamedAttributes& attributes)
{
    PreParseAction(attributes);
    m_reader.MarkReferencedObject(attributes, "checked_param_id");
    return true;
}

// The menu refers to two strings, for the path and the name of the file, and to one parameter for
// the index of the root path.
bool CSkinUIElementsHandler::PreParseFileSelectMenu(const Containers::IConstNamedAttributes& attributes)
{
    m_reader.MarkReferencedObject(attributes, "file_path_string_id");
    m_reader.MarkReferencedObject(attributes, "file_name_string_id");
    m_reader.MarkReferencedObject(attributes, "root_path_index_param_id");
    return true;
}

// A kept viewpoint is published as six parameters under the view's id.
bool CSkinUIElementsHandler::PreParseView3D(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    // Without an id there is no name to build the six paths from, and without a persistent
    // viewpoint nothing is published, so neither case marks anything.
    if (!id || !*id || !AttributeEquals(attributes, "persistent_viewpoint", "true"))
        return true;
    // The target model's set is used when there is a target model, otherwise that of the reader's
    // own model.
    ISkinModelExposure* referenced = m_reader.GetTargetModel()
                                         ? m_reader.GetTargetModel()->GetReferencedObjects()
                                         : m_reader.GetModel().GetReferencedObjects();
    // An id of "cam" adds cam.transform.tx through cam.transform.rz. These names stand in no
    // attribute of the element, so MarkReferencedObject could not find them.
    for (const char* suffix : {".transform.tx", ".transform.ty", ".transform.tz", ".transform.rx",
                               ".transform.ry", ".transform.rz"})
        referenced->AddExposedPath((std::string(id) + suffix).c_str());
    return true;
}

// Script libraries the element's scripts need.
bool CSkinUIElementsHandler::PreParseRequires(const Containers::IConstNamedAttributes& attributes)
{
    // Passes the attribute's value and not its name, because one value can list several libraries.
    // The value is null when the attribute is absent, so the reader has to accept that.
    m_reader.MarkReferencedList(attributes.GetValue("requires"));
    return true;
}

} // namespace Morvo::AppEngine
