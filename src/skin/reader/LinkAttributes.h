#pragma once

#include "core/containers/INamedAttributes.h"
#include "datamodel/links/ParamReductions.h"
#include "math/functions/IFunction.h"

#include <memory>

namespace Morvo::Math
{
template <class I>
class TNFunctionsAggregate;
}

namespace Morvo::AppEngine
{

// The reduction "mux_function" names for a many-source parameter link:
// "max", "min", "mean", "-max", "-min", "-mean", "<", "<=", ">", ">=", "=";
// absent or any other word is the mean.
DataModel::Objects::ParamReduction ParseParamMuxFunction(const Containers::IConstNamedAttributes& attributes);

// A new empty point-wise operation for the "mux_function" of a many-source
// curve link: "+", "-", "*" or "/" (sum, difference, product, quotient);
// null for anything else, which leaves the link's own.
std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>>
ParseCurveMuxOperation(const Containers::IConstNamedAttributes& attributes);

} // namespace Morvo::AppEngine
