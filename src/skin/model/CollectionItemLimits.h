#pragma once

#include <cstdint>

namespace Morvo::AppEngine
{

class CReplayBudget;

// Collections nest and every item replays its content anew, so one count
// change can ask for work that multiplies at each level. One outermost count
// change or pre-compilation on a thread, with every item its items build,
// is bounded by these limits; past any of them no further item is built.
struct SCollectionItemLimits
{
    int items = 65536;
    int64_t elements = int64_t(1) << 20;
    int depth = 16;
};

// Replaces the limits of every thread (for tests); returns the previous ones.
SCollectionItemLimits SetCollectionItemLimits(const SCollectionItemLimits& limits);

// Items refused on this thread since it started; only ever grows, so a
// caller compares it before and after a count change.
int64_t GetRefusedCollectionItems();

// Held by the outermost count change or pre-compilation: the first scope of
// a thread opens its work session, nested ones join it.
class CCollectionWorkScope
{
public:
    CCollectionWorkScope();
    ~CCollectionWorkScope();
    CCollectionWorkScope(const CCollectionWorkScope&) = delete;
    CCollectionWorkScope& operator=(const CCollectionWorkScope&) = delete;
};

// Held while one item is built: takes one item and one nesting level from
// the session. When IsAllowed is false the item must not be built.
class CCollectionItemBuild
{
public:
    CCollectionItemBuild();
    ~CCollectionItemBuild();
    CCollectionItemBuild(const CCollectionItemBuild&) = delete;
    CCollectionItemBuild& operator=(const CCollectionItemBuild&) = delete;

    bool IsAllowed() const { return m_allowed; }
    // The session's budget for replaying item content.
    CReplayBudget* GetBudget() const;

private:
    CCollectionWorkScope m_scope;
    bool m_allowed = false;
    bool m_entered = false;
};

} // namespace Morvo::AppEngine
