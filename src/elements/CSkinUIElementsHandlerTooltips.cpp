// The attribute group of system tooltips.
#include "elements/CSkinUIElementsHandler.h"

#include "graphics/resources/CFontManager.h"
#include "gui/controls/CTooltip.h"
#include "gui/windows/CFrameWindow.h"

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// The toolkit's fixed tooltip colours.
constexpr SColor kTooltipBackground{255, 255, 225};
constexpr SColor kTooltipText{0, 0, 0};

Graphics::CRGBColor TooltipRGB(const SColor& color)
{
    return {color.r, color.g, color.b};
}

} // namespace

void CSkinUIElementsHandler::SetupTooltip(GUI::Widgets::CTooltipBase& tooltip,
                                          const IConstNamedAttributes& attributes)
{
    tooltip.SetBackgroundColor(
        TooltipRGB(GetColorAttribute(attributes, "background_color", kTooltipBackground)));
    tooltip.SetTextColor(TooltipRGB(GetColorAttribute(attributes, "text_color", kTooltipText)));
    // -1 sends 0xFFFF, the control's own default.
    tooltip.SetDelay(GetIntAttribute(attributes, "delay_ms", -1));
    tooltip.SetShowTime(GetIntAttribute(attributes, "show_time_ms", -1));
    tooltip.SetShowOnClick(AttributeEquals(attributes, "show_on_click", "true"));
    // The enclosing text style lends only its size mode.
    Graphics::CSharedFont font(GetTooltipFont());
    int sizeMode = GetCurrentFontSizeMode();
    ApplyFontAttributes(font.GetDescription(), sizeMode, attributes);
    tooltip.SetFont(font);
}

const Graphics::CSharedFont& CSkinUIElementsHandler::GetTooltipFont()
{
    if (!m_tooltipFont)
    {
        // What a tooltip control answers for its font, asked of one made
        // for the purpose and dropped at once.
        GUI::CFrameWindow window;
        window.SetVisible(false);
        window.CreateNativeWindow(nullptr);
        GUI::Widgets::CTooltip probe;
        const Graphics::IFont* font = probe.Create(window.GetContent()) ? probe.GetFont() : nullptr;
        m_tooltipFont = std::make_unique<Graphics::CSharedFont>(&Graphics::CFontManager::GetInstance(),
                                                                font ? font->GetDescription()
                                                                     : GetDefaultGUIFontDescription());
        probe.Destroy();
    }
    return *m_tooltipFont;
}

} // namespace Morvo::AppEngine
