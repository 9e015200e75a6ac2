// Attribute groups of graph viewers, 3D objects and pushable images.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/controllers/CParamViewerConfig.h"
#include "controls/controllers/ICurveViewer.h"
#include "controls/controllers/ISurfaceViewer.h"
#include "controls/widgets/CPushableImageWidgetGraphics.h"
#include "elements/WidgetProperties.h"
#include "gui/skin/CRunOnceDisconnect.h"
#include "gui/skin/ISkinUI.h"
#include "gui/widgets/CFunctionCommand.h"
#include "opengl/C3DObject.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/TConnectLookup.h"

#include <array>
#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

namespace
{

// Hands the description of the parameter found by identifier to a viewer
// configuration, which takes it by const reference.
class CParamInfoConnectCommand : public TConnectCommandBase<IConstParamInfo>
{
public:
    // Stores the configuration by address and does not own it, so it has to exist for as long as
    // the command may run.
    CParamInfoConnectCommand(const IConstSkinDynamicObjectsDictionary* dictionary,
                             DataModel::Controls::CParamViewerConfig* config, const char* identifier)
        : TConnectCommandBase<IConstParamInfo>(dictionary, identifier), m_config(config)
    {
    }

    // The lookup happens here, when the command runs, and not when it is created. If nothing is
    // found the result is false and the configuration keeps the description it had.
    bool Execute() override
    {
        const IConstParamInfo* found = Find();
        if (!found)
            return false;
        m_config->SetParamInfo(*found);
        return true;
    }

private:
    DataModel::Controls::CParamViewerConfig* m_config;
};

} // namespace

// Registers two opposite steps: a link command that gives the configuration the description of the
// named parameter, and a disconnect that puts the placeholder's description back.
void CSkinUIElementsHandler::BindParamInfo(DataModel::Controls::CParamViewerConfig& config,
                                           const IConstNamedAttributes& attributes, const char* prefix)
{
    // With prefix "x_" the attribute read is "x_param_info_id"; a null prefix leaves
    // "param_info_id".
    const std::string name = std::string(prefix ? prefix : "") + "param_info_id";
    m_reader.AddLinkCommand(
        new CParamInfoConnectCommand(&m_reader.GetObjects(), &config, attributes.GetValue(name.c_str())));
    DataModel::Controls::CParamViewerConfig* detached = &config;
    // The placeholder belongs to the model. Going back to it on disconnect means the configuration
    // no longer refers to the description of the linked parameter.
    const IConstParamInfo* fallback = &GetTargetModel().GetNotFoundParam()->GetInfo();
    // The function captures two plain pointers by value, so the configuration and the placeholder
    // both have to be alive when it runs.
    m_skinData.AddConnection(new CRunOnceDisconnect(
        new GUI::CFunctionCommand([detached, fallback] { detached->SetParamInfo(*fallback); })));
}

// Configures both axes, sets the orientation and publishes it on request. The prefix is put before
// the axis names, so one element can hold several viewers: "x_curve." leads to "x_curve.x_" and
// "x_curve.y_".
bool CSkinUIElementsHandler::SetupCurveViewer(DataModel::Controls::ICurveViewer& viewer,
                                              const IConstNamedAttributes& attributes, const char* prefix)
{
    using DataModel::Controls::ICurveViewer;
    const std::string start = prefix ? prefix : "";
    bool result = ApplyParamViewerConfig(*viewer.GetXConfig(), attributes, (start + "x_").c_str());
    // The second axis is configured even if the first one failed; the result reports either
    // failure.
    result = ApplyParamViewerConfig(*viewer.GetYConfig(), attributes, (start + "y_").c_str()) && result;
    // Read without the prefix, so the two viewers of a 3D curve element share one orientation
    // attribute. Anything but "vertical" means horizontal.
    viewer.SetVertical(AttributeEquals(attributes, "orientation", "vertical"));
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    // Here the prefix does go in, so that the viewers of one element ask for different names.
    const std::string name = publisher.WantedName(start.c_str(), "orientation");
    if (name.empty())
        return result;
    // The switch starts from viewer.IsVertical(), which is why the attribute has to be applied
    // before this point. False stands for the first word, "horizontal".
    return publisher.Add(
               name, DataModel::CreateCaptureValueWrapper<ICurveViewer, IConstParamInfo, CParamInfo>(
                         &viewer, WidgetProperties::Switch(name, viewer.IsVertical(), "horizontal;vertical"),
                         &ICurveViewer::IsVertical, &ICurveViewer::SetVertical, nullptr, nullptr, nullptr,
                         nullptr, nullptr)) &&
           result;
}

