/*
 * Mirrors a model collection as a row of slots, each a proxy group of its own. The collection's
 * two count events drive it: the changing event opens an update and drops surplus slots, the
 * changed event closes it. New slots stay empty until the engine's ExposeElements fills them.
 */
#include "script/model/CASCollectionProxy.h"

#include "script/model/CASProxyGroup.h"
#include "script/model/ProxyTypes.h"
#include "skin/model/ICollection.h"

namespace Morvo::AppEngineAngelScript
{

CASCollectionProxy::CASCollectionProxy(CASProxyGroup& group, DataModel::IConstCollection* collection)
    : CASProxyBase(kProxyCollection, group), m_collection(collection)
{
    if (m_collection)
    {
        m_collection->GetCountChangingEvent().AddListener(m_changingListener);
        m_collection->GetCountChangedEvent().AddListener(m_changedListener);
    }
}

void CASCollectionProxy::Configure(std::size_t elementSize, Core::ICommand* beginUpdate,
                                   Core::ICommand* endUpdate, ISlotDropListener* slotListener)
{
    m_elementSize = elementSize;
    m_beginUpdate = beginUpdate;
    m_endUpdate = endUpdate;
    m_slotListener = slotListener;
}

// The slots go while the listener is still set, because SetElementCount reports each dropped slot
// to it.
void CASCollectionProxy::Disconnect()
{
    if (m_collection)
    {
        m_collection->GetCountChangingEvent().RemoveListener(&m_changingListener);
        m_collection->GetCountChangedEvent().RemoveListener(&m_changedListener);
        m_collection = nullptr;
    }
    SetElementCount(0);
    // The engine that listens may be gone once this proxy is dead.
    m_slotListener = nullptr;
    m_beginUpdate = nullptr;
    m_endUpdate = nullptr;
}

void CASCollectionProxy::TearDown()
{
    Disconnect();
    CASProxyBase::TearDown();
}

// Going from 5 slots to 3 drops slots 3 and 4. Each is disconnected and reported before its
// release, since that may free the group; if a script handle keeps it alive, its proxies are
// already dead.
void CASCollectionProxy::SetElementCount(std::size_t count)
{
    for (std::size_t index = count; index < m_slots.size(); ++index)
    {
        CASProxyGroup* slot = m_slots[index];
        m_slots[index] = nullptr;
        slot->DisconnectAll();
        if (m_slotListener)
            m_slotListener->OnSlotDropped(*slot);
        slot->Release();
    }
    const std::size_t old = m_slots.size();
    m_slots.resize(count, nullptr);
    for (std::size_t index = old; index < count; ++index)
        m_slots[index] = new CASProxyGroup(m_elementSize);
}

CASProxyBase* CASCollectionProxy::GetElement(unsigned index) const
{
    if (index >= m_slots.size())
    {
        RaiseScriptException("Index out of bounds");
        return nullptr;
    }
    CASProxyGroup* slot = m_slots[index];
    if (!slot->IsInitialised() || slot->GetProxies().empty())
    {
        RaiseScriptException("Uninitialized element at Index");
        return nullptr;
    }
    // The element's own proxy is constructed before those of its members, so it is the first in
    // the list.
    return slot->GetProxies().front();
}

void CASCollectionProxy::OnCountChanging(int count)
{
    if (m_beginUpdate)
        m_beginUpdate->Execute();
    // Only shrinking happens here, ahead of the change itself. A negative count drops nothing.
    if (count >= 0 && static_cast<std::size_t>(count) < m_slots.size())
        SetElementCount(static_cast<std::size_t>(count));
}

void CASCollectionProxy::OnCountChanged()
{
    if (m_endUpdate)
        m_endUpdate->Execute();
}

} // namespace Morvo::AppEngineAngelScript
