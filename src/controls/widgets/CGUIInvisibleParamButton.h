#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CButtonUserControl.h"
#include "controls/widgets/CPushableWidgetState.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/C2DEmptyGraphics.h"

namespace Morvo::DataModel::GUIWidgets
{

// An invisible area that behaves like the image parameter button: each
// click steps the parameter; a click with Alt resets it. It draws nothing
// and takes every click inside its size. User-interface thread only.
class CGUIInvisibleParamButton : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CGUIInvisibleParamButton(ICaptureParam& param);
    ~CGUIInvisibleParamButton() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_area; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_userControl.GetKeyboardPart(); }
    GUI::CMouseTarget& GetMouseTarget() override { return m_userControl; }

    void SetLoop(bool loop) { m_userControl.SetLoop(loop); }
    bool IsLoop() const { return m_userControl.IsLoop(); }

    Controls::CParamControl& GetController() { return m_controller; }
    CPushableWidgetState& GetPushableState() { return m_state; }

private:
    Controls::CParamControl m_controller;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_area{true, true};
    CButtonUserControl m_userControl;
};

} // namespace Morvo::DataModel::GUIWidgets
