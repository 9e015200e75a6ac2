#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CButtonUserControl.h"
#include "controls/widgets/CParamKnobGraphics.h"
#include "controls/widgets/CPushableWidgetState.h"

#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A push button that advances its parameter one position per click, drawn
// from a film strip whose frame follows the position, one strip per
// pushable state; by default it steps through exactly the strip's frames.
// It takes the focus when the mouse comes over it. User-interface thread
// only.
class CGUIImageParamButton : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CGUIImageParamButton(ICaptureParam& param);
    ~CGUIImageParamButton() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_userControl.GetKeyboardPart(); }
    GUI::CMouseTarget& GetMouseTarget() override { return m_userControl; }

    void SetLoop(bool loop) { m_userControl.SetLoop(loop); }
    bool IsLoop() const { return m_userControl.IsLoop(); }

    Controls::CParamControl& GetController() { return m_controller; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CParamKnobGraphics& GetButtonGraphics() { return m_graphics; }
    CButtonUserControl& GetUserControl() { return m_userControl; }

private:
    Controls::CParamControl m_controller;
    CPushableWidgetState m_state;
    CParamKnobGraphics m_graphics;
    CButtonUserControl m_userControl;
};

} // namespace Morvo::DataModel::GUIWidgets
