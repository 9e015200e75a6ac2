// Static content: fonts, texts, text fields and edit boxes, images, image
// group boxes and tooltips.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/widgets/CGUIImageGroupBox.h"
#include "controls/widgets/CGUIStringEditableViewer.h"
#include "controls/widgets/CGUIStringViewer.h"
#include "controls/widgets/CGUISysParamTooltip.h"
#include "controls/widgets/CGUISysStringEditBox.h"
#include "controls/widgets/CGUISysStringTooltip.h"
#include "core/log/IMessageLog.h"
#include "graphics/2d/CTextDrawer.h"
#include "gui/controls/CTooltip.h"
#include "gui/lightwidgets/CBitmapLightWidget.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/skin/ISkinUI.h"
#include "gui/skin/PrivateFonts.h"
#include "gui/widgets/TOpenWidgetCommand.h"
#include "skin/model/ISkinModel.h"
#include "skin/parser/CSkinParser.h"

#include <memory>
#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::GUIWidgets::CGUIImageGroupBox;
using DataModel::GUIWidgets::CGUIStringEditableViewer;
using DataModel::GUIWidgets::CGUIStringViewer;
using DataModel::GUIWidgets::CGUISysParamTooltip;
using DataModel::GUIWidgets::CGUISysStringEditBox;
using DataModel::GUIWidgets::CGUISysStringTooltip;

namespace
{

// The word-break flag of a text format.
constexpr uint8_t kWordBreak = 2;

// The size a text element asks for: the given dimensions, the measured text
// in the others. The drawer sizes itself only in the dimensions not given.
// The drawer never wraps, so a width limit does not change the measure.
Core::C2DSize SizeTextDrawer(Graphics::CTextDrawer& drawer, const IConstNamedAttributes& attributes)
{
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    // With no width given there is nothing to wrap at, so word breaking is switched off before
    // measuring.
    if (width == -1)
    {
        Graphics::CTextFormat format = drawer.GetTextFormat();
        // The complement of 2 is computed as an int; the cast brings it back to 0xFD, which clears
        // that one flag and keeps the others.
        format.flags &= static_cast<uint8_t>(~kWordBreak);
        drawer.SetTextFormat(format);
    }
    drawer.SetAutoSize(width == -1, height == -1);
    // An open width is passed as 0. With width=120 and no height, the text is measured for 120 and
    // the result is {120, measured height}.
    const Core::C2DSize measured = drawer.ComputeTextSize(width == -1 ? 0 : width, nullptr);
    return {width == -1 ? measured.width : width, height == -1 ? measured.height : height};
}

bool IsBalloon(const IConstNamedAttributes& attributes)
{
    return AttributeEquals(attributes, "tip_style", "balloon");
}

// Indexed by piece number in OnImageGroupBox, so the order must match the pieces of the box
// graphics and there must be an entry for each index below kPiecesCount.
constexpr const char* kGroupBoxPieces[] = {"_top_left",    "_top",    "_top_right",
                                           "_left",        "_center", "_right",
                                           "_bottom_left", "_bottom", "_bottom_right"};

} // namespace

// Fails without a usable path, before any font is touched. Once there is a path, it is recorded in
// the skin data even if adding the font fails.
bool CSkinUIElementsHandler::OnLoadFont(const IConstNamedAttributes& attributes)
{
    const std::unique_ptr<char[]> path(
        m_parser.GetSkinFilePathAttribute(attributes, "file", nullptr, nullptr));
    if (!path)
    {
        // A refused path has its own Error already.
        if (!attributes.GetValue("file"))
            Log(Core::IMessageLog::kError, "Cannot load font. \"file\" attribute missing.");
        return false;
    }
    // The same path is unregistered before it is added, so loading a font again replaces its
    // registration instead of adding to it.
    RemovePrivateFont(path.get());
    const bool added = AddPrivateFont(path.get());
    // Recorded whatever the result, so an unload always unregisters it.
    m_skinData.AddPrivateFont(path.get());
    if (!added)
        Log(Core::IMessageLog::kError, (std::string("Could not load font ") + path.get()).c_str());
    return added;
}

