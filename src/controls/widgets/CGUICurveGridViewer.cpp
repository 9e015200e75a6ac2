/*
 * Ties the grid drawer to the widget's lifetime: connected after viewer and drawer are built,
 * disconnected while both still exist.
 */
#include "controls/widgets/CGUICurveGridViewer.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUICurveGridViewer::CGUICurveGridViewer(IConstCaptureCurve& curve) : m_viewer(curve)
{
    ConnectContentGraphics();
    SetMouseSensitive(false);
}

CGUICurveGridViewer::~CGUICurveGridViewer()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
