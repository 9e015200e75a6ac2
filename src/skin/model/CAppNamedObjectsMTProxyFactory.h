#pragma once

#include "core/runtime/IDynamicObject.h"
#include "core/runtime/INamedObjectsFactory.h"

namespace Morvo::System
{
class IThreadInvoker;
}

namespace Morvo::AppEngine
{

class ISkinModel;

// Cross-thread proxies of a model's named strings and parameters, for a user
// on another thread (a custom value that reads the plug-in's preferences):
// it receives the factory as a dynamic object, finds INamedObjectsFactory
// under its type id, and gets from CreateObject a new dynamic object that
// owns the proxy and offers it under the type asked for (and its read-only
// and value-changed faces). Deleting that object releases the proxy.
//
// The lookup runs on the model's thread, through its invoker; the proxies
// reach the objects through it too. Without a destination invoker they work
// in pull mode, taking the source's state over when read.
//
// The model (borrowed) must outlive the factory and every object it made.
// The factory is meant to live on the stack for the duration of one call.
class CAppNamedObjectsMTProxyFactory : public virtual Runtime::INamedObjectsFactory,
                                       public virtual Runtime::IDynamicObject
{
public:
    CAppNamedObjectsMTProxyFactory(ISkinModel* model, System::IThreadInvoker* destination);
    CAppNamedObjectsMTProxyFactory(const CAppNamedObjectsMTProxyFactory&) = delete;
    CAppNamedObjectsMTProxyFactory& operator=(const CAppNamedObjectsMTProxyFactory&) = delete;

    // For ICaptureString, IConstCaptureString, ICaptureParam and
    // IConstCaptureParam; null for any other type id, a missing name or
    // object of another kind, a model without a thread invoker, or one
    // whose thread no longer runs.
    Runtime::IDynamicObject* CreateObject(const char* name, const char* typeId) override;

    // The factory itself under INamedObjectsFactory's type id.
    const Runtime::IDynamicObject* GetInterface(const char* typeId) const override;
    Runtime::IDynamicObject* GetInterface(const char* typeId) override;

private:
    ISkinModel* m_model;
    System::IThreadInvoker* m_destination;
};

} // namespace Morvo::AppEngine
