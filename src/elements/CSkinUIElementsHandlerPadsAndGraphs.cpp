// Pads of two to six parameters, and the frame that pads and graphs share.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/widgets/CGUIImageParamJoystick.h"
#include "controls/widgets/CGUIParamMouseCoordinates.h"
#include "controls/widgets/CGUIXYZoomSelector.h"
#include "controls/widgets/CParamScratchPad.h"
#include "core/log/IMessageLog.h"
#include "elements/AttributeWords.h"
#include "elements/WidgetProperties.h"
#include "skin/model/ISkinModel.h"
#include "skin/parser/CSkinParser.h"

#include <array>
#include <climits>
#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::Controls::CParamControl;
using DataModel::GUIWidgets::CGUIImageParamJoystick;
using DataModel::GUIWidgets::CGUIParamMouseCoordinates;
using DataModel::GUIWidgets::CGUIXYZoomSelector;
using DataModel::GUIWidgets::CParamScratchPad;

namespace
{

// The position in this list ties a prefix to its controller and, in the scratch pad, to its range
// accessors. The arrays in the methods below must keep the order x, y, z; the two-axis pad uses
// the first two.
constexpr std::array<const char*, 3> kPadAxes = {"x_", "y_", "z_"};
// These are the full attribute names for CheckAnyAxisBound, where the prefixes above are joined
// with "param_id" on the fly.
constexpr const char* kPadXYZIds[] = {"x_param_id", "y_param_id", "z_param_id"};
constexpr const char* kPadXYIds[] = {"x_param_id", "y_param_id"};

bool HasAxisId(const IConstNamedAttributes& attributes, const char* prefix)
{
    // The test is for presence alone: "x_" looks up "x_param_id", and an empty value still counts
    // as an id.
    return attributes.GetValue((std::string(prefix) + "param_id").c_str()) != nullptr;
}

// "<id>.<axis>pixel_range": the drag range of one axis of a scratch pad.
bool PublishPadPixelRange(CWidgetPropertyPublisher& publisher, CParamScratchPad& pad, const char* prefix,
                          int (CParamScratchPad::*getter)() const, void (CParamScratchPad::*setter)(int))
{
    // An empty name means the property is not wanted. That is a success and not a failure, so the
    // caller's result stays true.
    const std::string name = publisher.WantedName(prefix, "pixel_range");
    if (name.empty())
        return true;
    // The pad's present range goes into the description, so a range given by the element must be
    // set before this call. The limits are 0 and INT_MAX.
    const DataModel::Objects::CParamInfo info(DataModel::Objects::kParamInteger, 0.0, INT_MAX,
                                              (pad.*getter)(), name.c_str());
    // The wrapper keeps the pad's address and goes through the getter and setter, so a change made
    // from the skin reaches the pad itself.
    return publisher.Add(
        name, DataModel::CreateCaptureValueWrapper<CParamScratchPad, DataModel::Objects::IConstParamInfo,
                                                   DataModel::Objects::CParamInfo>(
                  &pad, info, getter, setter, nullptr, nullptr, nullptr, nullptr, nullptr));
}

} // namespace

// An absent dimension becomes 0 in the size and true in its flag, so it can be told from a written
// 0. A width of 300 without a height gives the size (300, 0) with the flags false and true.
bool CSkinUIElementsHandler::AttachPadOrGraph(GUI::ILightWidget* widget,
                                              const IConstNamedAttributes& attributes, bool mouseSensitive)
{
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    const Core::C2DSize size(width == -1 ? 0 : width, height == -1 ? 0 : height);
    return AttachLightWidget(widget, attributes, mouseSensitive, size, width == -1, height == -1, true, true);
}

// One id is enough to pass. The methods below ignore the result, so a pad with no parameter is
// logged but still created and attached.
bool CSkinUIElementsHandler::CheckAnyAxisBound(const IConstNamedAttributes& attributes,
                                               std::span<const char* const> names, const char* warning)
{
    for (const char* name : names)
        if (attributes.GetValue(name))
            return true;
    // The file name may be null, and building a std::string from a null pointer is undefined
    // behaviour, hence the empty text.
    const char* file = m_parser.GetCurrentFile();
    Log(1, (std::string(file ? file : "") + warning).c_str());
    return false;
}

