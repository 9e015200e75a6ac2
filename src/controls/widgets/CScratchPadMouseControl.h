#pragma once

#include "controls/widgets/CGUISysParamFineEditDialog.h"

#include "gui/events/CForwardingTargets.h"

#include "core/containers/C2DGeometry.h"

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

// The mouse side of a scratch area over three parameter controls: a left
// drag moves x and y relative to where it started (Shift divides by the
// fine factor without a jump), the wheel steps z, a right click or a left
// click with the reset key resets all three, and a double click opens the
// numeric popup on z. Each change is one gesture of the controls it moves.
// Every event then goes on to the handler. Widget and controls are
// borrowed and must outlive it; it owns the popup it opened last.
// User-interface thread only.
class CScratchPadMouseControl : public GUI::CMouseTarget
{
public:
    CScratchPadMouseControl(GUI::IMouseTarget* handler, GUI::ILightWidget& widget, Controls::IParamControl& x,
                            Controls::IParamControl& y, Controls::IParamControl& z);
    ~CScratchPadMouseControl() override;
    CScratchPadMouseControl(const CScratchPadMouseControl&) = delete;
    CScratchPadMouseControl& operator=(const CScratchPadMouseControl&) = delete;

    // Pixels (for z, wheel notches) spanning the whole range: 0 switches the
    // axis off, a negative range reverses it.
    void SetXPixelRange(int pixels) { m_xRange = pixels; }
    void SetYPixelRange(int pixels) { m_yRange = pixels; }
    void SetZPixelRange(int pixels) { m_zRange = pixels; }
    // Rounded to the nearest pixel, halves away from zero.
    int GetXPixelRange() const;
    int GetYPixelRange() const;
    int GetZPixelRange() const;
    void SetFineEditEnabled(bool enabled) { m_fineEdit = enabled; }
    bool IsFineEditEnabled() const { return m_fineEdit; }
    // 0 Alt (the default), 1 Shift, 2 Control.
    void SetResetModifierKey(int key) { m_resetKey = key; }
    // Null before the first double click.
    CGUISysParamFineEditDialog* GetPopup() const { return m_popup.get(); }

    void OnLeftButtonDown(GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(GUI::IMouseEvent& event) override;
    void OnRightButtonDown(GUI::IMouseEvent& event) override;
    void OnRightButtonUp(GUI::IMouseEvent& event) override;
    void OnMouseDrag(GUI::IMouseEvent& event) override;
    void OnMouseWheel(GUI::IMouseWheelEvent& event) override;

private:
    void SetDragFineMode(bool fine);

    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
    Controls::IParamControl& m_z;
    double m_xRange = 40.0;
    double m_yRange = 40.0;
    double m_zRange = 40.0;
    bool m_fineEdit = true;
    int m_resetKey = 0;
    bool m_dragging = false;
    bool m_fineAtLastMove = false;
    Core::C2DPoint m_anchor;
    Core::C2DPoint m_lastPoint;
    double m_startX = 0.0;
    double m_startY = 0.0;
    std::unique_ptr<CGUISysParamFineEditDialog> m_popup;
};

} // namespace Morvo::DataModel::GUIWidgets
