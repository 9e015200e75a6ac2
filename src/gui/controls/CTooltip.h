#pragma once

#include "gui/events/CForwardingTargets.h"
#include "gui/widgets/CWidget.h"

#include "datamodel/binding/CCaptureText.h"
#include "graphics/draw/IBitmap.h"

#include "core/containers/THolder.h"
#include "core/events/TCommand.h"
#include "core/events/TIValue.h"

#include <memory>
#include <optional>

namespace Morvo::Graphics
{
class IFont;
}

namespace Morvo::GUI::Widgets
{

// A tooltip control whose one tool is the whole window of a native widget,
// or of a light widget's host (the light widget's own mouse then decides
// when the tip may show). The text follows a value it does not own.
class CTooltipBase : public CWidget, public CWidgetEventsTarget
{
public:
    // Style 1 makes balloon tips.
    CTooltipBase(Core::TIConstValue<const char*>* text, int style);
    ~CTooltipBase() override;

    using CWidget::Create;
    bool Create(IWidget* tool) override;
    bool CreateInWidget(ILightWidget* tool) override;
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    void OnDestroy(IEvent& event) override;

    // Stored, and sent to this and later controls.
    void SetFont(const Graphics::IFont& font);
    Graphics::IFont* GetFont();
    // Colours and delays act on an existing control only.
    void SetBackgroundColor(const Graphics::CRGBColor& color);
    void SetTextColor(const Graphics::CRGBColor& color);
    // The low 16 bits are sent; 0xFFFF asks for the control's default.
    void SetDelay(int ms);
    void SetShowTime(int ms);
    // Keeps the tip while a mouse button is down on the tool.
    void SetShowOnClick(bool showOnClick) { m_showOnClick = showOnClick; }
    void UpdateText();
    // The tool window's widget; null without a tool.
    IWidget* GetToolWidget();

private:
    bool CreateControl(IWidget& tool);
    void RelayEvent(IEvent& event);
    void RelayMouseMove();
    void Activate(bool active);
    void OnMouseOverChanged();
    void OnToolReleased();
    // Leaves the tool's event providers alone when they are gone.
    void ListenToTool(IWidgetBase& tool, Core::IEventProvider* released);
    void RemoveToolListeners();
    void DeleteToolCommands();

    using RelayCommand = Core::TArgCommand<CTooltipBase, IEvent&>;
    Core::TIArgCommand<IEvent&>* m_relayCommand = nullptr;
    Core::ICommand* m_mouseOverCommand = nullptr;
    ws::WindowId m_toolWindow = nullptr;
    Core::TIConstValue<const char*>* m_text;
    int m_style;
    bool m_showOnClick = false;
    std::unique_ptr<Graphics::IFont> m_font;
    bool m_fontSet = false;
    // Kept so that a tooltip set up before its control exists gets them
    // when the control is made.
    std::optional<Graphics::CRGBColor> m_backgroundColor;
    std::optional<Graphics::CRGBColor> m_textColor;
    std::optional<int> m_delay;
    std::optional<int> m_showTime;
    IWidgetBase* m_toolWidget = nullptr;
    ILightWidget* m_toolLightWidget = nullptr;
    Core::IEventProvider* m_toolReleasedEvent = nullptr;
    Core::TCommand<CTooltipBase> m_textListener{this, &CTooltipBase::UpdateText};
    Core::TCommand<CTooltipBase> m_toolReleasedListener{this, &CTooltipBase::OnToolReleased};
};

// A tooltip over a text of its own, empty at first.
class CTooltip : private Core::THolder<DataModel::CCaptureText>, public CTooltipBase
{
public:
    explicit CTooltip(int style = 0);
    void SetText(const char* text) { held.SetValue(text); }
};

} // namespace Morvo::GUI::Widgets
