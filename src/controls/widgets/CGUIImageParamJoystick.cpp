/*
 * Binds three parameter controllers to one mouse and one keyboard control, and keeps both
 * controls' pixel ranges in step with the handle graphics. Changes of size or margins arrive
 * through m_rangeListener.
 */
#include "controls/widgets/CGUIImageParamJoystick.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIImageParamJoystick::CGUIImageParamJoystick(ICaptureParam& x, ICaptureParam& y, ICaptureParam& z)
    : m_x(x), m_y(y), m_z(z), m_state(*this), m_graphics(m_state, m_x, m_y),
      m_mouseControl(nullptr, *this, m_x, m_y, m_z), m_keyboardControl(nullptr, *this, m_x, m_y, m_z)
{
    // The base must be named: this class's override returns m_mouseControl, which would become its
    // own handler.
    CLightWidget::GetMouseTarget().SetHandler(&m_mouseControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_keyboardControl);
    ConnectContentGraphics();
    m_graphics.GetSizeChangedEvent()->AddListener(m_rangeListener);
    m_graphics.GetMarginsChangedEvent()->AddListener(m_rangeListener);
    SetAutoFocus(true);
}

CGUIImageParamJoystick::~CGUIImageParamJoystick()
{
    DisconnectContentGraphics();
    // m_rangeListener is destroyed before m_graphics, so it has to leave both events here.
    m_graphics.GetSizeChangedEvent()->RemoveListener(&m_rangeListener);
    m_graphics.GetMarginsChangedEvent()->RemoveListener(&m_rangeListener);
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

void CGUIImageParamJoystick::SetFineEditEnabled(bool enabled)
{
    m_mouseControl.SetFineEditEnabled(enabled);
    m_keyboardControl.SetFineEditEnabled(enabled);
}

void CGUIImageParamJoystick::UpdatePixelRanges()
{
    // The handle's travel, so that a drag moves it with the pointer.
    const Core::C2DSize size = m_graphics.GetSize();
    // A margin lies on either side: width 100 with margin 10 leaves 80 pixels of travel.
    const int xRange = size.width - 2 * m_graphics.GetHorizontalMargin();
    const int yRange = size.height - 2 * m_graphics.GetVerticalMargin();
    m_mouseControl.SetXPixelRange(xRange);
    m_keyboardControl.SetXPixelRange(xRange);
    m_mouseControl.SetYPixelRange(yRange);
    m_keyboardControl.SetYPixelRange(yRange);
}

} // namespace Morvo::DataModel::GUIWidgets
