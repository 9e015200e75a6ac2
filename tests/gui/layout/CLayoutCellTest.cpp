/*
 * Checks what the layout cells have in common: options that report changes, proposed against
 * explicit sizes, batched notifications, and how far a change spreads through a tree. Event
 * counters and the counters in CCountedCell show how much work was done, not just what came out.
 * They are attached or reset after the first layout where a later pass is to be counted alone.
 * Where a change is meant to take effect at once, layout is enabled first; otherwise the change
 * marks cells dirty until Update.
 */
#include "layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Morvo::Layout::Test
{
namespace
{

using Core::C2DSize;
using Core::C2DVector;

TEST(CLayoutOptionsTest, SettersNotifyOnlyOnChangeAndCopiesGetTheirOwnEvent)
{
    CLayoutOptions options;
    CEventCounter changed(options.GetChangedEvent());
    options.SetHPosition(0); // the value stays 0, but the position becomes set
    options.SetHPosition(0);
    EXPECT_EQ(changed.count, 1);
    EXPECT_TRUE(options.IsHPositionSet());

    // NaN differs from itself, so a plain comparison would report a change at the second call too.
    // The alignment is 1 already, which leaves one event for these three calls and 2 in total.
    options.SetFlex(NAN);
    options.SetFlex(NAN);
    options.SetHAlign(1);
    EXPECT_EQ(changed.count, 2);
    EXPECT_TRUE(std::isnan(options.GetFlex())); // getters return what was set

    CLayoutOptions copy(options);
    EXPECT_TRUE(copy.IsHPositionSet());
    // A real change, but on the copy: the listener stays with the original's event and is not
    // called.
    copy.SetVAlign(0);
    EXPECT_EQ(changed.count, 2);
}

TEST(CLayoutCellTest, ProposedSizeKeepsFixedDimensionsAndAppliesLimits)
{
    std::unique_ptr<CGroupLayoutCell> cell(Leaf(10, 10));
    cell->SetMinSize({20, 20});
    // Fixes the width alone; the height of 0 is merely the current value and can still be changed
    // by a proposal.
    cell->SetWidth({5, 0});
    EXPECT_EQ(cell->GetSize(), C2DSize(5, 0)); // explicit sizes are stored unclamped
    cell->SetSize({100, 100});                 // a proposal leaves the fixed width alone
    EXPECT_EQ(cell->GetSize(), C2DSize(5, 100));
    cell->SetMaxSize({-1, 50});
    cell->SetSize({100, 100});
    // The proposed height of 100 is cut to the maximum of 50.
    EXPECT_EQ(cell->GetSize(), C2DSize(5, 50));
    cell->SetSize({0, 0});
    // The height is raised to the minimum of 20, while the fixed width stays at 5, below that same
    // minimum.
    EXPECT_EQ(cell->GetSize(), C2DSize(5, 20));
}

TEST(CLayoutCellTest, NotificationsOffReportOnlyTheNetChange)
{
    std::unique_ptr<CGroupLayoutCell> cell(Leaf(10, 10));
    CEventCounter sized(cell->GetSizeChangedEvent());
    // Returns the previous state, so a caller can restore it and nest such sections.
    EXPECT_TRUE(cell->SetNotificationsEnabled(false));
    cell->SetSize({30, 30});
    cell->SetSize({40, 40});
    // Back at the size the cell had when notifications went off, so there is no net change to
    // report.
    cell->SetSize({0, 0});
    EXPECT_FALSE(cell->SetNotificationsEnabled(true));
    EXPECT_EQ(sized.count, 0);

    cell->SetNotificationsEnabled(false);
    cell->SetSize({30, 30});
    cell->SetSize({40, 40});
    // Turning notifications on again is what sends the event: one for the whole way to 40 x 40,
    // none for the stop at 30 x 30.
    cell->SetNotificationsEnabled(true);
    EXPECT_EQ(sized.count, 1);
}

TEST(CLayoutCellTest, RelayoutWithLayoutOffOnlyMarksDirty)
{
    CCountedCell cell(10, 10);
    cell.Relayout();
    EXPECT_TRUE(cell.IsDirty());
    // The request is remembered in the dirty flag without any measuring.
    EXPECT_EQ(cell.measures, 0);

    cell.SetLayoutEnabled(true);
    EXPECT_EQ(cell.relayouts, 2); // the request above and the one enabling made
    // Both requests are answered by one measurement.
    EXPECT_EQ(cell.measures, 1);
    EXPECT_FALSE(cell.IsDirty());
}

// Each child reports one size and one position change per pass, however
// often the pass resized or moved it.
TEST(CLayoutCellTest, APassFiresAtMostOneEventOfEachKindPerChild)
{
    CGroupLayoutCell root(40, 10, 0, 0, 0, kLayoutHorizontal);
    root.SetAutoSize(false);
    CLayoutOptions flex;
    flex.SetFlex(1.0f);
    CGroupLayoutCell* children[3];
    for (auto& child : children)
    {
        child = Leaf(10, 10);
        root.AddCell(child, flex, true);
    }
    root.SetLayoutEnabled(true);
    // The spare 10 is shared as 3, 4 and 3, so the third child starts at 13 + 14 = 27.
    ASSERT_EQ(Placed(*children[2]), Core::C2DRectangle(27, 0, 13, 10));

    // Attached after the first layout, so that just the events of the next pass are counted.
    CEventCounter sized[3] = {CEventCounter(children[0]->GetSizeChangedEvent()),
                              CEventCounter(children[1]->GetSizeChangedEvent()),
                              CEventCounter(children[2]->GetSizeChangedEvent())};
    CEventCounter moved[3] = {CEventCounter(children[0]->GetPositionChangedEvent()),
                              CEventCounter(children[1]->GetPositionChangedEvent()),
                              CEventCounter(children[2]->GetPositionChangedEvent())};
    // Spare grows from 10 to 40, shared as 13, 14 and 13: the widths become 23, 24 and 23 and the
    // third child starts at 47. The first child stays at x 0, so it reports a new size but no
    // move.
    root.SetPreferredSize({70, 10});

    EXPECT_EQ(Placed(*children[2]), Core::C2DRectangle(47, 0, 23, 10));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sized[i].count, 1) << i;
        EXPECT_EQ(moved[i].count, i == 0 ? 0 : 1) << i;
    }
}

