/*
 * Lets one user control drive the parameter controller and the pushable state from mouse and keys,
 * with an empty graphics object as its area.
 */
#include "controls/widgets/CGUIInvisibleParamToggleSwitch.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIInvisibleParamToggleSwitch::CGUIInvisibleParamToggleSwitch(ICaptureParam& param)
    : m_controller(param), m_state(*this), m_userControl(*this, m_controller, m_state)
{
    CLightWidget::GetMouseTarget().SetHandler(&m_userControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_userControl.GetKeyboardPart());
    SetAutoFocus(true);
    m_controller.SetPositionsCount(2);
    ConnectContentGraphics();
}

CGUIInvisibleParamToggleSwitch::~CGUIInvisibleParamToggleSwitch()
{
    DisconnectContentGraphics();
    // Both handlers belong to m_userControl, which is destroyed before the base that holds the
    // targets.
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

} // namespace Morvo::DataModel::GUIWidgets
