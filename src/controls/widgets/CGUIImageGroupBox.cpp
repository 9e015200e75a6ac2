/*
 * Connects the frame's drawer on construction and disconnects it before that member is destroyed.
 */
#include "controls/widgets/CGUIImageGroupBox.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIImageGroupBox::CGUIImageGroupBox()
{
    SetMouseSensitive(false);
    ConnectContentGraphics();
}

CGUIImageGroupBox::~CGUIImageGroupBox()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
