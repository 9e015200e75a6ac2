// Parameter texts and the action buttons.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/widgets/CGUIImageActionButton.h"
#include "controls/widgets/CGUIInvisibleActionButton.h"
#include "controls/widgets/CGUIParamTextControl.h"
#include "controls/widgets/CGUIParamTextWidget.h"
#include "controls/widgets/CGUISysParamTextEditBox.h"
#include "elements/AttributeWords.h"
#include "graphics/2d/CTextDrawer.h"
#include "graphics/draw/CTextFormat.h"
#include "gui/skin/ISkinUI.h"
#include "skin/model/ISkinModel.h"

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::GUIWidgets::CGUIImageActionButton;
using DataModel::GUIWidgets::CGUIInvisibleActionButton;
using DataModel::GUIWidgets::CGUIParamTextControl;
using DataModel::GUIWidgets::CGUIParamTextWidget;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;

// Builds the elements that show a parameter's value as text, and the image and invisible action
// buttons. The handlers push the element's text style, create the widget on the model's not-found
// parameter or action, bind it from the attributes and then apply the remaining settings.
// ApplyTextSize settles the size of the light text widgets, measuring the text in each direction
// given as -1 or left out, so it has to run after SetupTextDrawer and before AttachLightWidget,
// which takes the size. A failed step makes the handler return false but does not skip the steps
// after it.
Core::C2DSize CSkinUIElementsHandler::ApplyTextSize(GUI::ILightWidget* widget, Graphics::CTextDrawer& drawer,
                                                    const IConstNamedAttributes& attributes)
{
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    if (width == -1)
    {
        // Without a width the text stays on its lines.
        Graphics::CTextFormat format = drawer.GetTextFormat();
        // Clears only the bit worth 2 and keeps the rest, so flags of 7 become 5.
        format.flags &= static_cast<uint8_t>(~2U);
        drawer.SetTextFormat(format);
    }
    // With a width of 120 and no height, the text is measured at 120 and the size becomes 120 by
    // the measured height. With neither, 0 is passed as the width and both numbers come from the
    // measurement.
    const Core::C2DSize measured = drawer.ComputeTextSize(width == -1 ? 0 : width, nullptr);
    const Core::C2DSize size(width == -1 ? measured.width : width, height == -1 ? measured.height : height);
    widget->SetSize(size);
    drawer.SetAutoSize(width == -1, height == -1);
    return size;
}

bool CSkinUIElementsHandler::OnParamText(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIParamTextWidget(*GetTargetModel().GetNotFoundParam());
    BindConstParam(widget->GetViewer(), attributes);
    SetupTextDrawer(widget->GetTextDrawer(), attributes);
    const bool result = m_reader.ReadParamTextFormat(widget->GetViewer().GetFormatter(), attributes);
    const Core::C2DSize size = ApplyTextSize(widget, widget->GetTextDrawer(), attributes);
    // The attach call stands before result in the && so that the widget is still attached when its
    // text format could not be read.
    return AttachLightWidget(widget, attributes, false, size, false, false,
                             attributes.GetValue("width") != nullptr, true) &&
           result;
}

bool CSkinUIElementsHandler::OnParamTextEditBox(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* box = new CGUISysParamTextEditBox(*GetTargetModel().GetNotFoundParam());
    BindParam(box->GetController(), attributes, "");
    bool result = m_reader.ReadParamTextFormat(box->GetController().GetFormatter(), attributes);
    // SetupEditBox comes first in the && for its side effects: with the operands swapped, a bad
    // text format would leave the box without its setup.
    result = SetupEditBox(box, attributes) && result;
    m_skinData.AddCaptureSource(&box->GetController());
    return result;
}

// The widget has a controller that changes the parameter and a viewer that shows it, and the two
// are bound separately. Text format goes to the viewer, while the control settings and the reset
// key go to the input side.
bool CSkinUIElementsHandler::OnParamTextControl(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIParamTextControl(*GetTargetModel().GetNotFoundParam(), true);
    BindParam(widget->GetController(), attributes, "");
    BindConstParam(widget->GetViewer(), attributes);
    DataModel::GUIWidgets::CTextControlGraphics& graphics = widget->GetTextGraphics();
    SetupTextDrawer(graphics.GetTextDrawer(), attributes);
    bool result = m_reader.ReadParamTextFormat(widget->GetViewer().GetFormatter(), attributes);
    widget->GetMouseControl().SetResetModifierKey(ReadResetModifierKey(attributes));

    const Core::C2DSize size = ApplyTextSize(widget, graphics.GetTextDrawer(), attributes);

    // Each state falls back to the one before it in this order.
    const SColor normal = GetCurrentTextColor();
    // Disabled and hover both fall back to normal, focus to hover and pushed to focus. With only
    // text_color_hover given, focus and pushed take the hover colour too, and disabled stays
    // normal. The reads must keep this order because each fallback is an earlier result.
    const SColor disabled = GetColorAttribute(attributes, "text_color_disabled", normal);
    const SColor hover = GetColorAttribute(attributes, "text_color_hover", normal);
    const SColor focus = GetColorAttribute(attributes, "text_color_focus", hover);
    const SColor pushed = GetColorAttribute(attributes, "text_color_pushed", focus);
    const auto rgb = [](const SColor& color)
    {
        return Graphics::CRGBColor{color.r, color.g, color.b};
    };
    graphics.SetStateTextColor(1, rgb(normal));
    graphics.SetStateTextColor(0, rgb(disabled));
    graphics.SetStateTextColor(3, rgb(hover));
    graphics.SetStateTextColor(2, rgb(focus));
    graphics.SetStateTextColor(4, rgb(pushed));

    const int pixelRange = GetIntAttribute(attributes, "pixel_range", -1);
    // -1 means no range was asked for, and the widget then keeps the one it was built with.
    if (pixelRange != -1)
        widget->SetPixelRange(pixelRange);
    widget->SetHorizontal(AttributeEquals(attributes, "orientation", "horizontal"));
    result = SetupParamControl(widget->GetController(), attributes, "") && result;
    return AttachLightWidget(widget, attributes, true, size, false, false,
                             attributes.GetValue("width") != nullptr, true) &&
           result;
}

// The images are loaded and the pushed state published before the control is attached. The
// controller becomes a capture source last, whatever the earlier steps returned.
bool CSkinUIElementsHandler::OnImageActionButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIImageActionButton(*GetTargetModel().GetNotFoundAction());
    BindAction(widget->GetController(), attributes);
    bool result = LoadPushableStateImages(widget->GetButtonGraphics(), attributes);
    result = PublishPushedState(widget->GetPushableState(), attributes) && result;
    widget->GetUserControl().SetExecuteOnMouseDown(
        AttributeEquals(attributes, "execute_on_mouse_down", "true"));
    result = AttachImageControl(widget, attributes, true) && result;
    m_skinData.AddCaptureSource(&widget->GetController());
    return result;
}

// Takes the same path as the image button but loads no images, so the result starts from
// publishing the pushed state.
bool CSkinUIElementsHandler::OnInvisibleActionButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new CGUIInvisibleActionButton(*GetTargetModel().GetNotFoundAction());
    BindAction(widget->GetController(), attributes);
    bool result = PublishPushedState(widget->GetPushableState(), attributes);
    widget->GetUserControl().SetExecuteOnMouseDown(
        AttributeEquals(attributes, "execute_on_mouse_down", "true"));
    result = AttachInvisibleControl(widget, attributes) && result;
    m_skinData.AddCaptureSource(&widget->GetController());
    return result;
}

} // namespace Morvo::AppEngine