// A non-empty string_id gives a viewer bound to a model string; otherwise the text is fixed from
// "value". Both paths meet at the drawer, which is formatted and measured the same way.
bool CSkinUIElementsHandler::OnText(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    GUI::ILightWidget* widget = nullptr;
    Graphics::CTextDrawer* drawer = nullptr;
    if (const char* id = attributes.GetValue("string_id"); id && *id)
    {
        // The not-found string is dereferenced at once, so the target model must provide one.
        auto* viewer = new CGUIStringViewer(*GetTargetModel().GetNotFoundString(), true);
        BindConstString(viewer->GetViewer(), attributes, nullptr);
        widget = viewer;
        drawer = &viewer->GetTextDrawer();
    }
    else
    {
        auto* text = new GUI::LightWidgets::CTextLightWidget(true);
        text->GetText().SetValue(attributes.GetValue("value"));
        widget = text;
        drawer = &text->GetTextDrawer();
    }
    SetupTextDrawer(*drawer, attributes);
    // Measuring comes last, since the result depends on both the text and the format set above.
    const Core::C2DSize size = SizeTextDrawer(*drawer, attributes);
    return AttachLightWidget(widget, attributes, false, size, false, false, true, true);
}

// Like OnText, but with an editable viewer that is mouse sensitive by default and whose controller
// is registered as a capture source.
bool CSkinUIElementsHandler::OnTextField(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* field = new CGUIStringEditableViewer(*GetTargetModel().GetNotFoundString(), true);
    BindString(field->GetController(), attributes, nullptr);
    SetupTextDrawer(field->GetTextDrawer(), attributes);
    const Core::C2DSize size = SizeTextDrawer(field->GetTextDrawer(), attributes);
    const bool result = AttachLightWidget(field, attributes, true, size, false, false, true, true);
    // The skin data gets the address of the field's controller, so the controller must stay valid
    // for as long as it is registered.
    m_skinData.AddCaptureSource(&field->GetController());
    return result;
}

// The string is bound before SetupEditBox, which supplies the result. No text is measured here,
// unlike in OnTextField.
bool CSkinUIElementsHandler::OnTextEditBox(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* box = new CGUISysStringEditBox(*GetTargetModel().GetNotFoundString());
    BindString(box->GetController(), attributes, nullptr);
    const bool result = SetupEditBox(box, attributes);
    m_skinData.AddCaptureSource(&box->GetController());
    return result;
}

bool CSkinUIElementsHandler::OnImage(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* widget = new GUI::LightWidgets::CBitmapLightWidget();
    Graphics::CImageGraphics& graphics = widget->GetImage();
    static constexpr const char* kImage[] = {"image"};
    std::unique_ptr<Graphics::ISharedBitmap> image;
    std::unique_ptr<Graphics::ISharedBitmap> mouseMask;
    const bool transparent = LoadImageWithMasks(attributes, kImage, image, mouseMask);
    // Without an image the widget is still attached, with nothing set in its graphics.
    if (image)
    {
        if (transparent)
            graphics.SetAlphaImage(*image, mouseMask.get(), 255);
        else
            graphics.SetNormalImage(*image, mouseMask.get());
    }
    const bool repeat = AttributeEquals(attributes, "repeat", "true");
    if (repeat)
        graphics.SetFillMode(Graphics::CImageGraphics::kRepeat);
    // Checked after "repeat", so stretch wins the fill mode when both are "true". The repeat flag
    // still counts below, where it lets open dimensions fill the container.
    if (AttributeEquals(attributes, "stretch", "true"))
        graphics.SetFillMode(Graphics::CImageGraphics::kStretch);
    // Has to precede GetImageSize, whose result stands in for the dimensions not given.
    graphics.FitSizeToImage();
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    const Core::C2DSize imageSize = graphics.GetImageSize();
    const Core::C2DSize size(width == -1 ? imageSize.width : width, height == -1 ? imageSize.height : height);
    // Only a repeated image fills, and only where no size is given. A 16x16 tile with repeat and
    // height=16 passes {16, 16} with the width filling: the cell prefers 16x16, then FillContainer
    // sets its relative width to 1.
    return AttachLightWidget(widget, attributes, false, size, width == -1 && repeat, height == -1 && repeat,
                             true, true);
}

