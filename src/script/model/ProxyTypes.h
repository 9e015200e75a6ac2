#pragma once

#include <cstddef>

namespace Morvo::Runtime
{
class IDynamicObject;
}

namespace Morvo::AppEngineAngelScript
{

class CASProxyBase;
class CASProxyGroup;

// The kinds of proxies; an object takes the first code whose interface it
// gives, in this order.
enum EProxyTypeCode : int
{
    kProxyObject = 0,
    kProxyParam,
    kProxyConstParam,
    kProxyString,
    kProxyConstString,
    kProxyCurve,
    kProxyConstCurve,
    kProxySurface,
    kProxyConstSurface,
    kProxyAction,
    kProxyCollection,
    kProxyEvent,
    kProxyCodeCount
};

int GetProxyTypeCode(const Runtime::IDynamicObject* object);
// "Object" for a code outside 1 to 11.
const char* GetProxyTypeName(int code);
// The storage a proxy of the code takes in a block (a multiple of the
// block's alignment, so every proxy placed after another stays aligned).
std::size_t GetProxySize(int code);
// The type id of the interface a kind wraps (null for 0).
const char* GetProxyInterfaceId(int code);

// Constructs the proxy of the object's kind at `at` in the group.
CASProxyBase* ConstructProxy(int code, void* at, CASProxyGroup& group, Runtime::IDynamicObject* object);

} // namespace Morvo::AppEngineAngelScript
