/*
 * Bounds the work nested collections can cause on one thread. The first scope on a thread zeroes
 * the item and depth counts and creates the replay budget; nested scopes share them, and the last
 * to close frees the budget. Each item build holds a scope of its own, so the budget exists before
 * its checks run. The limits are common to all threads.
 */
#include "skin/model/CollectionItemLimits.h"

#include "skin/parser/CReplayBudget.h"

#include <atomic>
#include <memory>

namespace Morvo::AppEngine
{

namespace
{

std::atomic<int> g_maxItems{SCollectionItemLimits{}.items};
std::atomic<int64_t> g_maxElements{SCollectionItemLimits{}.elements};
std::atomic<int> g_maxDepth{SCollectionItemLimits{}.depth};

// Attribute bytes are bounded too, well above what the elements need.
constexpr int64_t kBytesPerElement = 64;

struct SSession
{
    int scopes = 0;
    int items = 0;
    int depth = 0;
    std::unique_ptr<CReplayBudget> budget;
    int64_t refused = 0;
};

thread_local SSession t_session;

} // namespace

SCollectionItemLimits SetCollectionItemLimits(const SCollectionItemLimits& limits)
{
    SCollectionItemLimits previous;
    previous.items = g_maxItems.exchange(limits.items);
    previous.elements = g_maxElements.exchange(limits.elements);
    previous.depth = g_maxDepth.exchange(limits.depth);
    return previous;
}

int64_t GetRefusedCollectionItems()
{
    return t_session.refused;
}

CCollectionWorkScope::CCollectionWorkScope()
{
    if (t_session.scopes++ > 0)
        return;
    t_session.items = 0;
    t_session.depth = 0;
    const int64_t elements = g_maxElements.load();
    // The element limit is read only here, so a change waits for the next session. The default
    // 1048576 elements give 1048576 * 64 + 1048576 = 68157440 bytes.
    t_session.budget =
        std::make_unique<CReplayBudget>(elements, elements * kBytesPerElement + (int64_t(1) << 20));
}

CCollectionWorkScope::~CCollectionWorkScope()
{
    if (--t_session.scopes == 0)
        t_session.budget.reset();
}

CCollectionItemBuild::CCollectionItemBuild()
{
    SSession& session = t_session;
    if (session.items >= g_maxItems.load() || session.depth >= g_maxDepth.load() ||
        session.budget->GetRemaining() <= 0 || session.budget->IsExhausted())
    {
        ++session.refused;
        return;
    }
    ++session.items;
    ++session.depth;
    m_entered = true;
    m_allowed = true;
}

CCollectionItemBuild::~CCollectionItemBuild()
{
    // A refused build never raised the depth, so it must not lower it.
    if (m_entered)
        --t_session.depth;
}

CReplayBudget* CCollectionItemBuild::GetBudget() const
{
    return t_session.budget.get();
}

} // namespace Morvo::AppEngine
