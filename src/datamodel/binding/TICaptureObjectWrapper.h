#pragma once

#include "core/events/IDisconnect.h"
#include "datamodel/TICaptureObject.h"

namespace Morvo::DataModel
{

// A capture object that shows a property of another object and can be
// detached from it; T is double for parameters, const char* for strings.
template <class T, class Info>
class TIConstCaptureObjectWrapper : public virtual Core::IDisconnect,
                                    public virtual TIConstCaptureObject<T, Info>
{
};

template <class T, class Info>
class TICaptureObjectWrapper : public virtual TIConstCaptureObjectWrapper<T, Info>,
                               public virtual TICaptureObject<T, Info>
{
};

} // namespace Morvo::DataModel
