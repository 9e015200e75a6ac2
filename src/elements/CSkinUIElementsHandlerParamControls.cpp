// Parameter controls drawn from images: buttons, switches, knob, slider,
// meters and menu buttons, and their invisible twins.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/widgets/CGUIImageParamButton.h"
#include "controls/widgets/CGUIImageParamDropDownList.h"
#include "controls/widgets/CGUIImageParamKnob.h"
#include "controls/widgets/CGUIImageParamLinearMeter.h"
#include "controls/widgets/CGUIImageParamMeter.h"
#include "controls/widgets/CGUIImageParamToggleSwitch.h"
#include "controls/widgets/CGUIInvisibleParamButton.h"
#include "controls/widgets/CGUIInvisibleParamDropDownList.h"
#include "controls/widgets/CGUIInvisibleParamToggleSwitch.h"
#include "controls/widgets/CSkinLinearParamSlider.h"
#include "elements/AttributeWords.h"
#include "elements/WidgetProperties.h"
#include "skin/model/ISkinModel.h"

#include <array>
#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::GUIWidgets::CGUIImageParamButton;
using DataModel::GUIWidgets::CGUIImageParamDropDownList;
using DataModel::GUIWidgets::CGUIImageParamKnob;
using DataModel::GUIWidgets::CGUIImageParamLinearMeter;
using DataModel::GUIWidgets::CGUIImageParamLinearMeterGraphics;
using DataModel::GUIWidgets::CGUIImageParamMeter;
using DataModel::GUIWidgets::CGUIImageParamMeterGraphics;
using DataModel::GUIWidgets::CGUIImageParamToggleSwitch;
using DataModel::GUIWidgets::CGUIInvisibleParamButton;
using DataModel::GUIWidgets::CGUIInvisibleParamDropDownList;
using DataModel::GUIWidgets::CGUIInvisibleParamToggleSwitch;
using DataModel::GUIWidgets::CMultiBitmapLinearDrawer;
using DataModel::GUIWidgets::CParamKnobGraphics;
using DataModel::GUIWidgets::CSkinLinearParamSlider;
using DataModel::GUIWidgets::CSkinParamLinearSliderGraphics;

namespace
{

// A state is chosen by adding the suffix to a base attribute name; a null suffix means the base
// name alone, the normal image. The entry is the place in the target's catalog, which differs from
// the order of the tables below.
struct SControlStateImage
{
    const char* suffix;
    int entry;
};

// The state images of a film strip: normal, disabled, hover, focus, pushed.
constexpr std::array<SControlStateImage, 5> kStripStates = {
    {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}, {"_pushed", 4}}};
// A slider catalog: normal, disabled, hover, focus.
constexpr std::array<SControlStateImage, 4> kSliderStates = {
    {{nullptr, 1}, {"_disabled", 0}, {"_hover", 3}, {"_focus", 2}}};
// Meters are attached without mouse input, so they have no hover, focus or pushed images.
constexpr std::array<SControlStateImage, 2> kMeterStates = {{{nullptr, 1}, {"_disabled", 0}}};

bool IsHorizontalWord(const IConstNamedAttributes& attributes, const char* name)
{
    // Any other word, and a missing attribute, counts as not horizontal, which leaves vertical as
    // the default for the callers.
    return AttributeEquals(attributes, name, "horizontal");
}