TEST(CLayoutCellTest, ALeafChangeMeasuresOnlyTheDirtyCellsOnItsPath)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutVertical);
    auto* a = new CCountedCell(0, 0);
    auto* b = new CCountedCell(0, 0);
    a->SetAutoSize(true);
    b->SetAutoSize(true);
    root.AddCell(a, true);
    root.AddCell(b, true);
    CCountedCell* leaves[4] = {new CCountedCell(10, 10), new CCountedCell(10, 10), new CCountedCell(10, 10),
                               new CCountedCell(10, 10)};
    for (int i = 0; i < 4; ++i)
    {
        leaves[i]->SetAutoSize(false);
        (i < 2 ? a : b)->AddCell(leaves[i], true);
    }
    root.SetLayoutEnabled(true);
    // The first layout measured these cells; starting again from zero leaves the effect of the
    // single change.
    for (CCountedCell* cell : {a, b, leaves[0], leaves[1], leaves[2], leaves[3]})
        cell->measures = 0;

    leaves[0]->SetExplicitSize({30, 10});

    EXPECT_EQ(leaves[0]->measures, 1);
    EXPECT_EQ(a->measures, 1);
    // The sibling under the same parent is not measured either: its last result is still valid and
    // is reused.
    EXPECT_EQ(leaves[1]->measures + b->measures + leaves[2]->measures + leaves[3]->measures, 0);
    // The first row is now 30 + 10 wide, the second still 20, and two rows of 10 make the height.
    EXPECT_EQ(root.GetSize(), C2DSize(40, 20));
}

