#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CPushableImageWidgetGraphics.h"
#include "controls/widgets/CPushableWidgetState.h"
#include "controls/widgets/CToggleSwitchUserControl.h"

#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A momentary switch of two positions: its parameter sits at 1 while the
// switch is held and at 0 otherwise; one image per pushable state. It
// takes the focus when the mouse comes over it. User-interface thread
// only.
class CGUIImageParamToggleSwitch : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CGUIImageParamToggleSwitch(ICaptureParam& param);
    ~CGUIImageParamToggleSwitch() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_userControl.GetKeyboardPart(); }
    GUI::CMouseTarget& GetMouseTarget() override { return m_userControl; }

    Controls::CParamControl& GetController() { return m_controller; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CPushableImageWidgetGraphics& GetSwitchGraphics() { return m_graphics; }
    CToggleSwitchUserControl& GetUserControl() { return m_userControl; }

private:
    Controls::CParamControl m_controller;
    CPushableWidgetState m_state;
    CPushableImageWidgetGraphics m_graphics;
    CToggleSwitchUserControl m_userControl;
};

} // namespace Morvo::DataModel::GUIWidgets
