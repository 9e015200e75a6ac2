#include "core/runtime/CDynamicObject.h"

namespace Morvo::Runtime
{

CDynamicObject::CDynamicObject(size_t bucketCount) : m_interfaces(bucketCount) {}

CDynamicObject::~CDynamicObject()
{
    for (auto& entry : m_interfaces)
        delete entry.second;
}

bool CDynamicObject::AddInterface(const char* typeId, Holder* holder)
{
    if (!m_interfaces.Insert(typeId, holder).second)
    {
        delete holder;
        return false;
    }
    return true;
}

void CDynamicObject::RemoveInterface(const char* typeId)
{
    auto it = m_interfaces.find(typeId);
    if (it == m_interfaces.end())
        return;
    delete it->second;
    m_interfaces.erase(it);
}

bool CDynamicObject::AddRefreshTime(Core::IRefreshTime* refreshTime, bool owned)
{
    Core::TOwnership<Core::IRefreshTime> holder(refreshTime, owned);
    // Filed like any interface: a pointer to itself, which the holder above
    // releases with its own type.
    if (!refreshTime || m_refreshTime.Get() ||
        !AddInterface(TTypeTexts<Core::IRefreshTime>::Id,
                      new Holder(reinterpret_cast<IDynamicObject*>(refreshTime), false)))
        return false;
    m_refreshTime = std::move(holder);
    return true;
}

const IDynamicObject* CDynamicObject::GetInterface(const char* typeId) const
{
    auto it = m_interfaces.find(typeId);
    return it == m_interfaces.end() ? nullptr : it->second->Get();
}

IDynamicObject* CDynamicObject::GetInterface(const char* typeId)
{
    auto it = m_interfaces.find(typeId);
    return it == m_interfaces.end() ? nullptr : it->second->Get();
}

} // namespace Morvo::Runtime
