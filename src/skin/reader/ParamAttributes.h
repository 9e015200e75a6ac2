#pragma once

#include "core/containers/INamedAttributes.h"
#include "datamodel/objects/EParamValueCurve.h"

namespace Morvo::AppEngine
{

// The type code of a parameter's "type" text: "boolean" 0, "integer" and
// "enumeration" 1, absent or anything else 2 (real). Exact comparison.
int ParseParamTypeAttribute(const Containers::IConstNamedAttributes& attributes,
                            const char* name);

// The response curve a "response_curve" word names, compared exactly;
// absent or anything else is linear.
DataModel::Objects::EParamValueCurve
ParseResponseCurveAttribute(const Containers::IConstNamedAttributes& attributes,
                            const char* name);

} // namespace Morvo::AppEngine
