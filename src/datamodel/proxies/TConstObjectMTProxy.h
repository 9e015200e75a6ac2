#pragma once

#include "datamodel/TICaptureObjectProxy.h"
#include "datamodel/proxies/detail/TMTObjectStorage.h"
#include "datamodel/proxies/detail/TMTProxyBase.h"

namespace Morvo::DataModel
{

// A read-only mirror, on the destination thread, of an object capture
// object (a curve, a surface or a custom property) that lives on the source
// thread. The proxy owns a clone of the source's object and hands out a
// reference to it.
//
// Each source change is cloned on the source side; a clone still waiting is
// replaced, so at most one update command is queued at a time. Every clone
// delivered fires value-changed: objects are never compared.
template <class TIConstCaptureObject, class Info, class TObject>
class TConstObjectMTProxy : public detail::TMTProxyBase<TIConstCaptureObject, Info, const TObject&,
                                                        detail::TMTObjectStorage<TObject>>,
                            public virtual TIConstCaptureObjectProxy<TIConstCaptureObject>
{
    using Base =
        detail::TMTProxyBase<TIConstCaptureObject, Info, const TObject&, detail::TMTObjectStorage<TObject>>;

public:
    // (source, destination invoker or null for pull mode, source invoker)
    using Base::Base;
};

} // namespace Morvo::DataModel
