/*
 * Joins a viewer to the bar graphics in a widget that ignores the mouse, and disconnects the
 * graphics while they still exist.
 */
#include "controls/widgets/CGUIImageParamLinearMeter.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIImageParamLinearMeter::CGUIImageParamLinearMeter(IConstCaptureParam& param)
    : m_viewer(param), m_graphics(m_viewer, GetState())
{
    SetMouseSensitive(false);
    ConnectContentGraphics();
}

CGUIImageParamLinearMeter::~CGUIImageParamLinearMeter()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
