#pragma once

#include "core/containers/TCharKeyMap.h"
#include "core/runtime/IObjectFactory.h"

namespace Morvo::Core
{
class CCharString;
}

namespace Morvo::Runtime
{

// The process-wide registry of object factories, keyed by class identifier +
// "-" + interface identifier. It does not own the factories. Registrations run
// while the program loads; afterwards the table is only read, so it has no
// lock.
class CObjectsFactory : public virtual IObjectFactory
{
public:
    CObjectsFactory();
    CObjectsFactory(const CObjectsFactory&) = delete;
    CObjectsFactory& operator=(const CObjectsFactory&) = delete;

    bool IsRegistered(const char* classId, const char* interfaceId) const;
    void* Create(const char* classId) override;
    void* Create(const char* classId, const char* interfaceId) override;
    // False, leaving the first factory in place, when the pair is known.
    bool Register(const char* classId, const char* interfaceId, IObjectFactory* factory);
    void Unregister(const char* classId, const char* interfaceId);
    int GetCount() const { return static_cast<int>(m_factories.size()); }

    static void MakeFactoryKey(Core::CCharString& key, const char* classId, const char* interfaceId);

private:
    CoreUtilities::TCharKeyMap<IObjectFactory*> m_factories;
};

CObjectsFactory& GetObjectsFactory();

bool IsObjectFactoryRegistered(const char* classId, const char* interfaceId);
void* CreateObject(const char* classId, const char* interfaceId);
void* CreateObjectByClassId(const char* classId);
bool RegisterObjectFactory(const char* classId, const char* interfaceId, IObjectFactory* factory);
void UnregisterObjectFactory(const char* classId, const char* interfaceId);

} // namespace Morvo::Runtime
