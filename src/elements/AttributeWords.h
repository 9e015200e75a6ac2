#pragma once

#include "core/containers/INamedAttributes.h"

namespace Morvo::AppEngine
{

// Enumerated attribute words as the widget setters take them. Words compare
// exactly (letter case counts); anything else, or no attribute, gives 0.

// "dash" 1, "dot" 2, "dash_dot" 3, "dash_dot_dot" 4; 0 a solid line.
int ReadPenStyle(const Containers::IConstNamedAttributes& attributes, const char* name);
// "bargraph" 1, "filled" 2; 0 a line.
int ReadCurveGraphStyle(const Containers::IConstNamedAttributes& attributes, const char* name);
// "curve" 1; 0 dots.
int ReadXYGraphStyle(const Containers::IConstNamedAttributes& attributes, const char* name);
// "reset_modifier_key": "ctrl" 2 (Control); 0 Alt.
int ReadResetModifierKey(const Containers::IConstNamedAttributes& attributes);

} // namespace Morvo::AppEngine
