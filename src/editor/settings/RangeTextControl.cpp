/*
 * Builds a draggable range field in one pass: font and format go to its drawer first, then the
 * height is measured, and last come the drag distance and the cursor.
 */
#include "editor/settings/RangeTextControl.h"

#include "controls/widgets/CGUIParamTextControl.h"
#include "graphics/2d/CTextDrawer.h"
#include "graphics/draw/CTextFormat.h"
#include "gui/widgets/CCursor.h"
#include "gui/widgets/SystemFunctions.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

namespace
{
constexpr int kRangeTextWidth = 70;
constexpr int kRangeDragPixels = 100;
constexpr int kVerticalResizeCursor = 7;
} // namespace

DataModel::GUIWidgets::CGUIParamTextControl*
CreateRangeTextControl(DataModel::ICaptureParam& param, const char* unit, const Graphics::IFont& font)
{
    auto* text = new DataModel::GUIWidgets::CGUIParamTextControl(param, false);
    DataModel::Objects::CParamDataToText& formatter = text->GetViewer().GetFormatter();
    // A null or empty unit drops the placeholder together with its space, so no blank trails the
    // value.
    formatter.SetContent(unit && *unit ? "{text_value} {unit}" : "{text_value}");
    formatter.SetValueSuffix(true);
    Graphics::CTextDrawer& drawer = text->GetTextGraphics().GetTextDrawer();
    drawer.SetFont(font);
    Graphics::CTextFormat format;
    format.flags = 0x01; // multi-line, no word break
    format.verticalAlignment = 1;
    format.horizontalAlignment = 2;
    format.rotation = 0;
    drawer.SetTextFormat(format);
    // The height follows from the font and format, so both must be set before measuring; the width
    // stays fixed at 70 whatever the text.
    const Core::C2DSize measured = drawer.ComputeTextSize(kRangeTextWidth, nullptr);
    text->SetSize(Core::C2DSize(kRangeTextWidth, measured.height));
    drawer.SetAutoSize(false, true);
    text->SetPixelRange(kRangeDragPixels);
    const std::unique_ptr<GUI::CCursor> cursor(GUI::CreateSystemCursor(kVerticalResizeCursor));
    text->SetCursor(cursor.get());
    return text;
}

} // namespace Morvo::Audio::Plugin
