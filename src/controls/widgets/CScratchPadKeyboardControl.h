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

// The keyboard side of a scratch area over three parameter controls: the
// arrows step x and y, the page keys step y five times as far, "+" and "-"
// step z towards the larger and smaller value, "d" resets all three and
// "e" opens the numeric popup on z at the widget's centre. A step's gesture
// lasts until the key is released. Every event then goes on to the handler.
// Widget and controls are borrowed and must outlive it; it owns the popup
// it opened last. User-interface thread only.
class CScratchPadKeyboardControl : public GUI::CKeyboardTarget
{
public:
    CScratchPadKeyboardControl(GUI::IKeyboardTarget* handler, GUI::ILightWidget& widget,
                               Controls::IParamControl& x, Controls::IParamControl& y,
                               Controls::IParamControl& z);
    ~CScratchPadKeyboardControl() override;
    CScratchPadKeyboardControl(const CScratchPadKeyboardControl&) = delete;
    CScratchPadKeyboardControl& operator=(const CScratchPadKeyboardControl&) = delete;

    // Steps spanning the whole range of a continuous mapping: 0 stops the
    // steps, a negative range reverses them.
    void SetXPixelRange(int pixels) { m_xRange = pixels; }
    void SetYPixelRange(int pixels) { m_yRange = pixels; }
    void SetZPixelRange(int pixels) { m_zRange = pixels; }
    void SetFineEditEnabled(bool enabled) { m_fineEdit = enabled; }
    // Null before the first "e".
    CGUISysParamFineEditDialog* GetPopup() const { return m_popup.get(); }

    void OnKeyDown(GUI::IKeyEvent& event) override;
    void OnKeyUp(GUI::IKeyEvent& event) override;
    bool WantsKey(GUI::IKeyEvent& event) override;

private:
    // Opens no gesture for a step of 0.
    void Step(Controls::IParamControl& control, double range, int steps, bool page);
    void SetFineMode(bool fine);
    void OpenPopup();

    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
    Controls::IParamControl& m_z;
    double m_xRange = 40.0;
    double m_yRange = 40.0;
    double m_zRange = 40.0;
    bool m_fineEdit = true;
    bool m_stepping = false;
    std::unique_ptr<CGUISysParamFineEditDialog> m_popup;
};

} // namespace Morvo::DataModel::GUIWidgets
