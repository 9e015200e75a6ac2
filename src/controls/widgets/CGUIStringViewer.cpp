/*
 * Feeds a viewer's string to a text drawer and keeps that drawer connected as the widget's content
 * for its lifetime.
 */
#include "controls/widgets/CGUIStringViewer.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIStringViewer::CGUIStringViewer(IConstCaptureString& string, bool transparent)
    : m_viewer(string), m_drawer(&m_viewer)
{
    m_drawer.SetTransparent(transparent);
    ConnectContentGraphics();
}

CGUIStringViewer::~CGUIStringViewer()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
