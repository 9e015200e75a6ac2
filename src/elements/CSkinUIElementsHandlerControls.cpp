// The attribute groups of parameter controls and viewers, and the bindings
// of widgets to model objects by identifier.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/controllers/CParamControl.h"
#include "controls/controllers/IParamViewerConfig.h"
#include "core/events/TIConnect.h"
#include "datamodel/binding/IConstAction.h"
#include "elements/WidgetProperties.h"
#include "gui/skin/CRunOnceDisconnect.h"
#include "gui/skin/ISkinUI.h"
#include "gui/widgets/CFunctionCommand.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/TConnectByRefCommand.h"
#include "skin/reader/ParamAttributes.h"

#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

namespace
{

// A null prefix counts as empty: Prefixed("x_", "zoom") gives "x_zoom" and Prefixed(nullptr,
// "zoom") gives "zoom". The name itself must not be null, because it is appended without a check.
std::string Prefixed(const char* prefix, const char* name)
{
    return std::string(prefix ? prefix : "") + name;
}

} // namespace

// Works in two passes: the attributes are first written into the config, then the count, zoom and
// offset are offered as properties. The second pass reads defaults back from the config, so it has
// to follow the setters. A failure is remembered in the result and the remaining steps still run.
bool CSkinUIElementsHandler::ApplyParamViewerConfig(DataModel::Controls::IParamViewerConfig& config,
                                                    const IConstNamedAttributes& attributes,
                                                    const char* prefix)
{
    using DataModel::Controls::IParamViewerConfig;
    // Returns the name by value, so the c_str() taken from it lives until the end of the full
    // expression. Keep the call inside the argument list; a pointer stored for a later statement
    // would dangle.
    const auto read = [&](const char* name)
    {
        return Prefixed(prefix, name);
    };
    // Here -1 stands for an absent attribute, in which case the config keeps the count it already
    // has. The settings further down are written even when their attribute is absent, using the
    // default given with them.
    const int positions = GetIntAttribute(attributes, read("positions_count").c_str(), -1);
    if (positions != -1)
        config.SetPositionsCount(positions);
    config.SetResponseCurve(ParseResponseCurveAttribute(attributes, read("response_curve").c_str()));
    bool result = true;
    // Reversal is an optional ability: a config that does not also implement IReverse skips the
    // attribute, and the result stays true.
    if (auto* reverse = dynamic_cast<DataModel::IReverse*>(&config))
        result = m_reader.ReadReverseAttribute(reverse, attributes, prefix ? prefix : "");
    config.SetZoom(GetDoubleAttribute(attributes, read("zoom").c_str(), 1.0));
    config.SetZoomOffset(GetDoubleAttribute(attributes, read("offset").c_str(), 0.0));
    config.SetPositionsZoomEnabled(
        AttributeEquals(attributes, read("enable_positions_zoom").c_str(), "true"));
    config.SetPositionsZoomBaseFactor(
        GetIntAttribute(attributes, read("positions_zoom_base_factor").c_str(), 1));
    config.SetMaxPositionsZoom(GetIntAttribute(attributes, read("max_positions_zoom").c_str(), -1));
    config.SetLogScale(AttributeEquals(attributes, read("scale").c_str(), "log"));
    // Compared with "false", so the parameter curve stays in use unless it is switched off
    // explicitly. The positions zoom above is the opposite case and needs an explicit "true".
    config.SetUseParameterCurve(!AttributeEquals(attributes, read("use_parameter_curve").c_str(), "false"));

    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    // An empty name means the property is not wanted, which counts as success. The maker runs
    // after that test, so no wrapper is allocated for a property that will not be added.
    const auto publish = [&](const char* word, auto make)
    {
        const std::string name = publisher.WantedName(prefix ? prefix : "", word);
        return name.empty() || publisher.Add(name, make(name));
    };
    using Config = IParamViewerConfig;
    // The wrapper works on the config through its address, so the config has to stay alive as long
    // as the published property is in use. The null arguments leave out capture methods and
    // gesture events, since these settings are plain values without gestures.
    const auto wrap =
        [&config](const CParamInfo& info, auto getter, auto setter, Core::IEventProvider* changed)
    {
        return DataModel::CreateCaptureValueWrapper<Config, IConstParamInfo, CParamInfo>(
            &config, info, getter, setter, nullptr, nullptr, changed, nullptr, nullptr);
    };
    // The positions count declares 0 to 1 while its default is the count.
    result = publish("positions_count",
                     [&](const std::string& name)
                     {
                         return wrap(CParamInfo(DataModel::Objects::kParamInteger, 0.0, 1.0,
                                                config.GetZoomedPositionsCount(), name.c_str()),
                                     &Config::GetPositionsCount, &Config::SetPositionsCount, nullptr);
                     }) &&
             result;
    // max_zoom shapes the range declared for the property and is not passed to the config. Without
    // the attribute, zoom is declared from 1 to 10, with the config's present zoom as its default.
    const double maxZoom = GetDoubleAttribute(attributes, read("max_zoom").c_str(), 10.0);
    // The publication stands to the left of && so that it runs even when an earlier step failed.
    // With the result first, one failure would silently drop the properties after it.
    result = publish("zoom",
                     [&](const std::string& name)
                     {
                         return wrap(WidgetProperties::Real(name, 1.0, maxZoom, config.GetZoom()),
                                     &Config::GetZoom, &Config::SetZoom, config.GetZoomChangedEvent());
                     }) &&
             result;
    result = publish("offset",
                     [&](const std::string& name)
                     {
                         return wrap(WidgetProperties::Real(name, 0.0, 1.0, config.GetZoomOffset()),
                                     &Config::GetZoomOffset, &Config::SetZoomOffset,
                                     config.GetZoomOffsetChangedEvent());
                     }) &&
             result;
    return result;
}