bool CSkinUIElementsHandler::OnImageGroupBox(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* box = new CGUIImageGroupBox();
    for (int piece = 0; piece < DataModel::GUIWidgets::CImageGroupBoxGraphics::kPiecesCount; ++piece)
    {
        // Pairs the image name with the suffix of this piece: index 0 is "_top_left", 4 is
        // "_center" and 8 is "_bottom_right".
        const char* parts[] = {"image", kGroupBoxPieces[piece]};
        LoadCatalogImage(box->GetBoxGraphics(), attributes, parts, piece);
    }
    if (AttributeEquals(attributes, "stretch", "true"))
        box->GetBoxGraphics().SetFillMode(Graphics::CImageGraphics::kStretch);
    const int width = GetIntAttribute(attributes, "width", -1);
    const int height = GetIntAttribute(attributes, "height", -1);
    // Open dimensions ask for 0 and fill the container instead: width=200 alone gives {200, 0}
    // with only the height filling.
    const Core::C2DSize size(width < 0 ? 0 : width, height < 0 ? 0 : height);
    const bool result =
        AttachLightWidget(box, attributes, false, size, width == -1, height == -1, true, true);
    // The graphics are sized directly only when both dimensions are given; with either one open,
    // no size is set here.
    if (width != -1 && height != -1)
        box->GetBoxGraphics().SetSize(Core::C2DSize(width, height));
    return result;
}

// A tooltip gets no layout cell and is not pushed as a parent here, so the enclosing element
// remains current for what follows.
bool CSkinUIElementsHandler::OnTooltip(const IConstNamedAttributes& attributes)
{
    const int style = IsBalloon(attributes) ? 1 : 0;
    GUI::Widgets::CTooltipBase* tooltip = nullptr;
    // The mere presence of string_id selects the bound tooltip, while OnText also requires it to
    // be non-empty.
    if (attributes.GetValue("string_id"))
    {
        auto* bound = new CGUISysStringTooltip(*GetTargetModel().GetNotFoundString(), style == 1);
        BindConstString(bound->GetViewer(), attributes, nullptr);
        tooltip = bound;
    }
    else
    {
        auto* fixed = new GUI::Widgets::CTooltip(style);
        fixed->SetText(attributes.GetValue("text"));
        tooltip = fixed;
    }
    m_skinData.AddNativeWidget(tooltip);
    SetupTooltip(*tooltip, attributes);
    QueueTooltipOpen(tooltip);
    return true;
}

// The tooltip is registered and queued even if its text format cannot be read; the result only
// reports that failure.
bool CSkinUIElementsHandler::OnParamTooltip(const IConstNamedAttributes& attributes)
{
    auto* tooltip = new CGUISysParamTooltip(*GetTargetModel().GetNotFoundParam(), IsBalloon(attributes));
    BindConstParam(tooltip->GetViewer(), attributes);
    m_skinData.AddNativeWidget(tooltip);
    SetupTooltip(*tooltip, attributes);
    const bool result = m_reader.ReadParamTextFormat(tooltip->GetViewer().GetFormatter(), attributes);
    QueueTooltipOpen(tooltip);
    return result;
}

void CSkinUIElementsHandler::QueueTooltipOpen(GUI::IWidget* tooltip)
{
    // Leaves before a command is allocated, as there is no open list to take it.
    if (!IsQueuingOpens())
        return;
    // The tool is the enclosing element's widget, however it is hosted; a
    // tooltip is no child window, so it takes no place in the z-order.
    const SParent& parent = GetCurrentParent();
    // Stays null when there is no parent of any kind, and then nothing is queued.
    Core::ICommand* command = nullptr;
    if (parent.host)
        command = new GUI::TOpenWidgetCommand<GUI::ILightWidget>(tooltip, parent.host, nullptr);
    else if (parent.widget)
        command = new GUI::TOpenWidgetCommand<GUI::IWidget>(tooltip, parent.widget, nullptr);
    else if (parent.window)
        command = new GUI::TOpenWidgetCommand<GUI::IWindow>(tooltip, parent.window, nullptr);
    if (command)
        GetCurrentOpenList().Add(tooltip, command);
}

} // namespace Morvo::AppEngine
