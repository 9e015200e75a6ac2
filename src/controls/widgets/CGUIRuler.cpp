/*
 * Connects the label drawer to the widget for its lifetime and turns mouse input off.
 */
#include "controls/widgets/CGUIRuler.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIRuler::CGUIRuler(const Objects::IConstParamInfo& info) : m_config(info)
{
    ConnectContentGraphics();
    SetMouseSensitive(false);
}

CGUIRuler::~CGUIRuler()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
