/*
 * Builds a value text viewer and hands it to the system tooltip as its source.
 */
#include "controls/widgets/CGUISysParamTooltip.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUISysParamTooltip::CGUISysParamTooltip(IConstCaptureParam& param, bool balloon)
    : TRefHolder(param), CTooltipBase(&Get(), balloon ? 1 : 0)
{
}

} // namespace Morvo::DataModel::GUIWidgets
