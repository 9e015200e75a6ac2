#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CParamKnobGraphics.h"
#include "controls/widgets/CParamKnobKeyboardControl.h"
#include "controls/widgets/CParamKnobMouseControl.h"
#include "controls/widgets/CPushableWidgetState.h"

#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A rotary control drawn from a film strip, one frame per position, that
// changes its parameter by drag, wheel, keys and the numeric popup. It
// takes the focus when the mouse comes over it. The element handler
// connects the controller to the skin's parameter and loads the strips.
// User-interface thread only.
class CGUIImageParamKnob : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CGUIImageParamKnob(ICaptureParam& param);
    ~CGUIImageParamKnob() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_keyboardControl; }
    GUI::CMouseTarget& GetMouseTarget() override { return m_mouseControl; }

    // Both controllers.
    void SetPixelRange(int pixels);
    void SetDragHorizontal(bool horizontal) { m_mouseControl.SetDragHorizontal(horizontal); }

    Controls::CParamControl& GetController() { return m_controller; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CParamKnobGraphics& GetKnobGraphics() { return m_graphics; }
    CParamKnobMouseControl& GetMouseControl() { return m_mouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

private:
    Controls::CParamControl m_controller;
    CPushableWidgetState m_state;
    CParamKnobGraphics m_graphics;
    CParamKnobMouseControl m_mouseControl;
    CParamKnobKeyboardControl m_keyboardControl;
};

} // namespace Morvo::DataModel::GUIWidgets
