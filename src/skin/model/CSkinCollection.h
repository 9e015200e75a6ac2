#pragma once

#include "skin/model/CSkinCollectionBase.h"

#include <climits>

namespace Morvo::Core
{
class ICommand;
}

namespace Morvo::AppEngine
{

// min(min(maxCount, kMaxCollectionCount), max(count, max(0, minCount))),
// never below 0: the upper bound wins when the bounds cross.
int ClampCollectionCount(int count, int minCount, int maxCount);

// The COLLECTION element: a count that skins, scripts and stored states set.
class CSkinCollection : public CSkinCollectionBase, public virtual DataModel::ICollection
{
public:
    explicit CSkinCollection(const char* id) : CSkinCollectionBase(id) {}

    // The bounds SetCount keeps the count within.
    void SetCountRange(int minCount, int maxCount);
    void SetCount(int count) override;

private:
    int m_minCount = 0;
    int m_maxCount = INT_MAX;
};

// A command that sets the collection's count when run; the collection is
// borrowed.
Core::ICommand* CreateSetCountCommand(CSkinCollection* collection, int count);

} // namespace Morvo::AppEngine