// "loop": a button with an id publishes its loop flag when the skin refers
// to "<id>.loop".
template <class Button>
bool PublishButtonLoop(CWidgetPropertyPublisher& publisher, Button& button)
{
    // An unwanted property is a success, so the caller's result is unaffected.
    const std::string name = publisher.WantedName("", "loop");
    if (name.empty())
        return true;
    // The present loop flag goes into the description, so both button methods call SetLoop before
    // publishing. The wrapper then works on the button itself through IsLoop and SetLoop, which is
    // what both button types must provide.
    return publisher.Add(name,
                         DataModel::CreateCaptureValueWrapper<Button, DataModel::Objects::IConstParamInfo,
                                                              DataModel::Objects::CParamInfo>(
                             &button, WidgetProperties::Switch("Loop", button.IsLoop(), "false;true"),
                             &Button::IsLoop, &Button::SetLoop, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// Every state image of a catalog-like target, each from `base` (one or two
// parts) followed by the state's suffix.
template <class Target, size_t N>
void LoadStateImages(CSkinUIElementsHandler& handler, Target& target, const IConstNamedAttributes& attributes,
                     std::span<const char* const> base, const std::array<SControlStateImage, N>& states)
{
    for (const SControlStateImage& state : states)
    {
        // Three places fit the longest case, a two-part base and a suffix: "image", "_selected"
        // and "_hover". A base of three parts would leave no room for the suffix, so the array has
        // to grow with it.
        std::array<const char*, 3> parts{};
        size_t count = 0;
        for (const char* part : base)
            parts[count++] = part;
        // For the normal state the count stays at the length of the base, so the unused null
        // places do not reach the loader.
        if (state.suffix)
            parts[count++] = state.suffix;
        handler.LoadCatalogImage(target, attributes, std::span<const char* const>(parts.data(), count),
                                 state.entry);
    }
}

constexpr const char* kControlImage[] = {"image"};
// The selected images need two parts, and the state's suffix still comes last, as in
// "image_selected_disabled".
constexpr const char* kControlSelectedImage[] = {"image", "_selected"};
constexpr const char* kControlThumbImage[] = {"thumb_image"};

} // namespace

// The widget's own size is used and neither dimension is flagged as absent. The callers must
// therefore load the images and settle the size first; a size changed afterwards would not be seen
// here.
bool CSkinUIElementsHandler::AttachImageControl(GUI::ILightWidget* widget,
                                                const IConstNamedAttributes& attributes, bool mouseSensitive)
{
    return AttachLightWidget(widget, attributes, mouseSensitive, widget->GetSize(), false, false, true, true);
}

// There are no images to take a size from, so it comes from the attributes. A missing dimension
// gives 0 and sets its flag. Another negative number also gives 0 but counts as given: for a width
// of -5 the flag is false.
bool CSkinUIElementsHandler::AttachInvisibleControl(GUI::ILightWidget* widget,
                                                    const IConstNamedAttributes& attributes)
{
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    const Core::C2DSize size(width < 0 ? 0 : width, height < 0 ? 0 : height);
    return AttachLightWidget(widget, attributes, true, size, width == -1, height == -1, true, true);
}

bool CSkinUIElementsHandler::OnImageParamToggleSwitch(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    // The controller needs a parameter from the start, so it is built on the model's not-found
    // parameter, and BindParam then deals with the id the element gives.
    auto* widget = new CGUIImageParamToggleSwitch(*GetTargetModel().GetNotFoundParam());
    bool result = SetupParamControl(widget->GetController(), attributes, "");
    BindParam(widget->GetController(), attributes, "");
    // The images are loaded before AttachImageControl asks the widget for its size.
    result = LoadPushableStateImages(widget->GetSwitchGraphics(), attributes) && result;
    result = PublishPushedState(widget->GetPushableState(), attributes) && result;
    return AttachImageControl(widget, attributes, true) && result;
}

bool CSkinUIElementsHandler::OnInvisibleParamToggleSwitch(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIInvisibleParamToggleSwitch(*GetTargetModel().GetNotFoundParam());
    bool result = SetupParamControl(widget->GetController(), attributes, "");
    BindParam(widget->GetController(), attributes, "");
    // The pushed state is published for the invisible switch too, so a skin can still react to it
    // although the switch draws nothing.
    result = PublishPushedState(widget->GetPushableState(), attributes) && result;
    return AttachInvisibleControl(widget, attributes) && result;
}

bool CSkinUIElementsHandler::OnImageParamButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIImageParamButton(*GetTargetModel().GetNotFoundParam());
    BindParam(widget->GetController(), attributes, "");
    CParamKnobGraphics& graphics = widget->GetButtonGraphics();
    // The number of images and their direction are settled before the strip is loaded and
    // measured, because both decide how it is divided. Two images are assumed when no count is
    // given.
    graphics.SetImagesCount(GetIntAttribute(attributes, "images_count", 2));
    if (IsHorizontalWord(attributes, "image_orientation"))
        graphics.SetVertical(false);
    // Looping is on unless the attribute says "false", so a missing attribute loops.
    widget->SetLoop(!AttributeEquals(attributes, "loop", "false"));
    widget->GetUserControl().SetResetModifierKey(ReadResetModifierKey(attributes));
    bool result = SetupParamControl(widget->GetController(), attributes, "");
    LoadStateImages(*this, graphics, attributes, kControlImage, kStripStates);
    // The size is fitted once the images are in, and AttachImageControl below relies on it.
    graphics.FitSizeToImages();
    const char* id = attributes.GetValue("id");
    // Both properties are named after the element's id, so without one there is nothing to publish
    // and the steps are skipped. An empty id is treated like a missing one.
    if (id && *id)
    {
        result = PublishPushedState(widget->GetPushableState(), attributes) && result;
        CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(), id);
        result = PublishButtonLoop(publisher, *widget) && result;
    }
    return AttachImageControl(widget, attributes, true) && result;
}

