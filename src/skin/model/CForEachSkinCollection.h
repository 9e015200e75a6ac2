#pragma once

#include "core/events/TCommand.h"
#include "skin/model/CSkinCollectionBase.h"

#include <memory>
#include <vector>

namespace Morvo::AppEngine
{

// The FOREACH element: one item per item of the collections it follows, as
// many as the smallest of them has. Read-only: its count follows theirs.
// The followed collections are borrowed; they may go first, as long as
// they are skin collections or are disconnected from it before they go.
class CForEachSkinCollection : public CSkinCollectionBase
{
public:
    explicit CForEachSkinCollection(const char* id);
    // Stops following, then deletes the items.
    ~CForEachSkinCollection() override;

    // Follows the collection's count under its id, in the order of the
    // element's "collection_id".
    void AddFollowedCollection(const char* id, DataModel::IConstCollection& collection);
    // The smallest followed count, within 0 and kMaxCollectionCount.
    int ComputeCount() const;

    // Disconnects the items and stops following every collection.
    void Disconnect() override;
    // C + "_" + item name = C + "[" + index + "]" for each followed C.
    void FillItemVariables(Containers::CNamedAttributes& variables, int index) override;
    // Pre-compiles every followed collection.
    bool Prepare() override;

private:
    struct SFollowed
    {
        Core::CCharString id;
        DataModel::IConstCollection* collection;
        // Set for skin collections: tells when one has gone.
        std::weak_ptr<const CSkinCollectionBase*> alive;
        bool knownAlive;
    };

    bool IsAlive(const SFollowed& followed) const;
    void Unfollow();
    void OnFollowedCountChanging(int count);
    void OnFollowedCountChanged();

    std::vector<SFollowed> m_followed;
    Core::TArgCommand<CForEachSkinCollection, int> m_changingCommand;
    Core::TCommand<CForEachSkinCollection> m_changedCommand;
};

} // namespace Morvo::AppEngine
