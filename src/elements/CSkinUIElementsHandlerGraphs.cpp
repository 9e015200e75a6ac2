// Graphs of parameter scales, curves and surfaces, with the drawer
// properties they publish.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/widgets/CGUIColorScaleViewer.h"
#include "controls/widgets/CGUICurveGridViewer.h"
#include "controls/widgets/CGUICurveOverTimeColorMap.h"
#include "controls/widgets/CGUICurveViewer.h"
#include "controls/widgets/CGUIGrid.h"
#include "controls/widgets/CGUIRuler.h"
#include "controls/widgets/CGUISurfaceColorMap.h"
#include "controls/widgets/CGUIXCurveRuler.h"
#include "controls/widgets/CGUIYCurveRuler.h"
#include "controls/widgets/CXYCurvesViewer.h"
#include "elements/AttributeWords.h"
#include "elements/WidgetProperties.h"
#include "skin/model/ISkinModel.h"

#include <cassert>
#include <climits>
#include <functional>
#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::GUIWidgets::CColorScaleGraphics;
using DataModel::GUIWidgets::CCurveGraphics;
using DataModel::GUIWidgets::CGridGraphics;
using DataModel::GUIWidgets::CGUIColorScaleViewer;
using DataModel::GUIWidgets::CGUICurveGridViewer;
using DataModel::GUIWidgets::CGUICurveOverTimeColorMap;
using DataModel::GUIWidgets::CGUICurveOverTimeColorMapDrawer;
using DataModel::GUIWidgets::CGUICurveViewer;
using DataModel::GUIWidgets::CGUIGrid;
using DataModel::GUIWidgets::CGUIRuler;
using DataModel::GUIWidgets::CGUIRulerGraphics;
using DataModel::GUIWidgets::CGUISurfaceColorMap;
using DataModel::GUIWidgets::CGUISurfaceColorMapDrawer;
using DataModel::GUIWidgets::CGUIXCurveRuler;
using DataModel::GUIWidgets::CGUIYCurveRuler;
using DataModel::GUIWidgets::CXYCurvesGraphics;
using DataModel::GUIWidgets::CXYCurvesViewer;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

