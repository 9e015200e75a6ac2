/*
 * Sets up a vertical ruler on the curve's y axis and disconnects its graphics before the members
 * are destroyed.
 */
#include "controls/widgets/CGUIYCurveRuler.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIYCurveRuler::CGUIYCurveRuler(IConstCaptureCurve& curve) : m_viewer(curve)
{
    m_graphics.SetOrientation(1);
    ConnectContentGraphics();
    SetMouseSensitive(false);
}

CGUIYCurveRuler::~CGUIYCurveRuler()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
