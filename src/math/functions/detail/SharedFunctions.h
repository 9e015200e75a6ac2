#pragma once

#include "math/functions/TBinaryFunction.h"
#include "math/functions/TFunction.h"

namespace Morvo::Math::detail
{

// The shared instances that composite functions fall back on; never
// released, so a member that points to one is held without ownership.
inline IFunction* SharedIdentity()
{
    return TFunction<&FunctionsLibrary::Identity>::GetInstance();
}

inline IBinaryFunction* SharedAverage()
{
    return TBinaryFunction<&FunctionsLibrary::Average>::GetInstance();
}

} // namespace Morvo::Math::detail
