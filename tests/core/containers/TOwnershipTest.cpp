/*
 * Checks a pointer holder that carries an ownership flag, and the cloning variant whose copies own
 * their own objects. Node counts its live instances; the fixture zeroes the count before each test
 * and expects zero after it, when the locals of the test body are gone, so a leak or a double
 * delete shows.
 */
#include "core/containers/TOwnership.h"

#include <gtest/gtest.h>

using namespace Morvo::Core;

namespace
{
struct Node
{
    static inline int live = 0;
    int value;
    explicit Node(int v) : value(v) { ++live; }
    virtual ~Node() { --live; }
    virtual Node* Clone() const { return new Node(value); }
};

struct OwnershipTest : testing::Test
{
    void SetUp() override { Node::live = 0; }
    void TearDown() override { EXPECT_EQ(Node::live, 0); }
};
} // namespace

TEST_F(OwnershipTest, OwnedObjectsAreDeletedOnReplaceAndRelease)
{
    Node borrowed(1);
    {
        TOwnership<Node> holder(new Node(2), true);
        // Deleting the old pointer before storing the new one would leave the holder with a dead
        // object here.
        holder.Set(holder.Get(), true); // the same object: kept
        EXPECT_EQ(holder->value, 2);
        holder.Set(&borrowed, false); // the owned one is deleted
        // Only the borrowed node on the stack is left; node 2 was deleted.
        EXPECT_EQ(Node::live, 1);
        holder.Set(new Node(3), true); // the borrowed one is not
        holder.Release();
        EXPECT_EQ(holder.Get(), nullptr);
        // Release drops the object but leaves the ownership flag set.
        EXPECT_TRUE(holder.IsOwned());
        EXPECT_EQ(Node::live, 1);
    }
    EXPECT_EQ(borrowed.value, 1);
}

TEST_F(OwnershipTest, MoveTransfersOwnership)
{
    TOwnership<Node> a(new Node(4), true);
    TOwnership<Node> b(std::move(a));
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b->value, 4);
    TOwnership<Node> c;
    c = std::move(b);
    EXPECT_EQ(Node::live, 1);
}

TEST_F(OwnershipTest, CopiesOfCloningHolderOwnClones)
{
    Node shared(5);
    TOwnershipWithClone<const Node> borrowed(&shared, false);
    TOwnershipWithClone<const Node> copy(borrowed);
    EXPECT_TRUE(copy.IsOwned());
    EXPECT_NE(copy.Get(), &shared);
    EXPECT_EQ(copy->value, 5);

    TOwnershipWithClone<const Node> empty(nullptr, false);
    copy = empty; // the owned clone is released, null stays null
    EXPECT_EQ(copy.Get(), nullptr);
    copy = borrowed;
    // Self-assignment must not release the clone before copying from it.
    copy = copy;
    EXPECT_EQ(copy->value, 5);
    // The shared node and the one clone in copy; earlier clones are gone.
    EXPECT_EQ(Node::live, 2);
}
