/*
 * Keeps a collection's count equal to the smallest count among the collections it follows. A
 * followed collection reports a change in two steps: its changing event disconnects items here
 * while the followed ones still exist, then its changed event recomputes and stores the count and
 * updates the items. All followed collections share the same two commands, so a handler cannot
 * tell which one fired and the count is worked out from all of them.
 */
#include "skin/model/CForEachSkinCollection.h"

#include "core/containers/CNamedAttributes.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Morvo::AppEngine
{

CForEachSkinCollection::CForEachSkinCollection(const char* id)
    : CSkinCollectionBase(id), m_changingCommand(this, &CForEachSkinCollection::OnFollowedCountChanging),
      m_changedCommand(this, &CForEachSkinCollection::OnFollowedCountChanged)
{
}

CForEachSkinCollection::~CForEachSkinCollection()
{
    Unfollow();
}

void CForEachSkinCollection::AddFollowedCollection(const char* id, DataModel::IConstCollection& collection)
{
    SFollowed followed{Core::CCharString(id ? id : ""), &collection, {}, false};
    // Only a skin collection has a life token to watch. A collection of another kind is taken as
    // alive until Unfollow, so its pointer must stay valid that long.
    if (const auto* skinCollection = dynamic_cast<const CSkinCollectionBase*>(&collection))
    {
        followed.alive = skinCollection->GetLifeToken();
        followed.knownAlive = true;
    }
    m_followed.push_back(std::move(followed));
    collection.GetCountChangingEvent().AddListener(m_changingCommand);
    collection.GetCountChangedEvent().AddListener(m_changedCommand);
    StoreCount(ComputeCount());
    UpdateItems();
}

bool CForEachSkinCollection::IsAlive(const SFollowed& followed) const
{
    return !followed.knownAlive || !followed.alive.expired();
}

int CForEachSkinCollection::ComputeCount() const
{
    // Counts of 5 and 3 give 3; if the 3 grows to 8, the result is 5. With nothing alive to follow
    // the result is 0, not the INT_MAX start value.
    int smallest = INT_MAX;
    bool any = false;
    for (const SFollowed& followed : m_followed)
    {
        if (!IsAlive(followed))
            continue;
        smallest = std::min(smallest, followed.collection->GetCount());
        any = true;
    }
    if (!any || smallest < 0)
        return 0;
    return std::min(smallest, kMaxCollectionCount);
}

void CForEachSkinCollection::Disconnect()
{
    CSkinCollectionBase::Disconnect();
    Unfollow();
}

void CForEachSkinCollection::Unfollow()
{
    // Emptying the member first makes a repeated call harmless, as when destruction comes after
    // Disconnect.
    std::vector<SFollowed> followed = std::move(m_followed);
    m_followed.clear();
    for (const SFollowed& entry : followed)
    {
        if (!IsAlive(entry))
            continue;
        entry.collection->GetCountChangingEvent().RemoveListener(&m_changingCommand);
        entry.collection->GetCountChangedEvent().RemoveListener(&m_changedCommand);
    }
}

void CForEachSkinCollection::FillItemVariables(Containers::CNamedAttributes& variables, int index)
{
    // For id "bands", item name "item" and index 2, bands_item becomes bands[2]; a negative index
    // gives bands[].
    const std::string brackets = "[" + (index < 0 ? std::string() : std::to_string(index)) + "]";
    for (const SFollowed& followed : m_followed)
    {
        const std::string name = std::string(followed.id.GetString()) + "_" + GetItemName();
        const std::string value = followed.id.GetString() + brackets;
        variables.SetValue(name.c_str(), value.c_str());
    }
}

bool CForEachSkinCollection::Prepare()
{
    bool result = true;
    // Pre-compiling may build items that change what is followed.
    const std::vector<SFollowed> followed = m_followed;
    // PreCompile stands before the && so that one failure does not skip the collections after it.
    for (const SFollowed& entry : followed)
        if (IsAlive(entry))
            result = entry.collection->PreCompile() && result;
    return result;
}

void CForEachSkinCollection::OnFollowedCountChanging(int count)
{
    // These items refer to items of the followed collection about to go.
    DisconnectItems(std::max(0, count));
}

void CForEachSkinCollection::OnFollowedCountChanged()
{
    StoreCount(ComputeCount());
    UpdateItems();
}

} // namespace Morvo::AppEngine
