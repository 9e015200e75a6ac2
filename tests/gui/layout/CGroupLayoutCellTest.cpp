/*
 * Checks the group cell: who owns its children, where new ones are inserted, when a change lays
 * the group out again, and how it copes with deep trees and extreme values. Ownership is followed
 * through the static instance count of CCountedCell, which the fixture resets before a test and
 * expects back at zero after it. AddCell's flag decides whether the group deletes a child, while
 * RemoveCell's flag merely permits the deletion of an owned one. Layout is off until
 * SetLayoutEnabled or a single Update, so the tests build their trees first and then compare sizes
 * and rectangles.
 */
#include "layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace Morvo::Layout::Test
{
namespace
{

using Core::C2DSize;

class CGroupLayoutCellTest : public ::testing::Test
{
protected:
    void SetUp() override { CCountedCell::instances = 0; }
    // Runs after the locals of the test body are gone, so a group declared there has already
    // deleted what it owned, and a count above zero is a leak.
    void TearDown() override { EXPECT_EQ(CCountedCell::instances, 0); }

    // The caller gets a bare pointer and must hand it to a group as owned or keep it in a smart
    // pointer. With automatic size left on, the childless cell would measure as empty instead of
    // keeping its 10 x 10.
    static CCountedCell* Counted()
    {
        auto* cell = new CCountedCell(10, 10);
        cell->SetAutoSize(false);
        return cell;
    }
};

TEST_F(CGroupLayoutCellTest, OwnedChildrenAreDeletedAndOthersSurviveWithoutParent)
{
    CCountedCell kept(10, 10);
    {
        CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutHorizontal);
        CCountedCell* removed = Counted();
        group.AddCell(removed, true);
        group.AddCell(Counted(), true);
        group.AddCell(&kept, false);
        // The local cell counts too: kept, removed and the unnamed one make 3.
        EXPECT_EQ(CCountedCell::instances, 3);

        group.RemoveCell(removed, true);
        EXPECT_EQ(CCountedCell::instances, 2);
        group.RemoveCell(&kept, true); // not owned: survives
        EXPECT_FALSE(kept.HasParent());
        // The options belong to the membership in a group, so a cell without a parent has none.
        EXPECT_EQ(kept.GetOptions(), nullptr);

        EXPECT_NE(group.AddCell(&kept, false), nullptr); // and can come back
        EXPECT_EQ(kept.GetParent(), &group);
    }
    EXPECT_EQ(CCountedCell::instances, 1); // the group's destruction took the owned one
    EXPECT_FALSE(kept.HasParent());
}

TEST_F(CGroupLayoutCellTest, RemovingWithoutDeletionKeepsAnOwnedChild)
{
    CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutHorizontal);
    // While the child is in the group as owned, both the group and this pointer would delete it.
    // Removing it with false ends the group's claim before either is destroyed.
    std::unique_ptr<CCountedCell> child(Counted());
    group.AddCell(child.get(), true);
    group.RemoveCell(child.get(), false);
    EXPECT_FALSE(child->HasParent());
    EXPECT_EQ(CCountedCell::instances, 1);
}

TEST_F(CGroupLayoutCellTest, RefusesNullParentedAndSelf)
{
    CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutHorizontal);
    CGroupLayoutCell other(0, 0, 0, 0, 0, kLayoutHorizontal);
    CCountedCell* child = Counted();
    other.AddCell(child, true);
    EXPECT_EQ(group.AddCell(nullptr, true), nullptr);
    // A cell has one parent at a time: the second group refuses it with null, and the first keeps
    // both the child and its ownership.
    EXPECT_EQ(group.AddCell(child, false), nullptr);
    EXPECT_EQ(group.AddCell(&group, false), nullptr);
    EXPECT_EQ(child->GetParent(), &other);
}