namespace
{

// The fallback is an SColor like the parsed value, so a colour already read from one attribute can
// serve as the default for another. The conversion to the drawers' colour type happens last.
Graphics::CRGBColor GraphColor(const IConstNamedAttributes& attributes, const char* name, SColor fallback)
{
    const SColor color = GetColorAttribute(attributes, name, fallback);
    return {color.r, color.g, color.b};
}

// Defaults for the low and high ends of the colour scale and the colour maps, so an element
// without colour attributes runs from black to white.
constexpr SColor kGraphBlack{0, 0, 0};
constexpr SColor kGraphWhite{255, 255, 255};

// ".x_extra_pixels" and ".y_extra_pixels": how far a zoomed drawer
// overflows its widget.
template <class Drawer>
bool PublishExtraPixels(CWidgetPropertyPublisher& publisher, Drawer& drawer)
{
    using Getter = double (Drawer::*)() const;
    // Pairs the property word with its getter so that both axes share one loop. The getter is used
    // twice below: once for the current default and once inside the wrapper for later reads.
    const std::pair<const char*, Getter> axes[] = {{"x_extra_pixels", &Drawer::GetXExtraPixels},
                                                   {"y_extra_pixels", &Drawer::GetYExtraPixels}};
    bool result = true;
    for (const auto& [word, getter] : axes)
    {
        const std::string name = publisher.WantedName("", word);
        // A property nobody wants is skipped without touching the result, so an element with no
        // such references succeeds.
        if (name.empty())
            continue;
        // Published read-only, because the overflow follows from the drawer's state. Both axes are
        // tied to the same change event, so a listener to either one is also notified when just
        // the other has changed.
        result = publisher.Add(name,
                               DataModel::CreateConstCaptureValueWrapper<Drawer, IConstParamInfo, CParamInfo>(
                                   &drawer,
                                   CParamInfo(DataModel::Objects::kParamInteger, 0.0, INT_MAX,
                                              (drawer.*getter)(), name.c_str()),
                                   getter, drawer.GetExtraPixelsChangedEvent(), nullptr, nullptr)) &&
                 result;
    }
    return result;
}

// A read-write drawer property under "<id>.<word>".
template <class Drawer, class Value, class Set>
bool PublishDrawerProperty(CWidgetPropertyPublisher& publisher, Drawer& drawer, const char* word,
                           Value (Drawer::*getter)() const, void (Drawer::*setter)(Set),
                           const std::function<CParamInfo(const std::string&)>& describe)
{
    // The description is requested after the name test, so describe is not called for an unwanted
    // property. Value and Set are separate template parameters, which lets a setter take a
    // different type from the one the getter returns.
    const std::string name = publisher.WantedName("", word);
    if (name.empty())
        return true;
    // No capture methods and no events are supplied: the property can be read and written, but the
    // wrapper has no signal for a change made directly on the drawer.
    return publisher.Add(
        name, DataModel::CreateCaptureValueWrapper<Drawer, IConstParamInfo, CParamInfo>(
                  &drawer, describe(name), getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr));
}

template <class Drawer>
bool PublishAntiAlias(CWidgetPropertyPublisher& publisher, Drawer& drawer)
{
    // The switch takes its default from the drawer at the moment of publishing. Callers must
    // therefore apply the "anti_alias" attribute first, or the property would declare the drawer's
    // initial state instead of the skin's.
    return PublishDrawerProperty(publisher, drawer, "anti_alias", &Drawer::IsAntiAlias, &Drawer::SetAntiAlias,
                                 [&drawer](const std::string& name)
                                 { return WidgetProperties::Switch(name, drawer.IsAntiAlias(), "Off;On"); });
}

// Suits counts with no natural upper limit: the declared range is 0 to INT_MAX, with the current
// count as the default.
CParamInfo WholeCount(const std::string& name, int current)
{
    return CParamInfo(DataModel::Objects::kParamInteger, 0.0, INT_MAX, current, name.c_str());
}

// The lines of a grid: origin, main and subdivision colours and pens.
void ApplyGridLines(CGridGraphics& grid, const IConstNamedAttributes& attributes, SColor text)
{
    // The origin line falls back to the text colour and not to the main line colour, so setting
    // "color" alone leaves the origin line in the text colour.
    grid.SetOriginColor(GraphColor(attributes, "origin_color", text));
    grid.SetOriginPenStyle(ReadPenStyle(attributes, "origin_pen_style"));
    // Kept as an SColor because it is also the fallback for the subdivisions. With color red and
    // no "subdiv_color", main and subdivision lines are both red; with neither attribute, both
    // take the text colour.
    const SColor main = GetColorAttribute(attributes, "color", text);
    grid.SetColor({main.r, main.g, main.b});
    grid.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    grid.SetSubdivColor(GraphColor(attributes, "subdiv_color", main));
    grid.SetSubdivPenStyle(ReadPenStyle(attributes, "subdiv_pen_style"));
    // The default of 0 means that subdivisions have to be requested, separately for x and y.
    grid.SetXSubdivCount(GetIntAttribute(attributes, "x_subdiv_count", 0));
    grid.SetYSubdivCount(GetIntAttribute(attributes, "y_subdiv_count", 0));
}

// The labels of a curve axis: colour, margin, alignment and font.
template <class Ruler>
bool SetupCurveScale(CSkinUIElementsHandler& handler, Ruler* widget, const IConstNamedAttributes& attributes,
                     bool vertical)
{
    // Shared by the horizontal and vertical curve rulers, which both offer GetViewer and
    // GetRulerGraphics. The caller must have pushed the element's text style already, because the
    // colour and font below are taken from the handler's current ones.
    handler.BindCurve(widget->GetViewer(), attributes, "");
    const bool result = handler.SetupCurveViewer(widget->GetViewer(), attributes, "");
    CGUIRulerGraphics& graphics = widget->GetRulerGraphics();
    graphics.SetColor(GraphColor(attributes, "color", handler.GetCurrentTextColor()));
    // The direction selects the attribute names: a vertical scale reads "v_margin" and
    // "text_v_align", a horizontal one "h_margin" and "text_h_align". Unlike OnRuler, there is no
    // common "margin" to fall back on, so the default is 0.
    graphics.SetMargin(GetIntAttribute(attributes, vertical ? "v_margin" : "h_margin", 0));
    graphics.SetCenterLabels(
        AttributeEquals(attributes, vertical ? "text_v_align" : "text_h_align", "center"));
    graphics.SetFont(handler.GetCurrentFont());
    return result;
}

} // namespace

