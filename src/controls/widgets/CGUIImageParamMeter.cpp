/*
 * Builds viewer, inactive state and graphics in that order, since the graphics borrow the other
 * two, and ignores the mouse.
 */
#include "controls/widgets/CGUIImageParamMeter.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIImageParamMeter::CGUIImageParamMeter(IConstCaptureParam& param)
    : m_viewer(param), m_inactiveState(*this), m_graphics(m_viewer, m_inactiveState)
{
    SetMouseSensitive(false);
    ConnectContentGraphics();
}

CGUIImageParamMeter::~CGUIImageParamMeter()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
