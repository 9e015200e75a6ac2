/*
 * Checks the table cell: its rows, the ownership of cells, the column count and where new rows and
 * cells go. A table takes cells into its current row behind the insertion point, so a row must be
 * added or chosen first. As in a group, owned cells die with their row or table and the others are
 * set free. The fixture compares the count of living cells at the end of a test, after it has
 * destroyed the table.
 */
#include "layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Morvo::Layout::Test
{
namespace
{

using Core::C2DSize;

class CTableLayoutCellTest : public ::testing::Test
{
protected:
    void SetUp() override { CCountedCell::instances = 0; }
    void TearDown() override
    {
        // Members outlive TearDown, so without the reset the cells owned by the table would still
        // be counted. The table reference is dead from here on.
        tablePtr.reset();
        EXPECT_EQ(CCountedCell::instances, 0);
    }

    static CCountedCell* Counted(int width = 10, int height = 10)
    {
        auto* cell = new CCountedCell(width, height);
        cell->SetAutoSize(false);
        return cell;
    }

    std::unique_ptr<CTableLayoutCell> tablePtr = std::make_unique<CTableLayoutCell>(0, 0, 0, 0, 0, 0);
    // Must stay below tablePtr: members are initialised in the order of declaration, and this one
    // dereferences the pointer.
    CTableLayoutCell& table = *tablePtr;
};

TEST_F(CTableLayoutCellTest, CellsNeedACurrentRow)
{
    std::unique_ptr<CCountedCell> cell(Counted());
    // Refused cells get null instead of options and stay without a parent, so the same cell can be
    // added once a row exists.
    EXPECT_EQ(table.AddCell(cell.get(), false), nullptr);
    EXPECT_EQ(table.GetCurrentRow(), nullptr);
    ITableLayoutRow* row = table.AddRow({});
    EXPECT_EQ(table.GetCurrentRow(), row);
    EXPECT_NE(table.AddCell(cell.get(), false), nullptr);
    // Permission to delete has no effect on a cell that was added as not owned; the unique_ptr
    // still deletes it.
    table.RemoveCell(cell.get(), true);
    EXPECT_FALSE(cell->HasParent());
}

TEST_F(CTableLayoutCellTest, OwnedCellsGoWithTheirRowsAndOthersSurvive)
{
    CCountedCell kept(10, 10);
    ITableLayoutRow* first = table.AddRow({});
    table.AddCell(Counted(), true);
    table.AddCell(&kept, false);
    table.AddRow({});
    CCountedCell* removed = Counted();
    table.AddCell(removed, true);
    table.AddCell(Counted(), true);
    // The local cell plus three owned ones.
    EXPECT_EQ(CCountedCell::instances, 4);

    table.RemoveCell(removed, true);
    EXPECT_EQ(CCountedCell::instances, 3);
    // Deletes the one owned cell of the first row and frees the kept one, which leaves the kept
    // cell and the last owned cell alive.
    first->Remove();
    EXPECT_EQ(CCountedCell::instances, 2);
    EXPECT_FALSE(kept.HasParent());
    EXPECT_EQ(table.GetRowCount(), 1);

    table.AddCell(&kept, false); // back into the remaining (current) row
    // Also needed for the kept cell: it is destroyed at the end of this body, before the fixture's
    // table, and must be out of the table by then.
    table.Clear();
    EXPECT_EQ(CCountedCell::instances, 1);
    EXPECT_FALSE(kept.HasParent());
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.GetColumnCount(), 0);
    EXPECT_EQ(table.GetCurrentRow(), nullptr);
}

TEST_F(CTableLayoutCellTest, DestructionDeletesOwnedCellsAndFreesTheOthers)
{
    CCountedCell kept(10, 10);
    {
        CTableLayoutCell local(0, 0, 0, 0, 0, 0);
        local.AddRow({});
        local.AddCell(Counted(), true);
        local.AddCell(&kept, false);
        local.SetLayoutEnabled(true);
    }
    EXPECT_EQ(CCountedCell::instances, 1);
    EXPECT_FALSE(kept.HasParent());
    // With layout off the change below would merely mark the cell dirty and might not try to reach
    // a parent at all.
    kept.SetLayoutEnabled(true);
    kept.SetExplicitSize({40, 40}); // must not reach the dead table
    EXPECT_EQ(kept.GetSize(), C2DSize(40, 40));
}

TEST_F(CTableLayoutCellTest, RemovingTheOnlyCellOfTheLongestRowLowersTheColumnCount)
{
    table.AddRow({});
    table.AddCell(Counted(), true);
    table.AddRow({});
    table.AddCell(Counted(), true);
    CCountedCell* last = Counted(30, 10);
    table.AddCell(last, true);
    table.SetLayoutEnabled(true);
    ASSERT_EQ(table.GetColumnCount(), 2);
    // Columns of 10 and 30 give the width, two rows of 10 the height.
    ASSERT_EQ(table.GetSize(), C2DSize(40, 20));

    // The longest row now has one cell, so the 30 wide column goes and the table is laid out again
    // without a call to Update.
    table.RemoveCell(last, true);
    EXPECT_EQ(table.GetColumnCount(), 1);
    EXPECT_EQ(table.GetSize(), C2DSize(10, 20));
}

TEST_F(CTableLayoutCellTest, CurrentRowAndInsertionPointSteerNewRowsAndCells)
{
    table.SetHSpacing(0);
    ITableLayoutRow* top = table.AddRow({});
    CCountedCell* a = Counted();
    table.AddCell(a, true);
    ITableLayoutRow* bottom = table.AddRow({});
    CCountedCell* b = Counted();
    table.AddCell(b, true);

    // Choosing a row puts the insertion point behind its last cell, so c follows a.
    table.SetCurrentRow(top);
    CCountedCell* c = Counted();
    table.AddCell(c, true); // at the end of the top row
    // Null keeps the current row and moves to its front, unlike a null current row below, which
    // leaves no row to add cells to.
    table.SetInsertionPoint(nullptr);
    CCountedCell* d = Counted();
    table.AddCell(d, true); // at its front
    EXPECT_EQ(table.GetInsertionPoint(), d);

    table.SetCurrentRow(nullptr);
    EXPECT_EQ(table.GetCurrentRow(), nullptr);
    EXPECT_EQ(table.GetInsertionPoint(), nullptr);
    // A new row goes in behind the current one; with none chosen that is the front. The new row
    // then becomes the current one.
    table.AddRow({}); // goes to the front
    CCountedCell* e = Counted();
    table.AddCell(e, true);

    table.SetInsertionPoint(b); // bottom row becomes current, new cells after b
    EXPECT_EQ(table.GetCurrentRow(), bottom);
    CCountedCell* f = Counted();
    table.AddCell(f, true);
    table.Update();

    // rows: e / d a c / b f; cells 10 x 10, columns 10 wide
    EXPECT_EQ(Placed(*e), Core::C2DRectangle(0, 0, 10, 10));
    EXPECT_EQ(Placed(*d), Core::C2DRectangle(0, 10, 10, 10));
    EXPECT_EQ(Placed(*a), Core::C2DRectangle(10, 10, 10, 10));
    EXPECT_EQ(Placed(*c), Core::C2DRectangle(20, 10, 10, 10));
    EXPECT_EQ(Placed(*b), Core::C2DRectangle(0, 20, 10, 10));
    EXPECT_EQ(Placed(*f), Core::C2DRectangle(10, 20, 10, 10));

    table.RemoveRow(top);
    EXPECT_EQ(table.GetCurrentRow(), bottom); // the last row
}

TEST_F(CTableLayoutCellTest, RowFlexGrowsOnlyRelativeRows)
{
    CTableLayoutCell sized(50, 100, 0, 0, 0, 0);
    sized.SetAutoSize(false);
    // The fields used here are the relative height and, last, the flex. A fifth of 100 is 20, and
    // with its 45 of growth the row ends at 65.
    sized.AddRow({0.2f, -1, 1.0f});
    sized.AddCell(Counted(), true);
    // A negative fraction makes this a plain row, whose height comes from its cells.
    sized.AddRow({-1.0f, -1, 1.0f});
    CCountedCell* plain = Counted();
    sized.AddCell(plain, true);
    sized.SetLayoutEnabled(true);
    // 90 spare pixels, 45 for each row: the relative row (20) keeps its
    // growth, the plain row's is measured away again.
    EXPECT_EQ(Placed(*plain).y, 65);
}

} // namespace
} // namespace Morvo::Layout::Test