// Clear clears every child, owned or not, and leaves the survivors free: a
// later change of one must touch neither the group's entries nor the group.
TEST_F(CGroupLayoutCellTest, ChangingAChildAfterClearTouchesNoFreedMemory)
{
    // Declared before the other group and not owned by it, so it outlives it. Its own counted
    // child shows whether Clear reaches down into children that are not owned.
    CGroupLayoutCell keptGroup(0, 0, 0, 0, 0, kLayoutHorizontal);
    keptGroup.AddCell(Counted(), true);
    auto group = std::make_unique<CGroupLayoutCell>(0, 0, 0, 0, 0, kLayoutHorizontal);
    group->AddCell(&keptGroup, false);
    group->AddCell(Counted(), true);
    group->SetLayoutEnabled(true);

    group->Clear();
    EXPECT_EQ(CCountedCell::instances, 0);
    EXPECT_EQ(keptGroup.GetSize(), C2DSize(0, 0)); // cleared although not owned
    // The former parent must be gone before the changes below, otherwise a pointer left behind in
    // the child would still find a live group.
    group.reset();

    keptGroup.SetExplicitSize({50, 50});
    keptGroup.SetMinSize({60, 60});
    // The explicit size stays at 50 although the minimum set after it is 60.
    EXPECT_EQ(keptGroup.GetSize(), C2DSize(50, 50));
}

TEST_F(CGroupLayoutCellTest, DetachLeavesTheGroup)
{
    CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutHorizontal);
    std::unique_ptr<CCountedCell> child(Counted());
    group.AddCell(child.get(), true);
    group.SetLayoutEnabled(true);
    ASSERT_EQ(group.GetSize(), C2DSize(10, 10));
    // Leaves from the child's side, with the same effect as removal without deletion: the
    // unique_ptr is the sole owner again. The group is laid out at once and, empty and without
    // margins, shrinks to nothing.
    child->Detach();
    EXPECT_FALSE(child->HasParent());
    EXPECT_EQ(group.GetSize(), C2DSize(0, 0));
}

TEST_F(CGroupLayoutCellTest, InsertionPointKeepsConsecutiveAdditionsInOrder)
{
    CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutHorizontal);
    CCountedCell* a = Counted();
    CCountedCell* b = Counted();
    CCountedCell* c = Counted();
    CCountedCell* d = Counted();
    CCountedCell* e = Counted();
    group.AddCell(a, true);
    group.AddCell(b, true);
    EXPECT_EQ(group.GetInsertionPoint(), b);
    // New cells go in behind the insertion point, which then moves on to the new cell. So c lands
    // after a and d after c, instead of both landing directly after a in reverse order.
    group.SetInsertionPoint(a);
    group.AddCell(c, true);
    group.AddCell(d, true);
    EXPECT_EQ(group.GetInsertionPoint(), d);
    // Null stands for the front of the group, not for its end.
    group.SetInsertionPoint(nullptr);
    EXPECT_EQ(group.GetInsertionPoint(), nullptr);
    group.AddCell(e, true);
    group.Update();

    // e a c d b, 10 pixels each
    const std::vector<int> expected = {10, 40, 20, 30, 0};
    // Same order as the expected positions: a at 10, b at 40, c at 20, d at 30 and e at 0.
    const CCountedCell* cells[] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Placed(*cells[i]).x, expected[i]) << i;

    group.RemoveCell(c, true); // any removal sends the insertion point to the end
    EXPECT_EQ(group.GetInsertionPoint(), b);
}

TEST_F(CGroupLayoutCellTest, OptionsChangesRelayoutTheGroup)
{
    CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutHorizontal);
    ILayoutOptions* options = group.AddCell(Counted(), true);
    group.AddCell(Counted(), true);
    group.SetLayoutEnabled(true);
    ASSERT_EQ(group.GetSize(), C2DSize(20, 10));
    // The first child now covers 30 to 40 and the second follows it from 40 to 50, hence the width
    // of 50. No Update is needed, because the options report the change to the group.
    options->SetHPosition(30);
    EXPECT_EQ(group.GetSize(), C2DSize(50, 10));
}

