/*
 * Maps dynamic objects to proxy type codes and builds the proxy for a code. GetProxyTypeCode finds
 * the code by asking the object for interfaces, GetProxySize tells how much memory to reserve, and
 * ConstructProxy builds the proxy in that memory. The tables are indexed by code, so their entries
 * and the cases of ConstructProxy must stay in step with the codes.
 */
#include "script/model/ProxyTypes.h"

#include "core/events/IEventProvider.h"
#include "core/runtime/IDynamicObject.h"
#include "script/model/CASCollectionProxy.h"
#include "script/model/CASEventProviderProxy.h"
#include "script/model/CASProxyGroup.h"
#include "script/model/CASValueProxies.h"
#include "skin/model/ICollection.h"

#include <new>

namespace Morvo::AppEngineAngelScript
{

namespace
{

template <class Interface>
constexpr const char* IdOf()
{
    return Runtime::TTypeTexts<Interface>::Id;
}

// The order also sets priority in GetProxyTypeCode: each writable interface stands before its
// read-only one. A plain object has no interface, hence the null.
constexpr const char* kInterfaceIds[kProxyCodeCount] = {
    nullptr,
    IdOf<DataModel::ICaptureParam>(),
    IdOf<DataModel::IConstCaptureParam>(),
    IdOf<DataModel::ICaptureString>(),
    IdOf<DataModel::IConstCaptureString>(),
    IdOf<DataModel::ICaptureCurve>(),
    IdOf<DataModel::IConstCaptureCurve>(),
    IdOf<DataModel::ICaptureSurface>(),
    IdOf<DataModel::IConstCaptureSurface>(),
    IdOf<DataModel::IConstAction>(),
    IdOf<DataModel::IConstCollection>(),
    IdOf<Core::IEventProvider>(),
};

// The same names under which ProxyRegistration.cpp registers the base types.
constexpr const char* kTypeNames[kProxyCodeCount] = {
    "Object",     "Param",   "ConstParam",   "String", "ConstString", "Curve",
    "ConstCurve", "Surface", "ConstSurface", "Action", "Collection",  "Event",
};

// Rounds up to a multiple of the strictest standard alignment, so proxies can lie one after
// another in a block. With an alignment of 16, 20 becomes (20 + 15) / 16 * 16 = 32, and 32 stays
// 32.
constexpr std::size_t RoundUp(std::size_t size)
{
    constexpr std::size_t alignment = alignof(std::max_align_t);
    return (size + alignment - 1) / alignment * alignment;
}

// Each entry must name the class ConstructProxy builds for that code, or the reserved memory could
// be too small.
constexpr std::size_t kSizes[kProxyCodeCount] = {
    RoundUp(sizeof(CASProxyBase)),
    RoundUp(sizeof(CASCaptureParamProxy)),
    RoundUp(sizeof(CASConstCaptureParamProxy)),
    RoundUp(sizeof(CASCaptureStringProxy)),
    RoundUp(sizeof(CASConstCaptureStringProxy)),
    RoundUp(sizeof(CASCaptureCurveProxy)),
    RoundUp(sizeof(CASConstCaptureCurveProxy)),
    RoundUp(sizeof(CASCaptureSurfaceProxy)),
    RoundUp(sizeof(CASConstCaptureSurfaceProxy)),
    RoundUp(sizeof(CASConstActionProxy)),
    RoundUp(sizeof(CASCollectionProxy)),
    RoundUp(sizeof(CASEventProviderProxy)),
};

// The base class has a protected destructor: a plain object of it is built
// through this.
class CASPlainProxy final : public CASProxyBase
{
public:
    using CASProxyBase::CASProxyBase;
};
// The table measures CASProxyBase, but this class is what gets built, so it must fit.
static_assert(sizeof(CASPlainProxy) <= kSizes[kProxyObject]);

// The cast is unchecked, so Interface must be the one whose id stands at code. A null object gives
// a null pointer, and the proxy starts out dead.
template <class Interface>
Interface* InterfaceOf(Runtime::IDynamicObject* object, int code)
{
    return object ? reinterpret_cast<Interface*>(object->GetInterface(kInterfaceIds[code])) : nullptr;
}

} // namespace

int GetProxyTypeCode(const Runtime::IDynamicObject* object)
{
    if (!object)
        return kProxyObject;
    // The first interface found decides: an object offering both ICaptureParam and
    // IConstCaptureParam becomes a Param, not a ConstParam.
    for (int code = kProxyParam; code < kProxyCodeCount; ++code)
        if (object->GetInterface(kInterfaceIds[code]))
            return code;
    return kProxyObject;
}

const char* GetProxyTypeName(int code)
{
    // Codes outside the table, negative ones included, count as a plain object.
    return code > 0 && code < kProxyCodeCount ? kTypeNames[code] : "Object";
}

std::size_t GetProxySize(int code)
{
    return code > 0 && code < kProxyCodeCount ? kSizes[code] : kSizes[kProxyObject];
}

const char* GetProxyInterfaceId(int code)
{
    return code > 0 && code < kProxyCodeCount ? kInterfaceIds[code] : nullptr;
}

// The memory must hold GetProxySize(code) bytes and be aligned for the class. Placement new
// allocates nothing, so the proxy must not be deleted; its memory remains the caller's.
CASProxyBase* ConstructProxy(int code, void* at, CASProxyGroup& group, Runtime::IDynamicObject* object)
{
    using namespace DataModel;
    switch (code)
    {
    case kProxyParam:
        return new (at) CASCaptureParamProxy(code, group, InterfaceOf<ICaptureParam>(object, code));
    case kProxyConstParam:
        return new (at) CASConstCaptureParamProxy(code, group, InterfaceOf<IConstCaptureParam>(object, code));
    case kProxyString:
        return new (at) CASCaptureStringProxy(code, group, InterfaceOf<ICaptureString>(object, code));
    case kProxyConstString:
        return new (at)
            CASConstCaptureStringProxy(code, group, InterfaceOf<IConstCaptureString>(object, code));
    case kProxyCurve:
        return new (at) CASCaptureCurveProxy(code, group, InterfaceOf<ICaptureCurve>(object, code));
    case kProxyConstCurve:
        return new (at) CASConstCaptureCurveProxy(code, group, InterfaceOf<IConstCaptureCurve>(object, code));
    case kProxySurface:
        return new (at) CASCaptureSurfaceProxy(code, group, InterfaceOf<ICaptureSurface>(object, code));
    case kProxyConstSurface:
        return new (at)
            CASConstCaptureSurfaceProxy(code, group, InterfaceOf<IConstCaptureSurface>(object, code));
    case kProxyAction:
        return new (at) CASConstActionProxy(code, group, InterfaceOf<IConstAction>(object, code));
    case kProxyCollection:
        return new (at) CASCollectionProxy(group, InterfaceOf<IConstCollection>(object, code));
    case kProxyEvent:
        return new (at) CASEventProviderProxy(group, InterfaceOf<Core::IEventProvider>(object, code));
    default:
        // The object is not used here, and an unknown code is stored as kProxyObject.
        return new (at) CASPlainProxy(kProxyObject, group);
    }
}

} // namespace Morvo::AppEngineAngelScript