// Builds on the viewer settings, then adds what a movable control needs: the fine factor, a
// writable "value" property and registration as a capture source. The prefix applies to attribute
// and property names alike, while the id is read without it.
bool CSkinUIElementsHandler::SetupParamControl(DataModel::Controls::CParamControl& control,
                                               const IConstNamedAttributes& attributes, const char* prefix)
{
    using DataModel::Controls::CParamControl;
    using DataModel::Controls::IParamViewer;
    bool result = ApplyParamViewerConfig(control, attributes, prefix);
    control.SetFineFactor(GetIntAttribute(attributes, Prefixed(prefix, "fine_ratio").c_str(), 10));
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    const std::string name = publisher.WantedName(prefix ? prefix : "", "value");
    if (!name.empty())
    {
        // The position in [0, 1], declared an integer as for every control
        // (a meter's stays real); reads and writes still carry the position
        // whole. Gestures come from the control's parameter mirror.
        const Core::IConstCapture* gestures = control.GetParamCapture();
        // Gestures travel both ways. BeginCapture and EndCapture let a user of the property open
        // and close a gesture on the control, while the two capture events report the control's
        // own gestures back to that user.
        auto* wrapper =
            DataModel::CreateCaptureValueWrapper<CParamControl, IConstParamInfo, CParamInfo, double, double>(
                &control,
                CParamInfo(DataModel::Objects::kParamInteger, 0.0, 1.0, control.GetPosition(), name.c_str()),
                &CParamControl::GetPosition, &CParamControl::SetPosition, &CParamControl::BeginCapture,
                &CParamControl::EndCapture, control.GetPositionChangedEvent(),
                gestures->GetBeginCaptureEvent(), gestures->GetEndCaptureEvent());
        // Add comes before the test of the earlier result because the wrapper already exists at
        // this point. Skipping the call after a failure would leave it with no holder.
        result = publisher.Add(name, wrapper) && result;
    }
    // Runs whatever the result is, and passes the control's address, so the control must outlive
    // its use as a capture source.
    m_skinData.AddCaptureSource(&control);
    return result;
}

// The read-only counterpart of SetupParamControl: no prefix, no fine factor and no registration as
// a capture source, since a meter shows a position and is not moved by the user.
bool CSkinUIElementsHandler::SetupMeterViewer(DataModel::Controls::IParamViewer& viewer,
                                              const IConstNamedAttributes& attributes)
{
    using DataModel::Controls::IParamViewer;
    bool result = ApplyParamViewerConfig(viewer, attributes, "");
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    const std::string name = publisher.WantedName("", "value");
    if (!name.empty())
    {
        const Core::IConstCapture* gestures = viewer.GetParamCapture();
        // The const wrapper receives a getter and events but no setter, so objects that refer to
        // the meter can follow its position without changing it.
        auto* wrapper = DataModel::CreateConstCaptureValueWrapper<IParamViewer, IConstParamInfo, CParamInfo>(
            &viewer, WidgetProperties::Real(name, 0.0, 1.0, viewer.GetPosition()), &IParamViewer::GetPosition,
            viewer.GetPositionChangedEvent(), gestures->GetBeginCaptureEvent(),
            gestures->GetEndCaptureEvent());
        result = publisher.Add(name, wrapper) && result;
    }
    return result;
}

