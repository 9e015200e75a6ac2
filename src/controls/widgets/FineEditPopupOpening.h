#pragma once

#include "core/containers/C2DGeometry.h"

namespace Morvo::GUI
{
class CWindow;
class ILightWidget;
} // namespace Morvo::GUI

namespace Morvo::DataModel::GUIWidgets
{

// Creates a new fine-edit popup's window hidden, owned by the opener's
// top-level window, and shows it on top with its top-left corner on the
// screen at `point` in the opener (its own top-left corner without one).
// A widget without a host gives the point itself, or (0, 0). False when
// the window could not be made; the popup then stays hidden.
bool ShowFineEditPopup(GUI::CWindow& popup, const GUI::ILightWidget& opener, const Core::C2DPoint* point);

} // namespace Morvo::DataModel::GUIWidgets
