#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TArgEventProvider.h"
#include "core/strings/CCharString.h"
#include "skin/model/ICollection.h"
#include "skin/model/ISkinCollectionItem.h"

#include <memory>

namespace Morvo::Containers
{
class CNamedAttributes;
}

namespace Morvo::AppEngine
{

// Counts are kept within this whatever a skin, a script or a stored state
// asks: each item is a model of its own.
inline constexpr int kMaxCollectionCount = 65536;

// What COLLECTION and FOREACH share: a count, the items an owned factory
// builds from recorded content (item i named id + "[" + i + "]" through the
// item variable), and the two count events. One thread, no locks.
class CSkinCollectionBase : public virtual DataModel::IConstCollection
{
public:
    explicit CSkinCollectionBase(const char* id);
    CSkinCollectionBase(const CSkinCollectionBase&) = delete;
    CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;
    // Deletes every item (both events fire), then the factory.
    ~CSkinCollectionBase() override;

    const char* GetId() const { return m_id.GetString(); }
    const char* GetItemName() const { return m_itemName.GetString(); }
    void SetItemName(const char* name);
    // Owned; items are brought to the count at once.
    void SetItemFactory(ISkinCollectionItemFactory* factory);
    ISkinCollectionItemFactory* GetItemFactory() const { return m_factory.get(); }

    // Creates items at the end or deletes them from the end until there are
    // as many slots as the count. Never runs inside itself for one
    // collection: a count stored meanwhile is caught up when the running
    // pass ends, within a bounded number of passes.
    void UpdateItems();

    int GetCount() const override { return m_count; }
    void Disconnect() override;
    Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_countChanging; }
    Core::IEventProvider& GetCountChangedEvent() override { return m_countChanged; }
    // Builds the throw-away item that compiles the content once.
    bool PreCompile() override;

    // The reader drops the pre-compilation item once every collection of a
    // document is compiled: all are disconnected before any is deleted.
    void DisconnectPreCompileItem();
    void DeletePreCompileItem();

    virtual void FillItemVariables(Containers::CNamedAttributes& variables, int index);
    virtual bool Prepare();

    // Expires when the collection is gone, for those that follow it.
    std::weak_ptr<const CSkinCollectionBase*> GetLifeToken() const { return m_alive; }

protected:
    void StoreCount(int count) { m_count = count; }
    // Disconnects the items from `from` to the last slot.
    void DisconnectItems(int from);

private:
    void RunUpdatePass();
    void FillVariables(Containers::CNamedAttributes& variables, int index);

    int m_count = 0;
    Core::CCharString m_id;
    Core::CCharString m_itemName;
    std::unique_ptr<ISkinCollectionItemFactory> m_factory;
    bool m_preCompiled = false;
    Core::TArgEventProvider<int> m_countChanging;
    Core::CEventProvider m_countChanged;
    bool m_updating = false;
    std::shared_ptr<const CSkinCollectionBase*> m_alive;
};

} // namespace Morvo::AppEngine
