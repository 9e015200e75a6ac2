/*
 * Routes input to a user control that runs the action, and mirrors the action's enabled state onto
 * the widget, once at construction and then on each change event.
 */
#include "controls/widgets/CGUIInvisibleActionButton.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIInvisibleActionButton::CGUIInvisibleActionButton(IConstAction& action)
    : m_controller(action), m_state(*this), m_userControl(*this, m_controller, m_state)
{
    CLightWidget::GetMouseTarget().SetHandler(&m_userControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_userControl.GetKeyboardPart());
    ConnectContentGraphics();
    SetAutoFocus(true);
    m_controller.GetEnabledChangedEvent().AddListener(m_enableListener);
    // The listener reports changes only, so an action that is already disabled has to be picked up
    // here.
    SetEnabled(m_controller.IsEnabled());
}

CGUIInvisibleActionButton::~CGUIInvisibleActionButton()
{
    DisconnectContentGraphics();
    m_controller.GetEnabledChangedEvent().RemoveListener(&m_enableListener);
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

} // namespace Morvo::DataModel::GUIWidgets