bool CSkinUIElementsHandler::OnGrid(const IConstNamedAttributes& attributes)
{
    // Has to come before the drawing attributes are read, since the current text colour is the
    // default for the grid lines. The other handlers in this file start the same way for the same
    // reason.
    PushTextStyle(attributes, false);
    // The widget needs parameter information for both axes from the start, so it is built on the
    // not-found parameter's information. An axis without an identifier keeps it.
    const IConstParamInfo& placeholder = GetTargetModel().GetNotFoundParam()->GetInfo();
    auto* widget = new CGUIGrid(placeholder, placeholder);
    CGridGraphics& graphics = widget->GetGridGraphics();
    bool result = true;
    // Each axis is optional. Without its identifier an axis is neither bound nor configured and
    // its lines are hidden, so a grid with just "x_param_info_id" draws the x lines alone.
    if (attributes.GetValue("x_param_info_id"))
    {
        BindParamInfo(widget->GetXConfig(), attributes, "x_");
        result = ApplyParamViewerConfig(widget->GetXConfig(), attributes, "x_") && result;
    }
    else
        graphics.SetXLinesVisible(false);
    if (attributes.GetValue("y_param_info_id"))
    {
        BindParamInfo(widget->GetYConfig(), attributes, "y_");
        result = ApplyParamViewerConfig(widget->GetYConfig(), attributes, "y_") && result;
    }
    else
        graphics.SetYLinesVisible(false);
    static constexpr const char* kInfoIds[] = {"x_param_info_id", "y_param_info_id"};
    // Covers the case where neither axis is named and both sets of lines are hidden. The outcome
    // does not enter the result, so the grid is still attached.
    CheckAnyAxisBound(attributes, kInfoIds, ", not connected to any parameter information (x or y)");
    ApplyGridLines(graphics, attributes, GetCurrentTextColor());
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    result = PublishExtraPixels(publisher, graphics) && result;
    // Attaching stands to the left of && so that it happens even after a configuration or
    // publication failure. Otherwise the widget allocated above would be left without a parent.
    return AttachPadOrGraph(widget, attributes, false) && result;
}

// The label height depends on the font, and the widget's size depends on that height, so the order
// is fixed: push the style, set the font, fit the height, read the size, then apply explicit
// dimensions.
bool CSkinUIElementsHandler::OnRuler(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIRuler(GetTargetModel().GetNotFoundParam()->GetInfo());
    BindParamInfo(widget->GetConfig(), attributes, "");
    const bool result = ApplyParamViewerConfig(widget->GetConfig(), attributes, "");
    CGUIRulerGraphics& graphics = widget->GetRulerGraphics();
    graphics.SetColor(GraphColor(attributes, "color", GetCurrentTextColor()));
    const bool vertical = AttributeEquals(attributes, "orientation", "vertical");
    graphics.SetOrientation(vertical ? 1 : 0);
    const int margin = GetIntAttribute(attributes, "margin", 0);
    // The directional margin overrides the common one. With margin 4 and v_margin 6, a vertical
    // ruler uses 6, while a horizontal one without "h_margin" uses 4.
    graphics.SetMargin(GetIntAttribute(attributes, vertical ? "v_margin" : "h_margin", margin));
    graphics.SetCenterLabels(
        AttributeEquals(attributes, vertical ? "text_v_align" : "text_h_align", "center"));
    graphics.SetFont(GetCurrentFont());
    // Must follow SetFont, as the height is fitted to the text in the font set at that time.
    graphics.FitHeightToText();
    // A ruler keeps the height of its labels unless told otherwise.
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    // Starts from the fitted size, so a dimension without an attribute keeps its present value.
    // For example, a width of 200 and no height gives 200 by the label height.
    Core::C2DSize size = widget->GetSize();
    if (width != -1)
        size.width = width;
    if (height != -1)
        size.height = height;
    // Passes the computed size explicitly and reports whether the width was left open, as -1
    // cannot be recovered from the size itself.
    return AttachLightWidget(widget, attributes, false, size, width == -1, false, true, true) && result;
}

