#include "controls/widgets/CGUIImageParamKnob.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIImageParamKnob::CGUIImageParamKnob(ICaptureParam& param)
    : m_controller(param), m_state(*this), m_graphics(m_controller, m_state),
      m_mouseControl(nullptr, *this, m_state, m_controller), m_keyboardControl(nullptr, m_controller, *this)
{
    // The light widget routes its input through its own targets; the
    // controllers sit behind them and hand on to whatever is set on them.
    CLightWidget::GetMouseTarget().SetHandler(&m_mouseControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_keyboardControl);
    SetAutoFocus(true);
    m_graphics.SetImagesCount(2);
    ConnectContentGraphics();
}

CGUIImageParamKnob::~CGUIImageParamKnob()
{
    DisconnectContentGraphics();
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

void CGUIImageParamKnob::SetPixelRange(int pixels)
{
    m_mouseControl.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

} // namespace Morvo::DataModel::GUIWidgets
