#pragma once

#include "datamodel/CaptureInterfaces.h"

namespace Morvo::DataModel::GUIWidgets
{
class CGUIParamTextControl;
}

namespace Morvo::Graphics
{
class IFont;
}

namespace Morvo::Audio::Plugin
{

// A range field of a MIDI controller setting row: the value in the
// parameter's own unit with an SI suffix, right-aligned in a fixed width,
// changed by dragging over a fixed distance. The caller owns the control.
DataModel::GUIWidgets::CGUIParamTextControl*
CreateRangeTextControl(DataModel::ICaptureParam& param, const char* unit, const Graphics::IFont& font);

} // namespace Morvo::Audio::Plugin