bool CSkinUIElementsHandler::OnInvisibleParamButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIInvisibleParamButton(*GetTargetModel().GetNotFoundParam());
    BindParam(widget->GetController(), attributes, "");
    // The flag is set before PublishButtonLoop, which copies its current value into the published
    // description.
    widget->SetLoop(!AttributeEquals(attributes, "loop", "false"));
    bool result = SetupParamControl(widget->GetController(), attributes, "");
    const char* id = attributes.GetValue("id");
    if (id && *id)
    {
        result = PublishPushedState(widget->GetPushableState(), attributes) && result;
        CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(), id);
        result = PublishButtonLoop(publisher, *widget) && result;
    }
    // The size comes from width and height here, where the image button takes it from its strip.
    return AttachInvisibleControl(widget, attributes) && result;
}

bool CSkinUIElementsHandler::OnImageParamSlider(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CSkinLinearParamSlider(*GetTargetModel().GetNotFoundParam());
    DataModel::Controls::CParamControl& control = widget->GetController();
    BindParam(control, attributes, "");
    // When the attribute is absent, -1 is passed on, so the control is told that no count was
    // given instead of keeping an earlier one.
    control.SetPositionsCount(GetIntAttribute(attributes, "positions_count", -1));
    widget->SetHorizontal(IsHorizontalWord(attributes, "orientation"));
    widget->GetMouseControl().SetResetModifierKey(ReadResetModifierKey(attributes));
    bool result = SetupParamControl(control, attributes, "");

    CSkinParamLinearSliderGraphics& graphics = widget->GetSliderGraphics();
    // The bar is a reference into the widget's graphics, so the margins and images set through it
    // need no copying back.
    CMultiBitmapLinearDrawer& bar = graphics.GetBar();
    bar.SetMarginBefore(GetIntAttribute(attributes, "margin_before", 0));
    bar.SetMarginAfter(GetIntAttribute(attributes, "margin_after", 0));
    // Horizontal and vertical centres are read separately, so one may be given while the other
    // stays at -1.
    graphics.GetBarCenter() = {GetIntAttribute(attributes, "h_center", -1),
                               GetIntAttribute(attributes, "v_center", -1)};
    graphics.GetThumbCenter() = {GetIntAttribute(attributes, "thumb_h_center", -1),
                                 GetIntAttribute(attributes, "thumb_v_center", -1)};
    // Three catalogs are filled from three base names: the bar, its selected part and the thumb.
    // With four states each, up to twelve image attributes are read. There is no pushed image in a
    // slider catalog.
    LoadStateImages(*this, bar.GetNormalCatalog(), attributes, kControlImage, kSliderStates);
    LoadStateImages(*this, bar.GetSelectedCatalog(), attributes, kControlSelectedImage, kSliderStates);
    LoadStateImages(*this, graphics.GetThumbCatalog(), attributes, kControlThumbImage, kSliderStates);
    // The order matters from here to SetSize: the bar is measured after its images are loaded, the
    // thumb is fitted next, and the size of the whole is then computed from the bar's size.
    bar.FitSizeToImages();
    graphics.GetThumb().FitSizeToImages();
    graphics.SetSize(graphics.ComputeSizeFromBar(bar.GetSize()));

    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    // A single given dimension replaces just its own side. If the graphics came out at 30 by 200,
    // width="50" alone gives 50 by 200. With neither given, the widget's size is not touched here.
    if (width != -1 || height != -1)
        widget->SetSize({width != -1 ? width : graphics.GetSize().width,
                         height != -1 ? height : graphics.GetSize().height});
    // Without the attribute the slider keeps the drag range it was built with.
    const int pixelRange = GetIntAttribute(attributes, "pixel_range", -1);
    if (pixelRange != -1)
        widget->SetPixelRange(pixelRange);
    result = PublishPushedState(widget->GetPushableState(), attributes) && result;
    // This reads the widget's size, so it must stay after the SetSize calls above.
    return AttachImageControl(widget, attributes, true) && result;
}