bool CSkinUIElementsHandler::OnXYZParamScratchPad(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    // The pad's constructor wants a parameter for each axis, so all three start on the model's
    // not-found parameter. An axis without an id simply stays there.
    DataModel::ICaptureParam& placeholder = *GetTargetModel().GetNotFoundParam();
    auto* pad = new CParamScratchPad(placeholder, placeholder, placeholder);
    const std::array<CParamControl*, 3> controls = {&pad->GetXController(), &pad->GetYController(),
                                                    &pad->GetZController()};
    for (size_t axis = 0; axis < controls.size(); ++axis)
        if (HasAxisId(attributes, kPadAxes[axis]))
            BindParam(*controls[axis], attributes, kPadAxes[axis]);
    // Fine editing is switched off when there is no z parameter.
    if (!HasAxisId(attributes, "z_"))
        pad->SetFineEditEnabled(false);
    pad->SetResetModifierKey(ReadResetModifierKey(attributes));
    CheckAnyAxisBound(attributes, kPadXYZIds, ", not connected to any parameter (x, y or z)");
    bool result = true;
    // The call stands before `&& result` so that the remaining axes are still set up after one has
    // failed. With the operands swapped, the first failure would skip the others.
    for (size_t axis = 0; axis < controls.size(); ++axis)
        result = SetupParamControl(*controls[axis], attributes, kPadAxes[axis]) && result;

    using Getter = int (CParamScratchPad::*)() const;
    using Setter = void (CParamScratchPad::*)(int);
    // Each pair holds the getter and setter of one axis as member pointers, which lets the loop
    // below treat the three axes alike. The order must match kPadAxes, or a range would be
    // published under another axis's name.
    const std::array<std::pair<Getter, Setter>, 3> ranges = {
        {{&CParamScratchPad::GetXPixelRange, &CParamScratchPad::SetXPixelRange},
         {&CParamScratchPad::GetYPixelRange, &CParamScratchPad::SetYPixelRange},
         {&CParamScratchPad::GetZPixelRange, &CParamScratchPad::SetZPixelRange}}};
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    for (size_t axis = 0; axis < ranges.size(); ++axis)
    {
        // Without the attribute the pad keeps its own range. The setter runs before
        // PublishPadPixelRange, which takes the current range into the published description.
        const int pixels =
            GetIntAttribute(attributes, (std::string(kPadAxes[axis]) + "pixel_range").c_str(), -1);
        if (pixels != -1)
            (pad->*ranges[axis].second)(pixels);
        result =
            PublishPadPixelRange(publisher, *pad, kPadAxes[axis], ranges[axis].first, ranges[axis].second) &&
            result;
    }
    // Attaching comes first in the expression, so the pad is placed even when an earlier step
    // failed; the failure is still reported through the result.
    return AttachPadOrGraph(pad, attributes, true) && result;
}

bool CSkinUIElementsHandler::OnXYZImageParamJoystick(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    DataModel::ICaptureParam& placeholder = *GetTargetModel().GetNotFoundParam();
    auto* joystick = new CGUIImageParamJoystick(placeholder, placeholder, placeholder);
    const std::array<CParamControl*, 3> controls = {&joystick->GetXController(), &joystick->GetYController(),
                                                    &joystick->GetZController()};
    bool result = true;
    for (size_t axis = 0; axis < controls.size(); ++axis)
    {
        // An axis without an id is disabled here, and its enabled attribute is not read. The
        // scratch pad has no such step and leaves an unbound axis as it was built.
        if (HasAxisId(attributes, kPadAxes[axis]))
        {
            BindParam(*controls[axis], attributes, kPadAxes[axis]);
            result = m_reader.ReadEnabledAttribute(controls[axis], attributes, kPadAxes[axis]) && result;
        }
        else
            controls[axis]->SetEnabled(false);
    }
    if (!HasAxisId(attributes, "z_"))
        joystick->SetFineEditEnabled(false);
    joystick->GetMouseControl().SetResetModifierKey(ReadResetModifierKey(attributes));
    CheckAnyAxisBound(attributes, kPadXYZIds, ", not connected to any parameter (x, y or z)");
    for (size_t axis = 0; axis < controls.size(); ++axis)
        result = SetupParamControl(*controls[axis], attributes, kPadAxes[axis]) && result;

    DataModel::GUIWidgets::CImageJoystickGraphics& graphics = joystick->GetJoystickGraphics();
    // A null suffix marks the plain image, and the entry is the image's place in the catalog.
    struct SHandleImage
    {
        const char* suffix;
        int entry;
    };
    // Catalog entries do not follow the order of this list: the plain image goes to entry 1 and
    // the disabled one to entry 0. Changing a number would show an image in the wrong state.
    constexpr std::array<SHandleImage, 5> kHandle = {
        {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}, {"_pushed", 4}}};
    for (const SHandleImage& image : kHandle)
    {
        // The array has two places, but the span covers one when the suffix is null, so the null
        // pointer is never handed on as a name part. For the hover state the parts are
        // "thumb_image" and "_hover".
        const std::array<const char*, 2> parts = {"thumb_image", image.suffix};
        LoadCatalogImage(graphics, attributes,
                         std::span<const char* const>(parts.data(), image.suffix ? 2 : 1), image.entry);
    }
    // The current margin is the fallback, so an absent attribute leaves the graphics as they were
    // built.
    graphics.SetHorizontalMargin(GetIntAttribute(attributes, "h_margin", graphics.GetHorizontalMargin()));
    graphics.SetVerticalMargin(GetIntAttribute(attributes, "v_margin", graphics.GetVerticalMargin()));
    result = PublishPushedState(joystick->GetPushableState(), attributes) && result;
    return AttachPadOrGraph(joystick, attributes, true) && result;
}

