/*
 * Follows the reference count of items that own a value, first by hand, then through
 * RefCountItemPtr, then from several threads. A new item starts with one reference belonging to
 * its maker, and the release that brings the count to zero deletes the item along with what it
 * holds. Tracked::live makes that deletion visible.
 */
#include "core/containers/RefCountItem.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Morvo::Core;

namespace
{
struct Tracked
{
    static inline int live = 0;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    ~Tracked() { --live; }
};
} // namespace

TEST(RefCountItemTest, TextItemKeepsItsOwnCopy)
{
    char text[] = "gain";
    auto* item = new RefCountItem<const char*, CCharString>(text);
    text[0] = 'r';
    EXPECT_STREQ(item->GetValue(), "gain");
    EXPECT_EQ(item->GetRefCount(), 1);
    EXPECT_EQ(item->Release(), 0);
}

TEST(RefCountItemTest, LastReleaseDeletesHeldObject)
{
    auto* item = new RefCountItem<const Tracked&, OwnedPtr<Tracked>>(new Tracked(7));
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_EQ(item->GetValue().value, 7);
    EXPECT_EQ(item->AddRef(), 2);
    EXPECT_EQ(item->Release(), 1);
    EXPECT_EQ(Tracked::live, 1);
    item->Release();
    EXPECT_EQ(Tracked::live, 0);
}

TEST(RefCountItemTest, PointerTakesAndGivesBackReferences)
{
    auto* first = new RefCountItem<const Tracked&, OwnedPtr<Tracked>>(new Tracked(1));
    auto* second = new RefCountItem<const Tracked&, OwnedPtr<Tracked>>(new Tracked(2));
    {
        RefCountItemPtr<const Tracked&> a(first); // adopts the maker's reference
        RefCountItemPtr<const Tracked&> b(a);
        EXPECT_EQ(first->GetRefCount(), 2);

        b.Set(first); // the item already held: count unchanged
        EXPECT_EQ(first->GetRefCount(), 2);

        // Set takes a reference of its own: first drops from 2 to 1 and second rises from 1 to 2.
        // The maker's reference to second must therefore be released separately below.
        b.Set(second);
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(second->GetRefCount(), 2);
        second->Release();

        // This drops the last reference to first and shares second.
        a = b;
        EXPECT_EQ(Tracked::live, 1); // the first object is gone
        EXPECT_EQ(a.Get()->GetValue().value, 2);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(RefCountItemTest, SharedItemCountsAcrossThreads)
{
    auto* item = new MTRefCountItem<const Tracked&, OwnedPtr<Tracked>>(new Tracked(3));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [item]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    // The maker's reference keeps the count at 1 or more, so no thread's Release
                    // can delete the item while others use it.
                    item->AddRef();
                    item->Release();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // The count is exact only once the threads have joined; a lost update would leave it different
    // from 1.
    EXPECT_EQ(item->GetRefCount(), 1);
    item->Release();
    EXPECT_EQ(Tracked::live, 0);
}