bool CSkinUIElementsHandler::OnImageParamKnob(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIImageParamKnob(*GetTargetModel().GetNotFoundParam());
    BindParam(widget->GetController(), attributes, "");
    CParamKnobGraphics& graphics = widget->GetKnobGraphics();
    // As for the button, the count and the direction of the strip come before loading and fitting,
    // and two images are the default.
    graphics.SetImagesCount(GetIntAttribute(attributes, "images_count", 2));
    bool result = SetupParamControl(widget->GetController(), attributes, "");
    const int pixelRange = GetIntAttribute(attributes, "pixel_range", -1);
    if (pixelRange != -1)
        widget->SetPixelRange(pixelRange);
    widget->GetMouseControl().SetResetModifierKey(ReadResetModifierKey(attributes));
    // The knob has two separate directions: "orientation" is the direction of the drag, and
    // "image_orientation" is how the images lie in the strip. One can be horizontal while the
    // other is not.
    widget->SetDragHorizontal(IsHorizontalWord(attributes, "orientation"));
    if (IsHorizontalWord(attributes, "image_orientation"))
        graphics.SetVertical(false);
    LoadStateImages(*this, graphics, attributes, kControlImage, kStripStates);
    // Fitting needs the loaded strip, and the attach call below takes the resulting size.
    graphics.FitSizeToImages();
    result = PublishPushedState(widget->GetPushableState(), attributes) && result;
    return AttachImageControl(widget, attributes, true) && result;
}

bool CSkinUIElementsHandler::OnImageParamMeter(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIImageParamMeter(*GetTargetModel().GetNotFoundParam());
    // A meter displays its parameter and does not edit it, so it has a viewer bound through
    // BindConstParam where the controls above have a controller. It also gets no reset key or
    // pushed state, and it is attached without mouse input.
    BindConstParam(widget->GetViewer(), attributes);
    CGUIImageParamMeterGraphics& graphics = widget->GetMeterGraphics();
    graphics.SetImagesCount(GetIntAttribute(attributes, "images_count", 2));
    if (IsHorizontalWord(attributes, "image_orientation"))
        graphics.SetVertical(false);
    const bool result = SetupMeterViewer(widget->GetViewer(), attributes);
    // The two meter states go to the same entries as in the strips, 1 for normal and 0 for
    // disabled.
    LoadStateImages(*this, graphics, attributes, kControlImage, kMeterStates);
    graphics.FitSizeToImages();
    return AttachImageControl(widget, attributes, false) && result;
}

