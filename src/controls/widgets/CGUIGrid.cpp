/*
 * Builds both axis configurations before the drawer that refers to them, and disconnects that
 * drawer while all three still exist.
 */
#include "controls/widgets/CGUIGrid.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIGrid::CGUIGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo)
    : m_xConfig(xInfo), m_yConfig(yInfo)
{
    ConnectContentGraphics();
    SetMouseSensitive(false);
}

CGUIGrid::~CGUIGrid()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