// Nothing is connected during this call. A link command carrying the identifier is queued with the
// reader, and a second command that returns the target to its placeholder is stored with the skin
// data. Until the link command runs, the target keeps the object it was constructed with. Both
// commands hold the target's address, so the target must outlive them.
template <class Capture>
void CSkinUIElementsHandler::QueueBinding(Core::TIConnect<Capture>& target, const char* identifier,
                                          Capture& placeholder)
{
    using Target = Core::TIConnect<Capture>;
    m_reader.AddLinkCommand(new TConnectByRefCommand<Target, Capture>(&m_reader.GetObjects(), &target,
                                                                      &Target::Connect, identifier));
    // The lambda copies these two pointers, so the stored command depends on the target and the
    // placeholder themselves and on nothing local to this call.
    Target* detached = &target;
    Capture* fallback = &placeholder;
    // Connect takes a reference, so a target cannot be left connected to nothing. Connecting it to
    // the placeholder is how the link to the model object is released.
    m_skinData.AddConnection(new CRunOnceDisconnect(
        new GUI::CFunctionCommand([detached, fallback] { detached->Connect(*fallback); })));
}

// The prefix lets one element bind several parameters: "x_" makes the attribute "x_param_id", and
// a null or empty prefix makes it "param_id".
void CSkinUIElementsHandler::BindParam(Core::TIConnect<DataModel::ICaptureParam>& target,
                                       const IConstNamedAttributes& attributes, const char* prefix)
{
    QueueBinding(target, attributes.GetValue(Prefixed(prefix, "param_id").c_str()),
                 *GetTargetModel().GetNotFoundParam());
}

void CSkinUIElementsHandler::BindConstParam(Core::TIConnect<DataModel::IConstCaptureParam>& target,
                                            const IConstNamedAttributes& attributes)
{
    // The named reference converts the placeholder to the const interface before the call.
    // QueueBinding deduces its Capture type from both the target and the placeholder, so passing
    // the writable type directly would make the deduction conflict and fail to compile.
    DataModel::IConstCaptureParam& placeholder = *GetTargetModel().GetNotFoundParam();
    QueueBinding(target, attributes.GetValue("param_id"), placeholder);
}

void CSkinUIElementsHandler::BindCurve(Core::TIConnect<DataModel::IConstCaptureCurve>& target,
                                       const IConstNamedAttributes& attributes, const char* prefix)
{
    DataModel::IConstCaptureCurve& placeholder = *GetTargetModel().GetNotFoundCurve();
    QueueBinding(target, attributes.GetValue(Prefixed(prefix, "curve_id").c_str()), placeholder);
}

void CSkinUIElementsHandler::BindSurface(Core::TIConnect<DataModel::IConstCaptureSurface>& target,
                                         const IConstNamedAttributes& attributes)
{
    // Converted to the const interface for the same deduction reason as in BindConstParam. There
    // is no prefix here, so an element can name one surface, through "surface_id".
    DataModel::IConstCaptureSurface& placeholder = *GetTargetModel().GetNotFoundSurface();
    QueueBinding(target, attributes.GetValue("surface_id"), placeholder);
}

void CSkinUIElementsHandler::BindConstString(Core::TIConnect<DataModel::IConstCaptureString>& target,
                                             const IConstNamedAttributes& attributes, const char* prefix)
{
    DataModel::IConstCaptureString& placeholder = *GetTargetModel().GetNotFoundString();
    QueueBinding(target, attributes.GetValue(Prefixed(prefix, "string_id").c_str()), placeholder);
}

// Reads the same "string_id" attribute as BindConstString. The difference lies in the target,
// which takes the writable interface and can therefore change the string.
void CSkinUIElementsHandler::BindString(Core::TIConnect<DataModel::ICaptureString>& target,
                                        const IConstNamedAttributes& attributes, const char* prefix)
{
    QueueBinding(target, attributes.GetValue(Prefixed(prefix, "string_id").c_str()),
                 *GetTargetModel().GetNotFoundString());
}

void CSkinUIElementsHandler::BindAction(Core::TIConnect<DataModel::IConstAction>& target,
                                        const IConstNamedAttributes& attributes)
{
    // "action" takes precedence over "action_id". The choice depends on null alone, so an "action"
    // attribute that is present but empty still wins.
    const char* identifier = attributes.GetValue("action");
    QueueBinding(target, identifier ? identifier : attributes.GetValue("action_id"),
                 *GetTargetModel().GetNotFoundAction());
}

} // namespace Morvo::AppEngine
