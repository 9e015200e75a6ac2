/*
 * Keeps a native check box and a parameter in step: position changes come in through
 * InvalidateAll, and clicks go out through the controller.
 */
#include "controls/widgets/CGUISysParamCheckBox.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUISysParamCheckBox::CGUISysParamCheckBox(ICaptureParam& param) : m_controller(param)
{
    m_controller.GetPositionChangedEvent()->AddListener(m_positionListener);
}

CGUISysParamCheckBox::~CGUISysParamCheckBox()
{
    m_controller.GetPositionChangedEvent()->RemoveListener(&m_positionListener);
}

void CGUISysParamCheckBox::InvalidateAll()
{
    // Without a native window there is no check state to correct; the base call below runs either
    // way.
    if (GetHandle())
    {
        // Position 0.5 itself shows as off.
        const bool checked = m_controller.GetPosition() > 0.5;
        // Setting the same state would still repaint the native box.
        if (IsChecked() != checked)
            SetChecked(checked);
    }
    CCheckBoxBase::InvalidateAll();
}

void CGUISysParamCheckBox::CGUISysParamCheckBoxEventsHandler::OnClicked()
{
    Controls::CParamControl& control = m_owner.m_controller;
    control.BeginCapture();
    control.SetPosition(control.GetPosition());
    control.SetPosition(m_owner.IsChecked() ? 1.0 : 0.0);
    control.EndCapture();
}

} // namespace Morvo::DataModel::GUIWidgets