// The parent set the width from the fraction; the child measuring alone must
// not take it back.
TEST(CLayoutCellTest, RelativeChildKeepsItsWidthWhenRelayoutingAlone)
{
    CGroupLayoutCell root(100, 20, 0, 0, 0, kLayoutHorizontal);
    root.SetAutoSize(false);
    auto* child = new CGroupLayoutCell(0, 0, 0, 0, 0, kLayoutHorizontal);
    child->AddCell(Leaf(10, 10), true);
    CLayoutOptions half;
    // Half of 100 is 50, whereas the child's own content would measure 10.
    half.SetRelativeWidth(0.5f);
    root.AddCell(child, half, true);
    root.SetLayoutEnabled(true);
    ASSERT_EQ(child->GetSize(), C2DSize(50, 10));

    // Starts at the child and not at the root, so the parent does not get to apply the fraction
    // first.
    child->Relayout();
    EXPECT_EQ(child->GetSize(), C2DSize(50, 10));
}

TEST(CLayoutCellTest, DisplayedInTreeFollowsTheAncestors)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutHorizontal);
    auto* middle = new CGroupLayoutCell(0, 0, 0, 0, 0, kLayoutHorizontal);
    CGroupLayoutCell* leaf = Leaf(10, 10);
    root.AddCell(middle, true);
    middle->AddCell(leaf, true);
    middle->SetDisplayed(false);
    // The cell's own flag is not touched by a hidden ancestor, so showing the ancestor again
    // brings the leaf back as it was.
    EXPECT_TRUE(leaf->IsDisplayed());
    EXPECT_FALSE(leaf->IsDisplayedInTree());
    middle->SetDisplayed(true);
    EXPECT_TRUE(leaf->IsDisplayedInTree());
}

// Without a parent a changed displayed flag lays the cell out by itself.
TEST(CLayoutCellTest, RootWhoseDisplayChangedLaysItselfOut)
{
    CCountedCell root(10, 10);
    root.SetLayoutEnabled(true);
    // Clears the measurement made by enabling layout, so the 1 below belongs to the changed flag.
    root.measures = 0;
    root.SetDisplayed(false);
    EXPECT_EQ(root.measures, 1);
    EXPECT_FALSE(root.IsDirty());
}

TEST(CLayoutCellTest, OffsetShiftsTheCellAtOnce)
{
    CGroupLayoutCell root(0, 0, 5, 5, 0, kLayoutHorizontal);
    CGroupLayoutCell* leaf = Leaf(10, 10);
    root.AddCell(leaf, true);
    root.Update();
    ASSERT_EQ(Placed(*leaf), Core::C2DRectangle(5, 5, 10, 10));
    CEventCounter moved(leaf->GetPositionChangedEvent());

    root.SetOffset({100, 50});
    // The margin of 5 plus the offset gives 105 and 55, with no Update in between.
    EXPECT_EQ(Placed(*leaf), Core::C2DRectangle(105, 55, 10, 10));
    // The stored position leaves out both margin and offset. That is why shifting the root changes
    // nothing in the leaf and fires no event.
    EXPECT_EQ(leaf->GetPosition(), C2DVector(0, 0)); // relative to the inner box
    EXPECT_EQ(moved.count, 0);
}

TEST(CLayoutCellTest, UpdateIsAOneShotLayout)
{
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutHorizontal);
    CGroupLayoutCell* leaf = Leaf(10, 10);
    root.AddCell(leaf, true);
    root.Update();
    EXPECT_EQ(root.GetSize(), C2DSize(10, 10));

    root.SetHMargin(3); // layout is off: only marks dirty
    EXPECT_EQ(root.GetSize(), C2DSize(10, 10));
    root.Update();
    // 10 plus a margin of 3 on both sides; the change made earlier was kept until this pass.
    EXPECT_EQ(root.GetSize(), C2DSize(16, 10));
    EXPECT_EQ(Placed(*leaf), Core::C2DRectangle(3, 0, 10, 10));
}

} // namespace
} // namespace Morvo::Layout::Test