TEST_F(CGroupLayoutCellTest, ReflowWithoutDisplayedChildrenIsTheMargins)
{
    CGroupLayoutCell group(0, 0, 4, 3, 0, kLayoutVertical);
    group.SetReflow(true);
    CCountedCell* hidden = Counted();
    group.AddCell(hidden, true);
    // With its one child hidden the reflow has no line to build, and twice the margins remain: 2 *
    // 4 by 2 * 3.
    hidden->SetDisplayed(false);
    group.SetLayoutEnabled(true);
    EXPECT_EQ(group.GetSize(), C2DSize(8, 6));
}

TEST_F(CGroupLayoutCellTest, VerticalReflowWrapsIntoColumns)
{
    CGroupLayoutCell group(0, 25, 0, 0, 0, kLayoutVertical);
    // Reflow needs a fixed length along the flow to wrap at. Two cells take 20 of the 25, a third
    // would need 30 and so opens a second column at x 10. The width is still automatic and becomes
    // 20.
    group.SetAutoHeight(false);
    group.SetReflow(true);
    CCountedCell* cells[3] = {Counted(), Counted(), Counted()};
    for (CCountedCell* cell : cells)
        group.AddCell(cell, true);
    group.SetLayoutEnabled(true);
    EXPECT_EQ(group.GetSize(), C2DSize(20, 25));
    EXPECT_EQ(Placed(*cells[1]), Core::C2DRectangle(0, 10, 10, 10));
    EXPECT_EQ(Placed(*cells[2]), Core::C2DRectangle(10, 0, 10, 10));
}

// Skins may hand any float or int; nothing may overflow on the way to a
// rectangle (UBSan watches the arithmetic).
TEST_F(CGroupLayoutCellTest, EnablingADeepTreeLaysEachCellOutOnce)
{
    // A chain of groups, every other link a table; the innermost cell is a
    // leaf of fixed size. Enabled from the root, the tree is measured and
    // placed in one pass: a pass per level costs the square of the depth.
    constexpr int kDepth = 300; // even: the innermost link is a table
    for (const bool hidden : {false, true})
    {
        std::vector<CCountedCell*> counted;
        auto root = std::make_unique<CGroupLayoutCell>(0, 0, 1, 1, 0, kLayoutVertical);
        IGroupLayoutCell* parent = root.get();
        for (int level = 0; level < kDepth; ++level)
        {
            IGroupLayoutCell* cell = nullptr;
            // Even levels are counted groups and odd levels tables, which gives 150 of each. Every
            // link has margins of 1 and so adds 2 to both dimensions.
            if (level % 2 == 0)
            {
                auto* group = new CCountedCell(0, 0);
                group->SetHMargin(1);
                group->SetVMargin(1);
                counted.push_back(group);
                cell = group;
            }
            else
                cell = new CTableLayoutCell(0, 0, 1, 1, 0, 0);
            // A table refuses cells until it has a current row, so the row must come before
            // AddCell.
            if (auto* table = dynamic_cast<CTableLayoutCell*>(parent))
                table->AddRow({});
            ASSERT_TRUE(parent->AddCell(cell, true));
            parent = cell;
        }
        // The reference cast throws if the innermost link is not a table, which would happen with
        // an odd depth.
        dynamic_cast<CTableLayoutCell&>(*parent).AddRow({});
        ASSERT_TRUE(parent->AddCell(Leaf(7, 5), true));
        // A hidden link keeps its subtree's size to itself.
        if (hidden)
            counted.back()->SetDisplayed(false);

        root->SetLayoutEnabled(true);
        for (CCountedCell* cell : counted)
        {
            EXPECT_FALSE(cell->IsDirty());
            // The limits are constants that hold for the whole chain. Work repeated for each level
            // would push the counters of the inner cells up with the depth.
            EXPECT_LE(cell->layouts, 2);
            EXPECT_LE(cell->measures, 2);
            EXPECT_LE(cell->notificationSwitches, 8);
        }
        // Each level adds its margins; the levels above the hidden one
        // only theirs.
        const C2DSize front =
            hidden ? C2DSize(2 * (kDepth - 2), 2 * (kDepth - 2)) : C2DSize(7 + 2 * kDepth, 5 + 2 * kDepth);
        // Shown, the leaf of 7 x 5 grows by 2 at each of 300 levels to 607 x 605. Hidden, the link
        // at level 298 counts for nothing and the 298 levels above it leave 596 x 596. The root
        // adds its own 2 on top.
        EXPECT_EQ(counted.front()->GetSize(), front) << hidden;
        EXPECT_EQ(root->GetSize().width, front.width + 2) << hidden;
    }
}

