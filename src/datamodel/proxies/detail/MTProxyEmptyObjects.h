#pragma once

#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"
#include "math/functions/CConstantBinaryFunction.h"
#include "math/functions/CConstantFunction.h"

namespace Morvo::DataModel::detail
{

// What an object proxy shows when it never reached its source: a new
// object of the kind that holds nothing, owned by the caller.
template <class TObject>
struct TMTEmptyObject;

template <>
struct TMTEmptyObject<Math::IFunction>
{
    static const Math::IFunction* New() { return new Math::CConstantFunction(0.0); }
};

template <>
struct TMTEmptyObject<Math::IBinaryFunction>
{
    static const Math::IBinaryFunction* New() { return new Math::CConstantBinaryFunction(0.0); }
};

template <>
struct TMTEmptyObject<Objects::IDynamicPropertyValue>
{
    static const Objects::IDynamicPropertyValue* New() { return new Objects::CEmptyDynamicPropertyValue; }
};

} // namespace Morvo::DataModel::detail
