/*
 * Gives the edit box its own string controller and has typing written as it happens.
 */
#include "controls/widgets/CGUISysStringEditBox.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUISysStringEditBox::CGUISysStringEditBox(ICaptureString& string)
    : TRefHolder(string), CTextEditBoxBase(&Get())
{
    SetChangeOnType(true);
    SetSelectAllOnEnter(true);
}

} // namespace Morvo::DataModel::GUIWidgets