bool CSkinUIElementsHandler::OnColorScale(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    // Built on the placeholder's information; BindParamInfo then handles the parameter named by
    // the attributes. The same viewer config also receives the zoom, curve and scale settings.
    auto* widget = new CGUIColorScaleViewer(GetTargetModel().GetNotFoundParam()->GetInfo());
    BindParamInfo(widget->GetConfig(), attributes, "");
    const bool result = ApplyParamViewerConfig(widget->GetConfig(), attributes, "");
    CColorScaleGraphics& graphics = widget->GetScaleGraphics();
    graphics.SetLowColor(GraphColor(attributes, "low_color", kGraphBlack));
    graphics.SetHighColor(GraphColor(attributes, "high_color", kGraphWhite));
    // Sets the orientation for "vertical" alone; with another value or none, the drawer keeps the
    // orientation it was constructed with.
    if (AttributeEquals(attributes, "orientation", "vertical"))
        graphics.SetOrientation(1);
    return AttachPadOrGraph(widget, attributes, false) && result;
}

bool CSkinUIElementsHandler::OnCurveGraph(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    // The placeholder gives the viewer a valid curve until the queued binding is carried out, and
    // the same placeholder is what the connection returns to when it is released.
    auto* widget = new CGUICurveViewer(*GetTargetModel().GetNotFoundCurve());
    BindCurve(widget->GetViewer(), attributes, "");
    bool result = SetupCurveViewer(widget->GetViewer(), attributes, "");
    CCurveGraphics& graphics = widget->GetCurveGraphics();
    graphics.SetColor(GraphColor(attributes, "color", GetCurrentTextColor()));
    graphics.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    graphics.SetGraphStyle(ReadCurveGraphStyle(attributes, "graph_style"));
    // Anti-aliasing is on unless the attribute says "false". The publication further down picks up
    // this value as the property's default.
    graphics.SetAntiAlias(!AttributeEquals(attributes, "anti_alias", "false"));
    graphics.SetSampleRate(static_cast<float>(GetDoubleAttribute(attributes, "sample_rate", 1.0)));
    graphics.SetLineWidth(static_cast<float>(GetDoubleAttribute(attributes, "line_width", 1.0)));
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    // Publishing comes after the drawer's attributes are applied, because the declared defaults
    // are read from the drawer at this point.
    result = PublishExtraPixels(publisher, graphics) && result;
    result = PublishAntiAlias(publisher, graphics) && result;
    return AttachPadOrGraph(widget, attributes, false) && result;
}

