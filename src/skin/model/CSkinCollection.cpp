/*
 * Bounds a collection's count and brings its items to it: SetCount clamps, stores, then lets the
 * base class create or delete items.
 */
#include "skin/model/CSkinCollection.h"

#include "core/events/TCommand.h"

#include <algorithm>

namespace Morvo::AppEngine
{

int ClampCollectionCount(int count, int minCount, int maxCount)
{
    // With count 5, minimum 10 and maximum 3, upper is 3 and lower 10, so 5 rises to 10 and falls
    // back to 3.
    const int upper = std::min(maxCount, kMaxCollectionCount);
    const int lower = std::max(0, minCount);
    return std::max(0, std::min(upper, std::max(count, lower)));
}

void CSkinCollection::SetCountRange(int minCount, int maxCount)
{
    // The present count stays as it is until the next SetCount.
    m_minCount = minCount;
    m_maxCount = maxCount;
}

void CSkinCollection::SetCount(int count)
{
    StoreCount(ClampCollectionCount(count, m_minCount, m_maxCount));
    UpdateItems();
}

Core::ICommand* CreateSetCountCommand(CSkinCollection* collection, int count)
{
    using Command = Core::TArgCommand<CSkinCollection, int>;
    return new Core::TArgCommandWrapper<Command>(collection, &CSkinCollection::SetCount, count);
}

} // namespace Morvo::AppEngine
