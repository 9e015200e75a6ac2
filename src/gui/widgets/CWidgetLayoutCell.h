#pragma once

#include "gui/layout/TWidgetLayoutCell.h"
#include "gui/widgets/IWidget.h"

namespace Morvo::GUI
{

using CWidgetLayoutCell = TWidgetLayoutCell<IWidget>;

} // namespace Morvo::GUI