// It combines the slider's parts, a bar with normal and selected images plus a thumb, with the
// read-only viewer of the image meter. A change to the way the slider computes its size probably
// has to be repeated here.
bool CSkinUIElementsHandler::OnImageParamLinearMeter(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIImageParamLinearMeter(*GetTargetModel().GetNotFoundParam());
    BindConstParam(widget->GetViewer(), attributes);
    CGUIImageParamLinearMeterGraphics& graphics = widget->GetMeterGraphics();
    CMultiBitmapLinearDrawer& bar = graphics.GetBar();
    // The direction is set on the bar itself, whereas the slider sets it on the widget. It is
    // settled before the images are loaded and the bar is measured.
    bar.SetHorizontal(IsHorizontalWord(attributes, "orientation"));
    const bool result = SetupMeterViewer(widget->GetViewer(), attributes);
    bar.SetMarginBefore(GetIntAttribute(attributes, "margin_before", 0));
    bar.SetMarginAfter(GetIntAttribute(attributes, "margin_after", 0));
    LoadStateImages(*this, bar.GetNormalCatalog(), attributes, kControlImage, kMeterStates);
    LoadStateImages(*this, bar.GetSelectedCatalog(), attributes, kControlSelectedImage, kMeterStates);
    LoadStateImages(*this, graphics.GetThumbCatalog(), attributes, kControlThumbImage, kMeterStates);
    // As in the slider, the bar and thumb are fitted first, because the total size is computed
    // from the bar's size.
    bar.FitSizeToImages();
    graphics.GetThumb().FitSizeToImages();
    graphics.SetSize(graphics.ComputeSizeFromBar(bar.GetSize()));
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    // A given width or height overrides its own side, and the other side keeps the size computed
    // from the images. This has to precede the attach call, which reads the widget's size.
    if (width != -1 || height != -1)
        widget->SetSize({width != -1 ? width : graphics.GetSize().width,
                         height != -1 ? height : graphics.GetSize().height});
    return AttachImageControl(widget, attributes, false) && result;
}

bool CSkinUIElementsHandler::OnImageParamMenuButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIImageParamDropDownList(*GetTargetModel().GetNotFoundParam());
    bool result = SetupParamControl(widget->GetParamController(), attributes, "");
    // The text format goes to the formatter inside the button's menu action. The call comes before
    // `&& result`, so the format is read even when the setup above has failed.
    result =
        m_reader.ReadParamTextFormat(widget->GetMenuAction().GetTextViewer().GetFormatter(), attributes) &&
        result;
    // The parameter is bound after the format has been read, so the formatter is already
    // configured when the controller gets its parameter.
    BindParam(widget->GetParamController(), attributes, "");
    result = LoadPushableStateImages(widget->GetButtonGraphics(), attributes) && result;
    result = PublishPushedState(widget->GetPushableState(), attributes) && result;
    // Attaching comes first in the expression, so a failed image or property does not keep the
    // button out of the skin; it just makes the method return false.
    return AttachImageControl(widget, attributes, true) && result;
}

bool CSkinUIElementsHandler::OnInvisibleParamMenuButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIInvisibleParamDropDownList(*GetTargetModel().GetNotFoundParam());
    bool result = SetupParamControl(widget->GetParamController(), attributes, "");
    // The format is still needed without a visible button, since it belongs to the menu action and
    // not to the button's graphics.
    result =
        m_reader.ReadParamTextFormat(widget->GetMenuAction().GetTextViewer().GetFormatter(), attributes) &&
        result;
    BindParam(widget->GetParamController(), attributes, "");
    result = PublishPushedState(widget->GetPushableState(), attributes) && result;
    // With no graphics to measure, the clickable area comes from the width and height attributes.
    return AttachInvisibleControl(widget, attributes) && result;
}

} // namespace Morvo::AppEngine
