/*
 * Keeps the colour map drawer connected as the widget's content from construction to destruction,
 * with the mouse turned off.
 */
#include "controls/widgets/CGUISurfaceColorMap.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUISurfaceColorMap::CGUISurfaceColorMap(IConstCaptureSurface& surface) : m_viewer(surface)
{
    SetMouseSensitive(false);
    ConnectContentGraphics();
}

CGUISurfaceColorMap::~CGUISurfaceColorMap()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
