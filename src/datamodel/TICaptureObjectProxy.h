#pragma once

#include "core/events/IRefreshTime.h"
#include "datamodel/IProxyValueUpdate.h"

namespace Morvo::DataModel
{

// Capture objects that mirror a source capture object across threads. X is
// the read-only capture interface of a kind, Y its read-write one; the
// proxies of every kind share these templates. None adds an operation.

template <class X>
class TIConstCaptureObjectProxy : public virtual X, public virtual IProxyValueUpdate
{
};

// A proxy that takes the source over on a timer of its own period.
template <class X>
class TIConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectProxy<X>,
                                       public virtual Core::IRefreshTime
{
};

// A proxy that also writes to its source.
template <class X, class Y>
class TICaptureObjectProxy : public virtual TIConstCaptureObjectProxy<X>, public virtual Y
{
};

template <class X, class Y>
class TICaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<X>,
                                  public virtual TICaptureObjectProxy<X, Y>
{
};

} // namespace Morvo::DataModel