bool CSkinUIElementsHandler::OnXYCurvesGraph(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    DataModel::IConstCaptureCurve& placeholder = *GetTargetModel().GetNotFoundCurve();
    // One placeholder serves both viewers. They are bound separately afterwards, so either curve
    // may be missing without affecting the other.
    auto* widget = new CXYCurvesViewer(placeholder, placeholder);
    BindCurve(widget->GetXViewer(), attributes, "x_");
    BindCurve(widget->GetYViewer(), attributes, "y_");
    // Binding and viewer settings use different prefixes. The curves are named by "x_curve_id" and
    // "y_curve_id", while the viewer settings are looked up under "x_curve." and "y_curve.", which
    // keeps the two curves' settings apart.
    bool result = SetupCurveViewer(widget->GetXViewer(), attributes, "x_curve.");
    result = SetupCurveViewer(widget->GetYViewer(), attributes, "y_curve.") && result;
    CXYCurvesGraphics& graphics = widget->GetCurvesGraphics();
    graphics.SetColor(GraphColor(attributes, "color", GetCurrentTextColor()));
    graphics.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    graphics.SetGraphStyle(ReadXYGraphStyle(attributes, "graph_style"));
    graphics.SetAntiAlias(!AttributeEquals(attributes, "anti_alias", "false"));
    // This is the number of points for the drawer, read without a prefix, and distinct from the
    // counts in the prefixed viewer settings. It is 1024 when the attribute is absent.
    graphics.SetPositionsCount(GetIntAttribute(attributes, "positions_count", 1024));
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    result = PublishExtraPixels(publisher, graphics) && result;
    result = PublishAntiAlias(publisher, graphics) && result;
    // Writable, so the style can be switched while the skin is running. The default is the style
    // just read from the attributes, which is why this follows SetGraphStyle.
    result = PublishDrawerProperty(publisher, graphics, "graph_style", &CXYCurvesGraphics::GetGraphStyle,
                                   &CXYCurvesGraphics::SetGraphStyle,
                                   [&graphics](const std::string& name) {
                                       return WidgetProperties::Choice(
                                           name.c_str(), 1, graphics.GetGraphStyle(), "Dots;Curve");
                                   }) &&
             result;
    // Describes the count after the attribute has been applied: without "positions_count" the
    // property declares 1024 as its default.
    result =
        PublishDrawerProperty(publisher, graphics, "positions_count", &CXYCurvesGraphics::GetPositionsCount,
                              &CXYCurvesGraphics::SetPositionsCount,
                              [&graphics](const std::string& name)
                              { return WholeCount(name, graphics.GetPositionsCount()); }) &&
        result;
    return AttachPadOrGraph(widget, attributes, false) && result;
}

// Draws the same kind of lines as OnGrid, but takes both axes from a single curve. There is
// therefore one binding, and no hiding of lines for a missing axis.
bool CSkinUIElementsHandler::OnCurveGrid(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUICurveGridViewer(*GetTargetModel().GetNotFoundCurve());
    BindCurve(widget->GetViewer(), attributes, "");
    bool result = SetupCurveViewer(widget->GetViewer(), attributes, "");
    // Uses the same line attributes and colour fallbacks as OnGrid, so a change in ApplyGridLines
    // affects both kinds of grid.
    ApplyGridLines(widget->GetGridGraphics(), attributes, GetCurrentTextColor());
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    result = PublishExtraPixels(publisher, widget->GetGridGraphics()) && result;
    return AttachPadOrGraph(widget, attributes, false) && result;
}

bool CSkinUIElementsHandler::OnCurveXScale(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIXCurveRuler(*GetTargetModel().GetNotFoundCurve());
    // The final argument says the scale is not vertical, which selects the horizontal margin and
    // alignment attributes. The widget is attached afterwards even if this setup reports failure.
    const bool result = SetupCurveScale(*this, widget, attributes, false);
    return AttachPadOrGraph(widget, attributes, false) && result;
}

bool CSkinUIElementsHandler::OnCurveYScale(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIYCurveRuler(*GetTargetModel().GetNotFoundCurve());
    // Same path as OnCurveXScale except for the vertical flag, which selects "v_margin" and
    // "text_v_align".
    const bool result = SetupCurveScale(*this, widget, attributes, true);
    return AttachPadOrGraph(widget, attributes, false) && result;
}

