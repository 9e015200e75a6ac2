#pragma once

#include "core/containers/TCharKeyMap.h"
#include "core/containers/TOwnership.h"
#include "core/events/IRefreshTime.h"
#include "core/runtime/IDynamicObject.h"

namespace Morvo::Runtime
{

// A run-time object made of interfaces added under type identifiers. Each
// interface sits in a holder owned by the object; an owning holder deletes
// its interface object with it.
class CDynamicObject : public virtual IDynamicObject
{
public:
    using Holder = Core::TOwnership<IDynamicObject>;

    CDynamicObject() = default;
    explicit CDynamicObject(size_t bucketCount);
    CDynamicObject(const CDynamicObject&) = delete;
    CDynamicObject& operator=(const CDynamicObject&) = delete;
    ~CDynamicObject() override;

    // Takes `holder`. False, with the holder deleted, when `typeId` is null,
    // empty or already present.
    bool AddInterface(const char* typeId, Holder* holder);
    void RemoveInterface(const char* typeId);
    // Files a timer period under its type id; with `owned` the object deletes
    // it (as an IRefreshTime) when it goes. False, with an owned one deleted,
    // when one is filed already.
    bool AddRefreshTime(Core::IRefreshTime* refreshTime, bool owned);

    const IDynamicObject* GetInterface(const char* typeId) const override;
    IDynamicObject* GetInterface(const char* typeId) override;

private:
    CoreUtilities::TCharKeyMap<Holder*> m_interfaces;
    Core::TOwnership<Core::IRefreshTime> m_refreshTime{nullptr, false};
};

} // namespace Morvo::Runtime