// Configures the three axes, going on after a failure so that each gets its settings. Unlike the
// curve viewer it has no orientation and publishes nothing itself.
bool CSkinUIElementsHandler::SetupSurfaceViewer(DataModel::Controls::ISurfaceViewer& viewer,
                                                const IConstNamedAttributes& attributes, const char* prefix)
{
    const std::string start = prefix ? prefix : "";
    bool result = ApplyParamViewerConfig(*viewer.GetXConfig(), attributes, (start + "x_").c_str());
    result = ApplyParamViewerConfig(*viewer.GetYConfig(), attributes, (start + "y_").c_str()) && result;
    return ApplyParamViewerConfig(*viewer.GetZConfig(), attributes, (start + "z_").c_str()) && result;
}

// Applies what the 3D objects have in common and publishes opacity and visibility on request. The
// attributes come first because the published descriptions take their current values from the
// object. The position is set once and not published.
bool CSkinUIElementsHandler::Setup3DObject(GUI::OpenGL::I3DObject& object,
                                           const IConstNamedAttributes& attributes)
{
    using GUI::OpenGL::I3DObject;
    object.SetOpacity(static_cast<float>(GetDoubleAttribute(attributes, "opacity", 1.0)));
    // Visible unless the attribute says "false", so a missing attribute or another word shows the
    // object.
    object.SetVisible(!AttributeEquals(attributes, "visible", "false"));
    object.SetPosition(static_cast<float>(GetDoubleAttribute(attributes, "x_position", 0.0)),
                       static_cast<float>(GetDoubleAttribute(attributes, "y_position", 0.0)),
                       static_cast<float>(GetDoubleAttribute(attributes, "z_position", 0.0)));
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    bool result = true;
    // An unwanted property has an empty name and is skipped without touching result.
    if (const std::string name = publisher.WantedName("", "opacity"); !name.empty())
        result =
            publisher.Add(name, DataModel::CreateCaptureValueWrapper<I3DObject, IConstParamInfo, CParamInfo>(
                                    &object, WidgetProperties::Real(name, 0.0, 1.0, object.GetOpacity()),
                                    &I3DObject::GetOpacity, &I3DObject::SetOpacity, nullptr, nullptr, nullptr,
                                    nullptr, nullptr));
    // Add runs before result is looked at, so visibility is published even when opacity failed.
    if (const std::string name = publisher.WantedName("", "visible"); !name.empty())
        result =
            publisher.Add(name, DataModel::CreateCaptureValueWrapper<I3DObject, IConstParamInfo, CParamInfo>(
                                    &object, WidgetProperties::Switch(name, object.IsVisible(), "false;true"),
                                    &I3DObject::IsVisible, &I3DObject::SetVisible, nullptr, nullptr, nullptr,
                                    nullptr, nullptr)) &&
            result;
    return result;
}

// Loads one image for each state into its entry of the graphics, then lets the graphics adapt
// their size. The attribute name is passed in parts: "image" alone, or "image" followed by a
// suffix such as "_hover".
bool CSkinUIElementsHandler::LoadPushableStateImages(
    DataModel::GUIWidgets::CPushableImageWidgetGraphics& graphics, const IConstNamedAttributes& attributes)
{
    // entry is the image's place in the graphics and does not follow the order of the table. A
    // null suffix marks the plain image.
    struct SStateImage
    {
        const char* suffix;
        int entry;
    };
    // A state without its own image falls back to "image".
    constexpr std::array<SStateImage, 5> kStates = {
        {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}, {"_pushed", 4}}};
    for (const SStateImage& state : kStates)
    {
        const std::array<const char*, 2> parts = {"image", state.suffix};
        // The plain image passes a span of one part, which keeps the null suffix out of it; the
        // others pass two.
        LoadCatalogImage(graphics, attributes,
                         std::span<const char* const>(parts.data(), state.suffix ? 2 : 1), state.entry);
    }
    // Has to wait until the loop is done, since the size depends on the images loaded.
    graphics.FitSizeToImages();
    return true;
}

} // namespace Morvo::AppEngine
