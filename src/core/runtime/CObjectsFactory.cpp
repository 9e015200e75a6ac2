#include "core/runtime/CObjectsFactory.h"

#include "core/strings/CCharString.h"

namespace Morvo::Runtime
{

CObjectsFactory::CObjectsFactory() : m_factories(11) {}

void CObjectsFactory::MakeFactoryKey(Core::CCharString& key, const char* classId, const char* interfaceId)
{
    key = classId ? classId : "";
    key.Append("-");
    key.Append(interfaceId);
}

bool CObjectsFactory::IsRegistered(const char* classId, const char* interfaceId) const
{
    Core::CCharString key;
    MakeFactoryKey(key, classId, interfaceId);
    return m_factories.find(key) != m_factories.end();
}

void* CObjectsFactory::Create(const char* classId)
{
    return Create(classId, classId);
}

void* CObjectsFactory::Create(const char* classId, const char* interfaceId)
{
    Core::CCharString key;
    MakeFactoryKey(key, classId, interfaceId);
    auto it = m_factories.find(key);
    return it == m_factories.end() ? nullptr : it->second->Create(classId, interfaceId);
}

bool CObjectsFactory::Register(const char* classId, const char* interfaceId, IObjectFactory* factory)
{
    Core::CCharString key;
    MakeFactoryKey(key, classId, interfaceId);
    return m_factories.Insert(key, factory).second;
}

void CObjectsFactory::Unregister(const char* classId, const char* interfaceId)
{
    Core::CCharString key;
    MakeFactoryKey(key, classId, interfaceId);
    auto it = m_factories.find(key);
    if (it != m_factories.end())
        m_factories.erase(it);
}

CObjectsFactory& GetObjectsFactory()
{
    // Built by the first registration while the program loads, whatever the
    // order in which the registrations of the object files run.
    static CObjectsFactory registry;
    return registry;
}

bool IsObjectFactoryRegistered(const char* classId, const char* interfaceId)
{
    return GetObjectsFactory().IsRegistered(classId, interfaceId);
}

void* CreateObject(const char* classId, const char* interfaceId)
{
    return GetObjectsFactory().Create(classId, interfaceId);
}

void* CreateObjectByClassId(const char* classId)
{
    return GetObjectsFactory().Create(classId);
}

bool RegisterObjectFactory(const char* classId, const char* interfaceId, IObjectFactory* factory)
{
    return GetObjectsFactory().Register(classId, interfaceId, factory);
}

void UnregisterObjectFactory(const char* classId, const char* interfaceId)
{
    GetObjectsFactory().Unregister(classId, interfaceId);
}

} // namespace Morvo::Runtime
