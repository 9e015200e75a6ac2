/*
 * Manages the function behind two proxies, one for a single variable and one for two, so that it
 * can be exchanged while the proxy object stays. Neither the constructors shown here nor
 * SetFunction pass null to the holder: they put a shared default in its place, and reading uses
 * SetFunction as its fallback. The function is stored as a typed object under "value".
 */
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/IWriteDataStream.h"
#include "math/functions/CBinaryFunctionProxy.h"
#include "math/functions/CFunctionProxy.h"
#include "math/functions/TOwnershipWithCloneTypeDeSerializer.h"
#include "math/functions/detail/SharedFunctions.h"

template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CFunctionProxy, Morvo::Math::IFunction>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CBinaryFunctionProxy,
                                               Morvo::Math::IBinaryFunction>;

namespace Morvo::Math
{

// For a null function the caller's owns is ignored and false is used, because the shared identity
// belongs to no single proxy.
CFunctionProxy::CFunctionProxy(const IFunction* function, bool owns)
    : m_value(function ? function : detail::SharedIdentity(), function ? owns : false)
{
}

void CFunctionProxy::SetFunction(const IFunction* function, bool owns)
{
    m_value.Set(function ? function : detail::SharedIdentity(), function ? owns : false);
}

bool CFunctionProxy::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteObject("value", Serialization::CTypeSerializer(m_value.Get()));
}

bool CFunctionProxy::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // The read is tried first in either mode; only afterwards does an incremental stream turn its
    // failure into success.
    return ReadHeldObject(stream, "value", m_value, [this] { SetFunction(nullptr, false); }) ||
           stream.IsIncremental();
}

// Null selects the shared average here, since the identity takes just one variable.
CBinaryFunctionProxy::CBinaryFunctionProxy(const IBinaryFunction* function, bool owns)
    : m_value(function ? function : detail::SharedAverage(), function ? owns : false)
{
}

// Passing null is the way back to the default; owns then has no effect.
void CBinaryFunctionProxy::SetFunction(const IBinaryFunction* function, bool owns)
{
    m_value.Set(function ? function : detail::SharedAverage(), function ? owns : false);
}

bool CBinaryFunctionProxy::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteObject("value", Serialization::CTypeSerializer(m_value.Get()));
}

bool CBinaryFunctionProxy::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // True from an incremental stream therefore does not prove that a function was read.
    return ReadHeldObject(stream, "value", m_value, [this] { SetFunction(nullptr, false); }) ||
           stream.IsIncremental();
}

} // namespace Morvo::Math
