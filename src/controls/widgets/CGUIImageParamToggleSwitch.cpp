/*
 * Routes mouse and keys to one user control, which works on the parameter controller and the
 * pushable state. The graphics see only the state, not the parameter.
 */
#include "controls/widgets/CGUIImageParamToggleSwitch.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIImageParamToggleSwitch::CGUIImageParamToggleSwitch(ICaptureParam& param)
    : m_controller(param), m_state(*this), m_graphics(m_state), m_userControl(*this, m_controller, m_state)
{
    CLightWidget::GetMouseTarget().SetHandler(&m_userControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_userControl.GetKeyboardPart());
    SetAutoFocus(true);
    m_controller.SetPositionsCount(2);
    ConnectContentGraphics();
}

CGUIImageParamToggleSwitch::~CGUIImageParamToggleSwitch()
{
    DisconnectContentGraphics();
    // The user control dies before the light widget base, whose targets must not keep pointing at
    // it.
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

} // namespace Morvo::DataModel::GUIWidgets
