/*
 * Connects the curve drawer to the widget on construction and disconnects it in the destructor
 * body, while the drawer member still exists.
 */
#include "controls/widgets/CXYCurvesViewer.h"

namespace Morvo::DataModel::GUIWidgets
{

CXYCurvesViewer::CXYCurvesViewer(IConstCaptureCurve& xCurve, IConstCaptureCurve& yCurve)
    : m_xViewer(xCurve), m_yViewer(yCurve)
{
    ConnectContentGraphics();
    SetMouseSensitive(false);
}

CXYCurvesViewer::~CXYCurvesViewer()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
