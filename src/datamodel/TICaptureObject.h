#pragma once

#include "datamodel/TICaptureValue.h"

namespace Morvo::DataModel
{

// A capture object: a capture value with its description. A read-only object
// may still change from inside and then fires like any other. A string
// object hands out its own text, the object kinds a reference to what they
// hold; either stays valid until the next SetValue or the object's release.
template <class T, class Info>
class TIConstCaptureObject : public virtual TIConstCaptureValue<T>
{
public:
    // Valid as long as the object.
    virtual const Info& GetInfo() const = 0;
};

template <class T, class Info>
class TICaptureObject : public virtual TIConstCaptureObject<T, Info>, public virtual TICaptureValue<T>
{
};

} // namespace Morvo::DataModel
