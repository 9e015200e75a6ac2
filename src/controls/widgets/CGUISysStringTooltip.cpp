/*
 * Builds a string viewer and hands it to the system tooltip as its source.
 */
#include "controls/widgets/CGUISysStringTooltip.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUISysStringTooltip::CGUISysStringTooltip(IConstCaptureString& string, bool balloon)
    : TRefHolder(string), CTooltipBase(&Get(), balloon ? 1 : 0)
{
}

} // namespace Morvo::DataModel::GUIWidgets
