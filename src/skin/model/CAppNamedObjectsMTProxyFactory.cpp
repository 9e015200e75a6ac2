/*
 * Makes thread-crossing proxies for a model's strings and parameters on request. CreateObject maps
 * the type id to a kind and a writable flag, and CreateProxy sends a lookup command to the model's
 * thread, then wraps what it found in a proxy on the calling thread. The proxy goes into a dynamic
 * object that owns it and offers its faces. The lookup writes its answer into the caller's stack
 * frame, so the rest of CreateProxy depends on the command having finished.
 */
#include "skin/model/CAppNamedObjectsMTProxyFactory.h"

#include "core/events/TCommand.h"
#include "core/threads/IThreadInvoker.h"
#include "datamodel/proxies/MTProxies.h"
#include "skin/model/ModelDynamicObjects.h"

#include <cstring>
#include <memory>

namespace Morvo::AppEngine
{

namespace
{

// A dynamic object that owns one proxy and offers its faces.
class CProxyObject : public Runtime::CDynamicObject
{
public:
    // Takes ownership of the proxy. The faces offered afterwards point into it, so they end with
    // this object.
    explicit CProxyObject(DataModel::IProxyValueUpdate* proxy) : Runtime::CDynamicObject(3), m_proxy(proxy) {}

private:
    std::unique_ptr<DataModel::IProxyValueUpdate> m_proxy;
};

// The objects of kind K found by the lookup on the model's thread.
template <class K>
struct TFound
{
    // At most one of the two is set, according to the writable flag; both stay null when the
    // lookup finds nothing.
    typename K::Writable* writable = nullptr;
    typename K::Const* readOnly = nullptr;
};

// Carries the lookup to the model's thread. It keeps the name as a bare pointer and the dictionary
// and result as references, so all three must stay alive until Execute has run.
template <class K>
class TLookup : public Core::ICommand
{
public:
    TLookup(const IConstSkinDynamicObjectsDictionary& objects, const char* name, bool writable,
            TFound<K>& found)
        : m_objects(objects), m_name(name), m_writable(writable), m_found(found)
    {
    }
    void Execute() override;

private:
    const IConstSkinDynamicObjectsDictionary& m_objects;
    const char* m_name;
    bool m_writable;
    TFound<K>& m_found;
};

// Specialized per kind because the dictionary's getters have different names for strings and
// parameters.
template <>
void TLookup<StringKind>::Execute()
{
    // A writable request does not fall back to the read-only getter, so an object without a
    // writable face comes back as not found.
    if (m_writable)
        m_found.writable = m_objects.GetString(m_name, false);
    else
        m_found.readOnly = m_objects.GetConstString(m_name, false);
}

template <>
void TLookup<ParamKind>::Execute()
{
    if (m_writable)
        m_found.writable = m_objects.GetParam(m_name, false);
    else
        m_found.readOnly = m_objects.GetConstParam(m_name, false);
}

// K selects the lookup and the faces; the two proxy classes serve the read-only and the writable
// case. The caller owns the returned object.
template <class K, class ConstProxy, class Proxy>
Runtime::IDynamicObject* CreateProxy(ISkinModel& model, const char* name, bool writable,
                                     System::IThreadInvoker* destination)
{
    System::IThreadInvoker* source = model.GetThreadInvoker();
    // Without the model's invoker the lookup could not reach the thread that owns the dictionary.
    if (!source)
        return nullptr;
    // The dictionary belongs to the model's thread.
    TFound<K> found;
    // `found` is read right after this call, so the command has to be complete by then. A failed
    // Send means there is no answer to read.
    if (!source->Send(new TLookup<K>(model.GetObjects(), name, writable, found), true))
        return nullptr;
    if (found.writable)
    {
        auto* proxy = new Proxy(found.writable, destination, source);
        auto* object = new CProxyObject(proxy);
        // The same proxy is offered under three ids, so a value change, a read and a write all go
        // through one object.
        OfferInterface<Core::IValueChangedEventProvider>(*object, proxy);
        OfferInterface<typename K::Const>(*object, proxy);
        OfferInterface<typename K::Writable>(*object, proxy);
        return object;
    }
    if (found.readOnly)
    {
        auto* proxy = new ConstProxy(found.readOnly, destination, source);
        auto* object = new CProxyObject(proxy);
        OfferInterface<Core::IValueChangedEventProvider>(*object, proxy);
        // No writable face is offered here, even if the model's object has one: a caller that
        // asked for read-only access gets just that.
        OfferInterface<typename K::Const>(*object, proxy);
        return object;
    }
    return nullptr;
}

// Compares the text and not the pointers, so an equal id stored at another address still matches.
bool Is(const char* typeId, const char* id)
{
    return std::strcmp(typeId, id) == 0;
}

} // namespace

CAppNamedObjectsMTProxyFactory::CAppNamedObjectsMTProxyFactory(ISkinModel* model,
                                                               System::IThreadInvoker* destination)
    : m_model(model), m_destination(destination)
{
}

Runtime::IDynamicObject* CAppNamedObjectsMTProxyFactory::CreateObject(const char* name, const char* typeId)
{
    using Runtime::TTypeTexts;
    if (!m_model || !name || !typeId)
        return nullptr;
    // The type id decides two things at once: the kind through the template arguments, and the
    // access through the flag, true for the writable interface and false for its const
    // counterpart.
    if (Is(typeId, TTypeTexts<DataModel::ICaptureString>::Id))
        return CreateProxy<StringKind, DataModel::CConstCaptureStringMTProxy,
                           DataModel::CCaptureStringMTProxy>(*m_model, name, true, m_destination);
    if (Is(typeId, TTypeTexts<DataModel::IConstCaptureString>::Id))
        return CreateProxy<StringKind, DataModel::CConstCaptureStringMTProxy,
                           DataModel::CCaptureStringMTProxy>(*m_model, name, false, m_destination);
    if (Is(typeId, TTypeTexts<DataModel::ICaptureParam>::Id))
        return CreateProxy<ParamKind, DataModel::CConstCaptureParamMTProxy, DataModel::CCaptureParamMTProxy>(
            *m_model, name, true, m_destination);
    if (Is(typeId, TTypeTexts<DataModel::IConstCaptureParam>::Id))
        return CreateProxy<ParamKind, DataModel::CConstCaptureParamMTProxy, DataModel::CCaptureParamMTProxy>(
            *m_model, name, false, m_destination);
    return nullptr;
}

const Runtime::IDynamicObject* CAppNamedObjectsMTProxyFactory::GetInterface(const char* typeId) const
{
    // Casting const away is harmless here because the other overload changes no member.
    return const_cast<CAppNamedObjectsMTProxyFactory*>(this)->GetInterface(typeId);
}

Runtime::IDynamicObject* CAppNamedObjectsMTProxyFactory::GetInterface(const char* typeId)
{
    if (!typeId || !Is(typeId, Runtime::TTypeTexts<Runtime::INamedObjectsFactory>::Id))
        return nullptr;
    // The static_cast comes first to move to the INamedObjectsFactory part of this object; the
    // reinterpret_cast then keeps that address. The caller must cast back to INamedObjectsFactory
    // and not use the result as an IDynamicObject.
    return reinterpret_cast<Runtime::IDynamicObject*>(static_cast<Runtime::INamedObjectsFactory*>(this));
}

} // namespace Morvo::AppEngine
