#pragma once

#include "controls/widgets/CGUISysParamFineEditDialog.h"

#include "gui/events/CForwardingTargets.h"

#include <memory>

namespace Morvo::GUI
{
class ILightWidget;
}

namespace Morvo::DataModel::Controls
{
class IParamControl;
}

namespace Morvo::DataModel::GUIWidgets
{

// Turns keys into position changes of a parameter control: the arrows step
// by one visible position (or one pixel's worth of the range when the
// mapping is continuous), the page keys five times as far, "+" and "-"
// step towards the larger and smaller value, "d" resets and "e" opens the
// numeric popup at the widget. A step's gesture lasts until the key is
// released. Every event then goes on to the handler. Control and widget are
// borrowed and must outlive it; it owns the popup it opened last.
// User-interface thread only.
class CParamKnobKeyboardControl : public GUI::CKeyboardTarget
{
public:
    CParamKnobKeyboardControl(GUI::IKeyboardTarget* handler, Controls::IParamControl& control,
                              GUI::ILightWidget& widget);
    ~CParamKnobKeyboardControl() override;
    CParamKnobKeyboardControl(const CParamKnobKeyboardControl&) = delete;
    CParamKnobKeyboardControl& operator=(const CParamKnobKeyboardControl&) = delete;

    // Used by continuous mappings only: 0 stops the steps, a negative range
    // reverses them.
    void SetPixelRange(int pixels) { m_pixelRange = pixels; }
    // Null before the first "e".
    CGUISysParamFineEditDialog* GetPopup() const { return m_popup.get(); }

    void OnKeyDown(GUI::IKeyEvent& event) override;
    void OnKeyUp(GUI::IKeyEvent& event) override;
    bool WantsKey(GUI::IKeyEvent& event) override;

private:
    // Opens no gesture for a step of 0.
    void Step(int steps, bool page);
    double StepSize() const;
    void OpenPopup();

    Controls::IParamControl& m_control;
    double m_pixelRange = 60.0;
    std::unique_ptr<CGUISysParamFineEditDialog> m_popup;
    GUI::ILightWidget& m_widget;
    bool m_stepping = false;
};

} // namespace Morvo::DataModel::GUIWidgets
