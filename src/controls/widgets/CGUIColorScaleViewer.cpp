/*
 * Connects the scale's drawer once the members exist and disconnects it in the destructor body,
 * before they are destroyed.
 */
#include "controls/widgets/CGUIColorScaleViewer.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIColorScaleViewer::CGUIColorScaleViewer(const Objects::IConstParamInfo& info) : m_config(info)
{
    ConnectContentGraphics();
    SetMouseSensitive(false);
}

CGUIColorScaleViewer::~CGUIColorScaleViewer()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
