#pragma once

#include "core/containers/IConstValueIterator.h"

namespace Morvo::Math
{

class IFunction;
class IBinaryFunction;

// A function (T: IConstant, IFunction or IBinaryFunction) with named slots
// that its owner fills in later: numbers, curves and surfaces. Until a name
// is set its numbers hold 0 and its curves and surfaces have no function.
template <class T>
class TIParametrizedFunction
{
public:
    // Owned by this object.
    virtual T* GetFunction() const = 0;
    // Sets every number of the name; false when the name has none.
    virtual bool SetParamValue(const char* name, double value) = 0;
    // Gives every curve (surface) of the name one shared copy of `function`;
    // false when the name has none.
    virtual bool SetCurve(const char* name, const IFunction* function) = 0;
    virtual bool SetSurface(const char* name, const IBinaryFunction* function) = 0;
    // New iterators over the names, each once; the caller releases them.
    virtual Containers::IConstValueIterator<const char*>* GetParamNames() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetCurveNames() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetSurfaceNames() const = 0;
    virtual ~TIParametrizedFunction() = default;
};

} // namespace Morvo::Math
