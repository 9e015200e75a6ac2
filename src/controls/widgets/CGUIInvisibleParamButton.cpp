/*
 * Routes mouse and keys to a button user control over an empty graphics object, which gives the
 * area its size.
 */
#include "controls/widgets/CGUIInvisibleParamButton.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIInvisibleParamButton::CGUIInvisibleParamButton(ICaptureParam& param)
    : m_controller(param), m_state(*this), m_userControl(*this, m_controller, m_state)
{
    // Named through the base because the override here returns m_userControl, which would then
    // handle itself.
    CLightWidget::GetMouseTarget().SetHandler(&m_userControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_userControl.GetKeyboardPart());
    SetAutoFocus(true);
    ConnectContentGraphics();
}

CGUIInvisibleParamButton::~CGUIInvisibleParamButton()
{
    DisconnectContentGraphics();
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

} // namespace Morvo::DataModel::GUIWidgets