TEST_F(CGroupLayoutCellTest, ExtremeSkinValuesStayInTheIntRange)
{
    for (ELayoutType type : {kLayoutHorizontal, kLayoutVertical, kLayoutStack})
    {
        CGroupLayoutCell group(100, 100, 10, 10, 5, type);
        group.SetAutoSize(false);
        CCountedCell* huge = Counted();
        group.AddCell(huge, true)->SetRelativeWidth(1e30f);
        group.AddCell(Counted(), true)->SetFlex(3e38f);
        group.AddCell(Counted(), true)->SetFlex(INFINITY);
        ILayoutOptions* far = group.AddCell(Counted(), true);
        // Position and offset sit at opposite ends of the int range, so adding them, or adding a
        // size to them, would overflow in plain int arithmetic.
        far->SetHPosition(INT_MAX);
        far->SetVPosition(INT_MIN);
        // Still greater than zero, so it takes part in the sharing next to an infinite flex.
        far->SetFlex(1e-45f);
        group.SetOffset({INT_MAX, INT_MIN});
        group.SetLayoutEnabled(true);
        // The fraction of the inner width is far beyond int and is capped at INT_MAX; converting
        // such a float to int directly would be undefined.
        EXPECT_EQ(huge->GetSize().width, INT_MAX);

        // Spacing of INT_MAX overflows as soon as it is added to a column or row. No rectangle of
        // the table is checked: getting through the layout is the test.
        CTableLayoutCell table(50, 50, 0, 0, INT_MAX, INT_MAX);
        table.SetAutoSize(false);
        table.AddRow({1e30f, -1, 3e38f});
        table.AddCell(Counted(), true)->SetFlex(3e38f);
        table.AddCell(Counted(), true)->SetRelativeHeight(1e30f);
        table.AddRow({NAN, -1, NAN});
        table.AddCell(Counted(), true)->SetRelativeWidth(-INFINITY);
        table.SetLayoutEnabled(true);
        // Switched on while layout is enabled, so the same extreme children also go through the
        // wrapping code.
        group.SetReflow(true);
    }
}

using CGroupLayoutCellDeathTest = CGroupLayoutCellTest;

// GoogleTest runs suites whose name ends in DeathTest before the others, which is why the fixture
// has a second name.
TEST_F(CGroupLayoutCellDeathTest, DestroyingACellStillInAGroupAsserts)
{
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are off";
#endif
    // This style starts the test program afresh for the dying child instead of carrying on in a
    // plain fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so the parent's cells and instance count are untouched.
    // The child cell is added as not owned, so deleting it is the caller's business, but it has to
    // leave the group first. The text must match the assert's message.
    EXPECT_DEATH(
        {
            CGroupLayoutCell group(0, 0, 0, 0, 0, kLayoutHorizontal);
            auto* child = new CGroupLayoutCell(0, 0, 0, 0, 0, kLayoutHorizontal);
            group.AddCell(child, false);
            delete child;
        },
        "detached or deleted by its group");
}

} // namespace
} // namespace Morvo::Layout::Test
