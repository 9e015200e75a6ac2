#pragma once

#include "controls/controllers/CActionControl.h"
#include "controls/widgets/CActionButtonUserControl.h"
#include "controls/widgets/CPushableImageWidgetGraphics.h"
#include "controls/widgets/CPushableWidgetState.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// A push button that runs an action of the model, one image per pushable
// state; enabled exactly while its action is. It takes the focus when the
// mouse comes over it. The action is borrowed as by the action control.
// User-interface thread only.
class CGUIImageActionButton : public GUI::CLightWidget
{
public:
    explicit CGUIImageActionButton(IConstAction& action);
    ~CGUIImageActionButton() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_userControl.GetKeyboardPart(); }
    GUI::CMouseTarget& GetMouseTarget() override { return m_userControl; }

    Controls::CActionControl& GetController() { return m_controller; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CPushableImageWidgetGraphics& GetButtonGraphics() { return m_graphics; }
    CActionButtonUserControl& GetUserControl() { return m_userControl; }

private:
    void OnActionEnabledChanged() { SetEnabled(m_controller.IsEnabled()); }

    Controls::CActionControl m_controller;
    CPushableWidgetState m_state;
    CPushableImageWidgetGraphics m_graphics;
    CActionButtonUserControl m_userControl;
    Core::TCommand<CGUIImageActionButton> m_enableListener{this,
                                                           &CGUIImageActionButton::OnActionEnabledChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
