#pragma once

#include "controls/controllers/CActionControl.h"
#include "controls/widgets/CActionButtonUserControl.h"
#include "controls/widgets/CPushableWidgetState.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/C2DEmptyGraphics.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// An invisible area that runs an action like the image action button and
// is enabled exactly while its action is. It draws nothing and takes every
// click inside its size. The action is borrowed as by the action control.
// User-interface thread only.
class CGUIInvisibleActionButton : public GUI::CLightWidget
{
public:
    explicit CGUIInvisibleActionButton(IConstAction& action);
    ~CGUIInvisibleActionButton() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_area; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_userControl.GetKeyboardPart(); }
    GUI::CMouseTarget& GetMouseTarget() override { return m_userControl; }

    Controls::CActionControl& GetController() { return m_controller; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CActionButtonUserControl& GetUserControl() { return m_userControl; }

private:
    void OnActionEnabledChanged() { SetEnabled(m_controller.IsEnabled()); }

    Controls::CActionControl m_controller;
    CPushableWidgetState m_state;
    Graphics::C2DEmptyGraphics m_area{true, true};
    CActionButtonUserControl m_userControl;
    Core::TCommand<CGUIInvisibleActionButton> m_enableListener{
        this, &CGUIInvisibleActionButton::OnActionEnabledChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
