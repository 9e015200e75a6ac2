#pragma once

#include "core/events/TCommand.h"
#include "script/model/CASProxyBase.h"

#include <cstddef>
#include <vector>

namespace Morvo::DataModel
{
class IConstCollection;
}

namespace Morvo::AppEngineAngelScript
{

// Told before a slot's group is let go, so what points into it can go too.
class ISlotDropListener
{
public:
    virtual void OnSlotDropped(CASProxyGroup& slot) = 0;

protected:
    ~ISlotDropListener() = default;
};

// A collection: one group per element, each holding the element's proxies
// at the start of its block.
class CASCollectionProxy : public CASProxyBase
{
public:
    CASCollectionProxy(CASProxyGroup& group, DataModel::IConstCollection* collection);

    // Set by the application script engine right after construction.
    void Configure(std::size_t elementSize, Core::ICommand* beginUpdate, Core::ICommand* endUpdate,
                   ISlotDropListener* slotListener);

    void Disconnect() override;
    void TearDown() override;

    // Drops the slots from n on (disconnected first) and adds uninitialised
    // ones up to n.
    void SetElementCount(std::size_t count);
    std::size_t GetElementCount() const { return m_slots.size(); }
    CASProxyGroup* GetSlot(std::size_t index) const { return m_slots[index]; }
    DataModel::IConstCollection* GetCollection() const { return m_collection; }

    // The element's proxy, or null with the script exception raised.
    CASProxyBase* GetElement(unsigned index) const;

    static const char* GetScriptTypeName() { return "Collection"; }

private:
    ~CASCollectionProxy() override = default;
    void OnCountChanging(int count);
    void OnCountChanged();

    DataModel::IConstCollection* m_collection;
    std::size_t m_elementSize = 0;
    std::vector<CASProxyGroup*> m_slots;
    Core::ICommand* m_beginUpdate = nullptr;
    Core::ICommand* m_endUpdate = nullptr;
    ISlotDropListener* m_slotListener = nullptr;
    Core::TArgCommand<CASCollectionProxy, int> m_changingListener{this, &CASCollectionProxy::OnCountChanging};
    Core::TCommand<CASCollectionProxy> m_changedListener{this, &CASCollectionProxy::OnCountChanged};
};

} // namespace Morvo::AppEngineAngelScript
