/*
 * Connects a ruler graphic to the x axis configuration of its own viewer and disconnects it before
 * both are destroyed.
 */
#include "controls/widgets/CGUIXCurveRuler.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIXCurveRuler::CGUIXCurveRuler(IConstCaptureCurve& curve) : m_viewer(curve)
{
    m_graphics.SetOrientation(0);
    ConnectContentGraphics();
    SetMouseSensitive(false);
}

CGUIXCurveRuler::~CGUIXCurveRuler()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
