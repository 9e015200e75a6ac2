#pragma once

#include "gui/layout/TLightWidgetLayoutCell.h"
#include "gui/widgets/ILightWidget.h"

namespace Morvo::GUI
{

using CLightWidgetLayoutCell = TLightWidgetLayoutCell<ILightWidget>;

} // namespace Morvo::GUI
