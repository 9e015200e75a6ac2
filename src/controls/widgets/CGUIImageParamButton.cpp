/*
 * Wires one user control to the widget's mouse and keyboard input, and unhooks it before the
 * members are destroyed.
 */
#include "controls/widgets/CGUIImageParamButton.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIImageParamButton::CGUIImageParamButton(ICaptureParam& param)
    : m_controller(param), m_state(*this), m_graphics(m_controller, m_state),
      m_userControl(*this, m_controller, m_state)
{
    // The qualified calls bypass this class's overrides, which return the user control's own
    // targets, and reach the base widget's.
    CLightWidget::GetMouseTarget().SetHandler(&m_userControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_userControl.GetKeyboardPart());
    SetAutoFocus(true);
    ConnectContentGraphics();
}

CGUIImageParamButton::~CGUIImageParamButton()
{
    DisconnectContentGraphics();
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

} // namespace Morvo::DataModel::GUIWidgets
