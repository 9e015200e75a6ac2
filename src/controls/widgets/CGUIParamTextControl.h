#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/controllers/CParamTextViewer.h"
#include "controls/widgets/CParamKnobKeyboardControl.h"
#include "controls/widgets/CParamKnobMouseControl.h"
#include "controls/widgets/CPushableWidgetState.h"
#include "controls/widgets/CTextControlGraphics.h"

#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A parameter's value as text that the user changes like a knob: drag,
// wheel, keys and the numeric popup. The text takes the colour of the
// widget's state. User-interface thread only.
class CGUIParamTextControl : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until controller and viewer are connected
    // elsewhere. An opaque control paints the window colour behind the text.
    CGUIParamTextControl(ICaptureParam& param, bool transparent);
    ~CGUIParamTextControl() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_keyboardControl; }
    GUI::CMouseTarget& GetMouseTarget() override { return m_mouseControl; }

    // Both controllers.
    void SetPixelRange(int pixels);
    // True measures horizontal travel, right increasing.
    void SetHorizontal(bool horizontal) { m_mouseControl.SetDragHorizontal(horizontal); }

    Controls::CParamControl& GetController() { return m_controller; }
    Controls::CParamTextViewer& GetViewer() { return m_viewer; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CTextControlGraphics& GetTextGraphics() { return m_graphics; }
    CParamKnobMouseControl& GetMouseControl() { return m_mouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

private:
    Controls::CParamControl m_controller;
    Controls::CParamTextViewer m_viewer;
    CPushableWidgetState m_state;
    CTextControlGraphics m_graphics;
    CParamKnobMouseControl m_mouseControl;
    CParamKnobKeyboardControl m_keyboardControl;
};

} // namespace Morvo::DataModel::GUIWidgets