bool CSkinUIElementsHandler::OnSurfaceColorMap2DPlot(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUISurfaceColorMap(*GetTargetModel().GetNotFoundSurface());
    // Queued like the curve bindings: the viewer shows the placeholder surface until the
    // identifier is resolved.
    BindSurface(widget->GetViewer(), attributes);
    bool result = SetupSurfaceViewer(widget->GetViewer(), attributes, "");
    CGUISurfaceColorMapDrawer& drawer = widget->GetMapDrawer();
    drawer.SetLowColor(GraphColor(attributes, "low_color", kGraphBlack));
    drawer.SetHighColor(GraphColor(attributes, "high_color", kGraphWhite));
    drawer.SetAntiAlias(!AttributeEquals(attributes, "anti_alias", "false"));
    // Writes the orientation in both cases, so anything other than "vertical" gives 0 regardless
    // of the drawer's initial value.
    drawer.SetOrientation(AttributeEquals(attributes, "orientation", "vertical") ? 1 : 0);
    drawer.SetSampleRate(static_cast<float>(GetDoubleAttribute(attributes, "sample_rate", 1.0)));
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    // Extra pixels are the one drawer property published here; the colours, orientation and sample
    // rate are set from the attributes and not offered to other objects.
    result = PublishExtraPixels(publisher, drawer) && result;
    return AttachPadOrGraph(widget, attributes, false) && result;
}

bool CSkinUIElementsHandler::OnCurveOverTimeColorMap(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    System::ITimerProvider* timers = GetTargetModel().GetTimerProvider();
    // The widget takes the timer provider by reference, so there is no way to build it without
    // one. The model's provider is a precondition of this element and has no fallback.
    assert(timers && "a skin model always has a timer provider");
    auto* widget = new CGUICurveOverTimeColorMap(*timers, *GetTargetModel().GetNotFoundCurve());
    DataModel::Controls::CCurveViewer& viewer = widget->GetViewer();
    BindCurve(viewer, attributes, "");
    // The curve's x axis runs along the picture's y; its values are colours.
    bool result = ApplyParamViewerConfig(*viewer.GetXConfig(), attributes, "y_");
    // Each axis is configured directly because the prefixes do not match the curve's own axis
    // names. "y_zoom" zooms the curve's x axis, and "z_zoom" zooms its values, meaning the range
    // that is turned into colours.
    result = ApplyParamViewerConfig(*viewer.GetYConfig(), attributes, "z_") && result;
    CGUICurveOverTimeColorMapDrawer& drawer = widget->GetMapDrawer();
    drawer.SetLowColor(GraphColor(attributes, "low_color", kGraphBlack));
    drawer.SetHighColor(GraphColor(attributes, "high_color", kGraphWhite));
    drawer.SetAntiAlias(!AttributeEquals(attributes, "anti_alias", "false"));
    if (AttributeEquals(attributes, "orientation", "vertical"))
        drawer.SetOrientation(1);
    // The time span covered by the picture in milliseconds, five seconds by default.
    drawer.SetDuration(GetIntAttribute(attributes, "duration_ms", 5000));
    // Runs unless the attribute is "true". Set before the "paused" property is published below, so
    // a map that starts paused also declares that as its default.
    drawer.SetPaused(AttributeEquals(attributes, "paused", "true"));
    drawer.SetSampleRate(static_cast<float>(GetDoubleAttribute(attributes, "sample_rate", 1.0)));
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    result = PublishExtraPixels(publisher, drawer) && result;
    // Lets other objects of the skin stop and resume the map. The wrapper has no change event, so
    // it does not itself announce a pause made directly on the drawer.
    result =
        PublishDrawerProperty(publisher, drawer, "paused", &CGUICurveOverTimeColorMapDrawer::IsPaused,
                              &CGUICurveOverTimeColorMapDrawer::SetPaused,
                              [&drawer](const std::string& name) {
                                  return WidgetProperties::Switch(name, drawer.IsPaused(), "running;paused");
                              }) &&
        result;
    return AttachPadOrGraph(widget, attributes, false) && result;
}

} // namespace Morvo::AppEngine
