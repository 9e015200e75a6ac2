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

class CPushableWidgetState;

// Turns the mouse into position changes of a parameter control: a drag
// (up or right increases; Shift divides by the fine factor and re-anchors
// when pressed or released), the wheel, a reset on a right click or a left
// click with the reset key, and the numeric popup on a double click. Each
// change is one gesture of the control. Every event then goes on to the
// handler. Widget, state and control are borrowed and must outlive it; it
// owns the popup it opened last. User-interface thread only.
class CParamKnobMouseControl : public GUI::CMouseTarget
{
public:
    CParamKnobMouseControl(GUI::IMouseTarget* handler, GUI::ILightWidget& widget, CPushableWidgetState& state,
                           Controls::IParamControl& control);
    ~CParamKnobMouseControl() override;
    CParamKnobMouseControl(const CParamKnobMouseControl&) = delete;
    CParamKnobMouseControl& operator=(const CParamKnobMouseControl&) = delete;

    // Pixels of travel for the whole range: 0 stops drags and continuous
    // wheel steps, a negative range reverses them.
    void SetPixelRange(int pixels) { m_pixelRange = pixels; }
    void SetDragHorizontal(bool horizontal) { m_horizontal = horizontal; }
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
    // 1, or 1 / fine factor in fine mode.
    double Scale() const;

    GUI::ILightWidget& m_widget;
    Controls::IParamControl& m_control;
    CPushableWidgetState& m_state;
    bool m_dragging = false;
    bool m_fineAtLastMove = false;
    int m_resetKey = 0;
    Core::C2DPoint m_dragAnchor;
    Core::C2DPoint m_lastPoint;
    double m_anchorPosition = 0.0;
    double m_pixelRange = 60.0;
    bool m_horizontal = false;
    std::unique_ptr<CGUISysParamFineEditDialog> m_popup;
};

} // namespace Morvo::DataModel::GUIWidgets
