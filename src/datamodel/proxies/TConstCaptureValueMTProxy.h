#pragma once

#include "datamodel/TICaptureObjectProxy.h"
#include "datamodel/proxies/detail/TMTProxyBase.h"
#include "datamodel/proxies/detail/TMTValueStorage.h"

namespace Morvo::DataModel
{

// A read-only mirror, on the destination thread, of a scalar capture object
// (a parameter or a string) that lives on the source thread. ValueHolder
// stores one value of type T (CParamFloatValueHolder, CStringValueHolder).
//
// Source changes are kept pending and announced by posting the update
// command only when they differ from the delivered value (a NaN always
// does); each run delivers the newest pending value, so a burst of changes
// gives one event and a change undone in time gives none. Capture moves
// travel the same way through the capture command.
template <class TIConstCaptureObject, class Info, class T, class ValueHolder>
class TConstCaptureValueMTProxy
    : public detail::TMTProxyBase<TIConstCaptureObject, Info, T, detail::TMTValueStorage<T, ValueHolder>>,
      public virtual TIConstCaptureObjectProxy<TIConstCaptureObject>
{
    using Base = detail::TMTProxyBase<TIConstCaptureObject, Info, T, detail::TMTValueStorage<T, ValueHolder>>;

public:
    // (source, destination invoker or null for pull mode, source invoker)
    using Base::Base;
};

} // namespace Morvo::DataModel
