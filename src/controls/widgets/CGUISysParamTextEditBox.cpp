/*
 * Gives the edit box its own text controller and holds typed text back until it is committed.
 */
#include "controls/widgets/CGUISysParamTextEditBox.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUISysParamTextEditBox::CGUISysParamTextEditBox(ICaptureParam& param)
    : TRefHolder(param), CTextEditBoxBase(&Get())
{
    SetChangeOnType(false);
    SetSelectAllOnEnter(true);
}

} // namespace Morvo::DataModel::GUIWidgets
