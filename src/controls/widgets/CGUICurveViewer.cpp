/*
 * Connects the curve's drawer after the viewer it reads is built, and disconnects it before either
 * is destroyed.
 */
#include "controls/widgets/CGUICurveViewer.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUICurveViewer::CGUICurveViewer(IConstCaptureCurve& curve) : m_viewer(curve)
{
    ConnectContentGraphics();
    SetMouseSensitive(false);
}

CGUICurveViewer::~CGUICurveViewer()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
