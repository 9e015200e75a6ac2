/*
 * Checks exact rectangles for a table of small trees, one rule of the layout per case. A case
 * holds a function that builds a tree, and the rectangles expected for the cells it recorded. The
 * single test at the end builds a tree, enables layout on its root, which measures and places
 * everything in one go, and compares cell by cell. The builders leave layout off, so options and
 * flags can be set in any order before that. Rectangles are x, y, width and height, and children
 * are centred across the flow unless their options say otherwise.
 */
#include "layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Morvo::Layout::Test
{
namespace
{

using Core::C2DRectangle;
using Core::C2DSize;

// A small tree: the root and the cells whose rectangles are checked, in
// order (the root first when it is checked itself).
struct Tree
{
    // Owns the cells below it. The pointers in checked stay good when the tree is returned by
    // value, since the cells themselves do not move.
    std::unique_ptr<CBaseGroupLayoutCell> root;
    std::vector<CLayoutCell*> checked;

    // Gives the cell to the root and records it, so the order of calls is also the order of the
    // expected rectangles. The root must be set first, and for a table a row must be current.
    // Returning the cell lets a case go on to hide it.
    CGroupLayoutCell* Add(CGroupLayoutCell* cell, const CLayoutOptions& options = {})
    {
        root->AddCell(cell, options, true);
        checked.push_back(cell);
        return cell;
    }
};

CLayoutOptions Flex(float flex)
{
    CLayoutOptions options;
    options.SetFlex(flex);
    return options;
}

CLayoutOptions RelativeWidth(float fraction)
{
    CLayoutOptions options;
    options.SetRelativeWidth(fraction);
    return options;
}

Tree Group(ELayoutType type, int hMargin, int vMargin, int spacing)
{
    Tree tree;
    tree.root = std::make_unique<CGroupLayoutCell>(0, 0, hMargin, vMargin, spacing, type);
    return tree;
}

// Automatic size is off in both directions, so the given size holds and can leave spare or missing
// room to share. Cases that wrap switch the height back to automatic.
Tree FixedGroup(ELayoutType type, C2DSize size, int hMargin = 0, int vMargin = 0, int spacing = 0)
{
    Tree tree;
    tree.root = std::make_unique<CGroupLayoutCell>(size, hMargin, vMargin, spacing, type);
    tree.root->SetAutoSize(false);
    return tree;
}

Tree Table(C2DSize size, bool automatic, int hMargin = 0, int vMargin = 0, int hSpacing = 0, int vSpacing = 0)
{
    Tree tree;
    tree.root = std::make_unique<CTableLayoutCell>(size, hMargin, vMargin, hSpacing, vSpacing);
    tree.root->SetAutoSize(automatic);
    return tree;
}

// Unchecked cast: valid for trees made by Table, whose root is a table cell.
CTableLayoutCell& AsTable(Tree& tree)
{
    return static_cast<CTableLayoutCell&>(*tree.root);
}

struct Case
{
    const char* name;
    // Builds a fresh tree at each call, so the static list of cases holds no cells that would
    // outlive the test.
    std::function<Tree()> build;
    std::vector<C2DRectangle> expected;
};

const std::vector<Case>& Cases()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Case> cases = {
        // An empty automatic group measures its margins along its flow and
        // nothing across it, whatever its preferred size.
        {"empty automatic row is two margins wide",
         []
         {
             Tree t;
             // 14 is twice the horizontal margin of 7. The preferred 50, the spacing and the
             // vertical margin leave no trace.
             t.root = std::make_unique<CGroupLayoutCell>(50, 50, 7, 5, 4, kLayoutHorizontal);
             t.checked.push_back(t.root.get());
             return t;
         },
         {{0, 0, 14, 0}}},
        {"empty automatic column is two margins high",
         []
         {
             // The same along the other axis: 2 * 5 high and no width.
             Tree t = Group(kLayoutVertical, 7, 5, 4);
             t.checked.push_back(t.root.get());
             return t;
         },
         {{0, 0, 0, 10}}},
        {"an empty group not automatic is its preferred size",
         []
         {
             Tree t;
             t.root = std::make_unique<CGroupLayoutCell>(50, 30, 7, 5, 4, kLayoutHorizontal);
             // Switches off the width alone, so it stays at the preferred 50 while the height is
             // still measured and comes out as 0.
             t.root->SetAutoWidth(false);
             t.checked.push_back(t.root.get());
             return t;
         },
         {{0, 0, 50, 0}}},
        {"an automatic row takes its children's size, not its own",
         []
         {
             Tree t;
             t.root = std::make_unique<CGroupLayoutCell>(50, 50, 1, 1, 0, kLayoutHorizontal);
             auto* child = new CGroupLayoutCell(8, 4, 0, 0, 0, kLayoutHorizontal);
             // Keeps the child at 8 x 4. With a margin of 1 all round the root becomes 10 x 6 and
             // the child sits at 1, 1.
             child->SetAutoSize(false);
             t.root->AddCell(child, CLayoutOptions(), true);
             t.checked.push_back(t.root.get());
             t.checked.push_back(child);
             return t;
         },
         {{0, 0, 10, 6}, {1, 1, 8, 4}}},
        {"flex 1 1 1 shares 10 spare as 3 4 3",
         []
         {
             // 40 - 30 leaves 10. The shares match running totals of 3.3, 6.7 and 10 rounded to 3,
             // 7 and 10, so no pixel is lost, as it would be with three shares of 3.
             Tree t = FixedGroup(kLayoutHorizontal, {40, 10});
             for (int i = 0; i < 3; ++i)
                 t.Add(Leaf(10, 10), Flex(1.0f));
             return t;
         },
         {{0, 0, 13, 10}, {13, 0, 14, 10}, {27, 0, 13, 10}}},
        {"negative spare shrinks the flex children",
         []
         {
             // The children need 30 and have 20. The missing 10 is taken from the two flexible
             // ones, 5 from each, and the third keeps its size.
             Tree t = FixedGroup(kLayoutHorizontal, {20, 10});
             t.Add(Leaf(10, 10), Flex(1.0f));
             t.Add(Leaf(10, 10), Flex(1.0f));
             t.Add(Leaf(10, 10));
             return t;
         },
         {{0, 0, 5, 10}, {5, 0, 5, 10}, {10, 0, 10, 10}}},
        {"stack: flex 2 fills, flex 1 closes half its gap",
         []
         {
             // In a stack, flex is weighed against the largest one. The second child has gaps of
             // 80 and 40 and closes half of each: 20 + 40 by 20 + 20, centred at 20, 10.
             Tree t = FixedGroup(kLayoutStack, {100, 60});
             t.Add(Leaf(20, 20), Flex(2.0f));
             t.Add(Leaf(20, 20), Flex(1.0f));
             return t;
         },
         {{0, 0, 100, 60}, {20, 10, 60, 40}}},
        {"relative width 0.5 of 100 with margin 10 is 40",
         []
         {
             // The fraction applies to the room inside the margins: 100 - 2 * 10 is 80, and half
             // of that is 40. Vertically, (20 - 10) / 2 gives y 5.
             Tree t = FixedGroup(kLayoutHorizontal, {100, 20}, 10);
             t.Add(Leaf(30, 10), RelativeWidth(0.5f));
             return t;
         },
         {{10, 5, 40, 10}}},
        {"hidden child of a row sits at the origin and leaves no gap",
         []
         {
             Tree t = Group(kLayoutHorizontal, 0, 0, 5);
             t.Add(Leaf(10, 10));
             // The third child starts at 10 + 5: one spacing, as if the hidden cell were not
             // there. The hidden one keeps its size.
             t.Add(Leaf(10, 10))->SetDisplayed(false);
             t.Add(Leaf(10, 10));
             return t;
         },
         {{0, 0, 10, 10}, {0, 0, 10, 10}, {15, 0, 10, 10}}},
        {"hidden child of a stack is placed normally",
         []
         {
             Tree t = Group(kLayoutStack, 0, 0, 0);
             t.Add(Leaf(20, 20));
             // Children of a stack do not push each other along, so the hidden one is centred as
             // usual: (20 - 10) / 2 is 5.
             t.Add(Leaf(10, 10))->SetDisplayed(false);
             return t;
         },
         {{0, 0, 20, 20}, {5, 5, 10, 10}}},
        {"position in a row: margins not added, followers after it",
         []
         {
             Tree t = Group(kLayoutHorizontal, 10, 0, 0);
             t.Add(Leaf(10, 10));
             CLayoutOptions positioned;
             // Measured from the group's edge, so the child is at 50 and not at 60 with the
             // margin. The next child continues from its end at 60.
             positioned.SetHPosition(50);
             t.Add(Leaf(10, 10), positioned);
             t.Add(Leaf(10, 10));
             return t;
         },
         {{10, 0, 10, 10}, {50, 0, 10, 10}, {60, 0, 10, 10}}},
        {"internal alignment centres the run, child alignment the cross axis",
         []
         {
             Tree t = FixedGroup(kLayoutHorizontal, {100, 30}, 0, 5);
             // The two children form a run of 20, centred in 100 at 40. Across the flow, top is
             // the margin of 5 and bottom is 30 - 5 - 10 = 15.
             t.root->SetInternalHAlign(1);
             CLayoutOptions top;
             top.SetVAlign(0);
             CLayoutOptions bottom;
             bottom.SetVAlign(2);
             t.Add(Leaf(10, 10), top);
             t.Add(Leaf(10, 10), bottom);
             return t;
         },
         {{40, 5, 10, 10}, {50, 15, 10, 10}}},
        {"reflow wraps into lines",
         []
         {
             Tree t = FixedGroup(kLayoutHorizontal, {25, 0});
             // FixedGroup switched this off; the height must follow the number of lines, here two
             // of 10. The width stays fixed as the limit to wrap at.
             t.root->SetAutoHeight(true);
             static_cast<CGroupLayoutCell&>(*t.root).SetReflow(true);
             t.checked.push_back(t.root.get());
             for (int i = 0; i < 3; ++i)
                 t.Add(Leaf(10, 10));
             return t;
         },
         {{0, 0, 25, 20}, {0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}}},
        {"reflow puts an over-wide child alone on its line",
         []
         {
             Tree t = FixedGroup(kLayoutHorizontal, {25, 0});
             t.root->SetAutoHeight(true);
             static_cast<CGroupLayoutCell&>(*t.root).SetReflow(true);
             t.Add(Leaf(10, 10));
             // Wider than the 25 available, so it cannot share a line. It is neither cut nor
             // shrunk, and the next child starts a third line at y 20.
             t.Add(Leaf(30, 10));
             t.Add(Leaf(10, 10));
             return t;
         },
         {{0, 0, 10, 10}, {0, 10, 30, 10}, {0, 20, 10, 10}}},
        {"minimum above maximum wins",
         []
         {
             Tree t = FixedGroup(kLayoutHorizontal, {10, 10});
             // The size of 10 passes the maximum of 20 and is then raised to the minimum of 30.
             // Applied the other way round, the result would be 20.
             t.root->SetMaxSize({20, 20});
             t.root->SetMinSize({30, 30});
             t.checked.push_back(t.root.get());
             return t;
         },
         {{0, 0, 30, 30}}},
        {"negative and NaN flex count as none",
         []
         {
             Tree t = FixedGroup(kLayoutHorizontal, {40, 10});
             // Added up as they are, these values would spoil the total flex: -1 would cancel the
             // 1, and NaN would make the sum NaN. Ignored, they leave the whole spare 10 to the
             // third child.
             t.Add(Leaf(10, 10), Flex(-1.0f));
             t.Add(Leaf(10, 10), Flex(NAN));
             t.Add(Leaf(10, 10), Flex(1.0f));
             return t;
         },
         {{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 20, 10}}},
        {"NaN relative width counts as none",
         []
         {
             Tree t = FixedGroup(kLayoutHorizontal, {40, 10});
             // The child falls back to its own width of 10.
             t.Add(Leaf(10, 10), RelativeWidth(NAN));
             return t;
         },
         {{0, 0, 10, 10}}},
        {"table: relative row 0.5 of 220 with v_margin 10 is 100",
         []
         {
             Tree t = Table({50, 220}, false, 0, 10);
             // Margins come off first: (220 - 20) * 0.5 is 100. The cell's relative height of 1
             // then fills the row, while its column keeps the cell's width of 10.
             AsTable(t).AddRow({0.5f, -1, 0.0f});
             CLayoutOptions full;
             full.SetRelativeHeight(1.0f);
             t.Add(Leaf(10, 10), full);
             return t;
         },
         {{0, 10, 10, 100}}},
        {"table: two flex columns share 11 spare as 6 and 5",
         []
         {
             // 31 - 20 leaves 11, or 5.5 for each column. The first gets 6 and the second the
             // remaining 5, so the columns end exactly at 31.
             Tree t = Table({31, 0}, false);
             t.root->SetAutoHeight(true);
             AsTable(t).AddRow({});
             t.Add(Leaf(10, 10), Flex(1.0f));
             t.Add(Leaf(10, 10), Flex(1.0f));
             return t;
         },
         {{0, 0, 16, 10}, {16, 0, 15, 10}}},
        {"table: 21 wide centred in a 50 column starts at 14",
         []
         {
             Tree t = Table({}, true);
             AsTable(t).AddRow({});
             t.Add(Leaf(50, 10));
             AsTable(t).AddRow({});
             // The first row makes the column 50 wide; (50 - 21) / 2 is 14.5 and the half pixel is
             // dropped.
             t.Add(Leaf(21, 10));
             return t;
         },
         {{0, 0, 50, 10}, {14, 10, 21, 10}}},
        {"table: a hidden cell moves its followers one column left",
         []
         {
             Tree t = Table({}, true);
             AsTable(t).AddRow({});
             t.Add(Leaf(10, 10));
             // The 30 wide cell moves into the second column. The columns are then 15 and 30 wide,
             // so the 10 wide cell is centred at 2 and the 5 wide one at 15 + 12 = 27. The hidden
             // cell goes to the origin with its size unchanged.
             t.Add(Leaf(20, 10))->SetDisplayed(false);
             t.Add(Leaf(30, 10));
             AsTable(t).AddRow({});
             t.Add(Leaf(15, 10));
             t.Add(Leaf(5, 10));
             return t;
         },
         {{2, 0, 10, 10}, {0, 0, 20, 10}, {15, 0, 30, 10}, {0, 10, 15, 10}, {27, 10, 5, 10}}},
        {"table: rows of different lengths, spacing between all columns",
         []
         {
             // Three columns of 10 with two gaps of 5 are 40 wide. The shorter second row leaves
             // its other columns empty and does not spread out.
             Tree t = Table({}, true, 0, 0, 5, 0);
             t.checked.push_back(t.root.get());
             AsTable(t).AddRow({});
             for (int i = 0; i < 3; ++i)
                 t.Add(Leaf(10, 10));
             AsTable(t).AddRow({});
             t.Add(Leaf(10, 10));
             return t;
         },
         {{0, 0, 40, 20}, {0, 0, 10, 10}, {15, 0, 10, 10}, {30, 0, 10, 10}, {0, 10, 10, 10}}},
        {"table: rows without cells place nothing",
         []
         {
             // Without cells the margins of 3 are not counted either, so the size is 0 x 0, unlike
             // an empty group, which measures its margins along the flow.
             Tree t = Table({}, true, 3, 3);
             t.checked.push_back(t.root.get());
             AsTable(t).AddRow({});
             AsTable(t).AddRow({});
             return t;
         },
         {{0, 0, 0, 0}}},
        {"table: NaN and negative column flex share nothing",
         []
         {
             // The spare 20 stays unused and both columns keep their 10, since neither flex
             // counts.
             Tree t = Table({40, 10}, false);
             AsTable(t).AddRow({});
             t.Add(Leaf(10, 10), Flex(NAN));
             t.Add(Leaf(10, 10), Flex(-2.0f));
             return t;
         },
         {{0, 0, 10, 10}, {10, 0, 10, 10}}},
    };
    return cases;
}

TEST(LayoutRectanglesTest, TreesPlaceTheirCellsAsSpecified)
{
    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.name);
        Tree tree = c.build();
        tree.root->SetLayoutEnabled(true);
        // Must stop the test on failure, because the loop below indexes the checked cells by the
        // number of expected rectangles.
        ASSERT_EQ(tree.checked.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(Placed(*tree.checked[i]), c.expected[i]) << "cell " << i;
    }
}

} // namespace
} // namespace Morvo::Layout::Test
