/*
 * Joins three parameter controllers to one mouse and one keyboard controller and hangs both behind
 * the light widget's own input targets. Each range or fine-edit setter passes its value to both
 * controllers, so a drag and an arrow key work from the same range. The destructor takes back the
 * hook-up made in the constructor.
 */
#include "controls/widgets/CParamScratchPad.h"

namespace Morvo::DataModel::GUIWidgets
{

CParamScratchPad::CParamScratchPad(ICaptureParam& x, ICaptureParam& y, ICaptureParam& z)
    : m_x(x), m_y(y), m_z(z), m_mouseControl(nullptr, *this, m_x, m_y, m_z),
      m_keyboardControl(nullptr, *this, m_x, m_y, m_z)
{
    // The light widget routes its input through its own targets; the
    // controllers sit behind them.
    CLightWidget::GetMouseTarget().SetHandler(&m_mouseControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_keyboardControl);
    SetAutoFocus(true);
}

CParamScratchPad::~CParamScratchPad()
{
    // The base part outlives the two member controllers, so its targets must let go of them first.
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

void CParamScratchPad::SetXPixelRange(int pixels)
{
    m_mouseControl.SetXPixelRange(pixels);
    m_keyboardControl.SetXPixelRange(pixels);
}

void CParamScratchPad::SetYPixelRange(int pixels)
{
    m_mouseControl.SetYPixelRange(pixels);
    m_keyboardControl.SetYPixelRange(pixels);
}

void CParamScratchPad::SetZPixelRange(int pixels)
{
    m_mouseControl.SetZPixelRange(pixels);
    m_keyboardControl.SetZPixelRange(pixels);
}

void CParamScratchPad::SetFineEditEnabled(bool enabled)
{
    m_mouseControl.SetFineEditEnabled(enabled);
    m_keyboardControl.SetFineEditEnabled(enabled);
}

} // namespace Morvo::DataModel::GUIWidgets
