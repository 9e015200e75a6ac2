#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CPushableWidgetState.h"
#include "controls/widgets/CToggleSwitchUserControl.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/C2DEmptyGraphics.h"

namespace Morvo::DataModel::GUIWidgets
{

// An invisible momentary switch of two positions: its parameter sits at 1
// while held and at 0 otherwise. It draws nothing and takes every click
// inside its size. User-interface thread only.
class CGUIInvisibleParamToggleSwitch : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CGUIInvisibleParamToggleSwitch(ICaptureParam& param);
    ~CGUIInvisibleParamToggleSwitch() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_area; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_userControl.GetKeyboardPart(); }
    GUI::CMouseTarget& GetMouseTarget() override { return m_userControl; }

    Controls::CParamControl& GetController() { return m_controller; }
    CPushableWidgetState& GetPushableState() { return m_state; }

private:
    Controls::CParamControl m_controller;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_area{true, true};
    CToggleSwitchUserControl m_userControl;
};

} // namespace Morvo::DataModel::GUIWidgets