bool CSkinUIElementsHandler::OnXYParamPad(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    DataModel::ICaptureParam& placeholder = *GetTargetModel().GetNotFoundParam();
    auto* pad = new CGUIParamMouseCoordinates(placeholder, placeholder);
    const std::array<CParamControl*, 2> controls = {&pad->GetXController(), &pad->GetYController()};
    for (size_t axis = 0; axis < controls.size(); ++axis)
        if (HasAxisId(attributes, kPadAxes[axis]))
            BindParam(*controls[axis], attributes, kPadAxes[axis]);
    // There is no z axis here, so the check uses the two-name list and its own wording.
    CheckAnyAxisBound(attributes, kPadXYIds, ", not connected to any parameter (x or y)");
    bool result = true;
    for (size_t axis = 0; axis < controls.size(); ++axis)
        result = SetupParamControl(*controls[axis], attributes, kPadAxes[axis]) && result;
    return AttachPadOrGraph(pad, attributes, true) && result;
}

bool CSkinUIElementsHandler::OnXYZoomSelectPad(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    DataModel::ICaptureParam& placeholder = *GetTargetModel().GetNotFoundParam();
    auto* pad =
        new CGUIXYZoomSelector(placeholder, placeholder, placeholder, placeholder, placeholder, placeholder);
    // Prefixes and controllers are matched by position, so both lists must change together. The
    // fourth prefix, "y_zoom_", reads "y_zoom_param_id" and binds the y zoom controller.
    constexpr std::array<const char*, 6> kPrefixes = {"x_",      "y_",        "x_zoom_",
                                                      "y_zoom_", "x_offset_", "y_offset_"};
    const std::array<CParamControl*, 6> controls = {
        &pad->GetXController(),     &pad->GetYController(),       &pad->GetXZoomController(),
        &pad->GetYZoomController(), &pad->GetXOffsetController(), &pad->GetYOffsetController()};
    // Unlike the other pads, this one logs no warning when none of its ids is given; the
    // controllers just stay on the placeholder.
    for (size_t i = 0; i < controls.size(); ++i)
        if (HasAxisId(attributes, kPrefixes[i]))
            BindParam(*controls[i], attributes, kPrefixes[i]);
    // The selector rectangle is white unless the element gives a colour.
    const SColor color = GetColorAttribute(attributes, "color", SColor{255, 255, 255});
    pad->GetSelectorGraphics().GetRectangle().SetColor({color.r, color.g, color.b});
    pad->GetMouseControl().SetResetModifierKey(ReadResetModifierKey(attributes));
    bool result = true;
    for (size_t i = 0; i < controls.size(); ++i)
        result = SetupParamControl(*controls[i], attributes, kPrefixes[i]) && result;
    return AttachPadOrGraph(pad, attributes, true) && result;
}

} // namespace Morvo::AppEngine
