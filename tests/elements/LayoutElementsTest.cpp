/*
 * Checks the layout elements of a skin by the cells, tables and rows that they build. The fixture
 * adds two elements of its own, which record the container, the table, the text colour or the row
 * that is current where they stand in the markup. A test writes markup with these probes, loads
 * it, and compares the recorded objects by index, in the order in which the probes were met. The
 * recorded pointers are not owned and hold only while the skin that made them is loaded.
 */
#include "ElementsTestSupport.h"

#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CTableLayoutCell.h"

namespace ElementsTest
{

namespace
{

using Morvo::Core::C2DSize;
using Morvo::Core::C2DVector;
using Morvo::Layout::CGroupLayoutCell;
using Morvo::Layout::CLayoutCell;
using Morvo::Layout::CTableLayoutCell;

struct LayoutRect
{
    int x, y, width, height;
    bool operator==(const LayoutRect&) const = default;
};

// The test library finds this by the namespace of its argument, so it has to stay in the same
// namespace as LayoutRect. Without it a failure would not show readable numbers.
void PrintTo(const LayoutRect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

// MARK records the container and the table current where it stands; ROWSPEC
// records the current row of the current table.
struct LayoutElementsFixture : ElementsFixture
{
    LayoutElementsFixture()
    {
        skin.Define("MARK",
                    [this](const IConstNamedAttributes&)
                    {
                        // One MARK adds to all three lists, so the same index means the same place
                        // in each. The cell is null if the container is no CLayoutCell.
                        marks.push_back(dynamic_cast<CLayoutCell*>(skin.handler->GetCurrentContainer()));
                        tables.push_back(skin.handler->GetCurrentTable());
                        colors.push_back(skin.handler->GetCurrentTextColor());
                        return true;
                    });
        skin.Define("ROWSPEC",
                    [this](const IConstNamedAttributes&)
                    {
                        // Outside a table a null row is recorded, which keeps the indexes in step
                        // with the probes.
                        CTableLayoutCell* table = skin.handler->GetCurrentTable();
                        rows.push_back(table ? dynamic_cast<CTableLayoutCell::CRow*>(table->GetCurrentRow())
                                             : nullptr);
                        return true;
                    });
    }
    bool Load(const std::string& body) { return skin.Parse("<SKIN>" + body + "</SKIN>"); }
    // The origin counts from the skin's corner and not from the parent cell. An index without a
    // MARK throws instead of reading past the end.
    LayoutRect RectOf(size_t mark) const
    {
        const CLayoutCell* cell = marks.at(mark);
        return {cell->GetOrigin().x, cell->GetOrigin().y, cell->GetSize().width, cell->GetSize().height};
    }

    SkinHarness skin;
    std::vector<CLayoutCell*> marks;
    std::vector<CTableLayoutCell*> tables;
    std::vector<Morvo::AppEngine::SColor> colors;
    std::vector<CTableLayoutCell::CRow*> rows;
};

} // namespace

TEST_F(LayoutElementsFixture, ColumnOfARowAndATableHasExactRectangles)
{
    // The probes number the rectangles: 0 is the column, 1 the row, 2 and 3 its cells, 4 the
    // table, 5 and 6 the cells of the table's rows.
    ASSERT_TRUE(Load("<COLUMN spacing=\"4\"><MARK/>"
                     "<ROW spacing=\"5\"><MARK/>"
                     "<CELL width=\"40\" height=\"30\"><MARK/></CELL>"
                     "<CELL width=\"20\" height=\"10\"><MARK/></CELL></ROW>"
                     "<TABLE width=\"80\" height=\"100\" internal_v_align=\"top\"><MARK/>"
                     "<TABLE_ROW height=\"50%\"><CELL width=\"10\" height=\"10\"><MARK/></CELL></TABLE_ROW>"
                     "<TABLE_ROW flex=\"1\"><CELL width=\"10\" height=\"10\"><MARK/></CELL></TABLE_ROW>"
                     "</TABLE></COLUMN>"));
    ASSERT_EQ(marks.size(), 7U);
    // The column is as wide as the table and as high as both with the
    // spacing; its children are centred across it.
    EXPECT_EQ(RectOf(0), (LayoutRect{0, 0, 80, 134}));
    // The row is 40 + 5 + 20 = 65 wide and as high as its higher cell, 30. Centred in 80 it has 15
    // to spare, and half of that, rounded down, is 7. Its second cell starts at 7 + 40 + 5 = 52
    // and, being 10 high, at (30 - 10) / 2 = 10. The table follows at 30 + 4 = 34.
    EXPECT_EQ(RectOf(1), (LayoutRect{7, 0, 65, 30}));
    EXPECT_EQ(RectOf(2), (LayoutRect{7, 0, 40, 30}));
    EXPECT_EQ(RectOf(3), (LayoutRect{52, 10, 20, 10}));
    EXPECT_EQ(RectOf(4), (LayoutRect{0, 34, 80, 100}));
    // Half the table's height for the first row, each cell centred in its
    // row; a flexible row without a relative height keeps its cells' height
    // (the table's row flex stays only on rows with a relative height).
    EXPECT_EQ(RectOf(5).y, 34 + 20);
    // The first row takes 50 of the table's 100, so its cell starts (50 - 10) / 2 = 20 below the
    // table's top. The second row starts at 50 and is just as high as its cell, so nothing is
    // added.
    EXPECT_EQ(RectOf(6).y, 34 + 50);
    EXPECT_EQ(RectOf(5).x, RectOf(6).x);
}

TEST_F(LayoutElementsFixture, DeepRowsLayOutUpToTheElementDepthLimit)
{
    // Puts one MARK inside the innermost row and one after all the rows, so the number of marks
    // tells whether the inside was reached.
    const auto nested = [](int depth)
    {
        std::string body;
        for (int level = 0; level < depth; ++level)
            body += "<ROW>";
        body += "<CELL width=\"10\" height=\"6\"/><MARK/>";
        for (int level = 0; level < depth; ++level)
            body += "</ROW>";
        return body + "<MARK/>";
    };
    // Below SKIN: as deep as layout passes go.
    ASSERT_TRUE(Load(nested(2000))) << skin.Messages(0).size();
    // Both probes were met: 2000 rows stay below the limit of 2048.
    ASSERT_EQ(marks.size(), 2U);
    EXPECT_EQ(RectOf(0), (LayoutRect{0, 0, 10, 6}));
    ASSERT_NE(marks[0]->GetParent(), nullptr);

    // Deeper rows are refused with what they hold; the skin goes on after them.
    marks.clear();
    // The first row beyond the limit is dropped with everything in it, so there is one message and
    // not one for each further row. The inner MARK goes with it and only the one after the rows is
    // recorded.
    EXPECT_FALSE(Load(nested(30000)));
    EXPECT_EQ(skin.Messages(0), (std::vector<std::string>{"Line 1: 'ROW' nests more than 2048 elements deep; "
                                                          "skipped with its content"}));
    EXPECT_EQ(marks.size(), 1U);
}

TEST_F(LayoutElementsFixture, CellLayoutTypeWords)
{
    // The words are matched with their case: "Row" is not known and gives a column, just as a
    // missing attribute does.
    const std::vector<std::pair<std::string, Morvo::Layout::ELayoutType>> cases = {
        {"layout_type=\"row\"", Morvo::Layout::kLayoutHorizontal},
        {"layout_type=\"layer_stack\"", Morvo::Layout::kLayoutStack},
        {"layout_type=\"column\"", Morvo::Layout::kLayoutVertical},
        {"layout_type=\"Row\"", Morvo::Layout::kLayoutVertical},
        {"", Morvo::Layout::kLayoutVertical},
    };
    std::string body = "<ROW><MARK/></ROW><COLUMN><MARK/></COLUMN><LAYER_STACK><MARK/></LAYER_STACK>";
    for (const auto& [attribute, type] : cases)
        body += "<CELL " + attribute + "><MARK/></CELL>";
    ASSERT_TRUE(Load(body));
    // The first three marks belong to the ROW, COLUMN and LAYER_STACK elements, so the cell of
    // case i is mark 3 + i.
    ASSERT_EQ(marks.size(), 3 + cases.size());
    const auto typeOf = [this](size_t i)
    {
        return dynamic_cast<CGroupLayoutCell*>(marks[i])->GetLayoutType();
    };
    EXPECT_EQ(typeOf(0), Morvo::Layout::kLayoutHorizontal);
    EXPECT_EQ(typeOf(1), Morvo::Layout::kLayoutVertical);
    EXPECT_EQ(typeOf(2), Morvo::Layout::kLayoutStack);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(typeOf(3 + i), cases[i].second) << cases[i].first;
}

TEST_F(LayoutElementsFixture, GivenDimensionsArePreferredOthersFollowTheContent)
{
    ASSERT_TRUE(
        Load("<COLUMN width=\"100\"><MARK/><CELL width=\"40\" height=\"30\"/></COLUMN>"
             "<COLUMN margin=\"3\" h_margin=\"1\"><MARK/><CELL width=\"40\" height=\"30\"/></COLUMN>"));
    auto* column = dynamic_cast<CGroupLayoutCell*>(marks[0]);
    // A given width switches off the automatic size on that axis alone: the width stays 100 though
    // the content needs 40, and the height follows the content's 30.
    EXPECT_FALSE(column->IsAutoWidth());
    EXPECT_TRUE(column->IsAutoHeight());
    EXPECT_EQ(column->GetSize(), C2DSize(100, 30));
    // "h_margin" overrides the margin on its axis only.
    EXPECT_EQ(marks[1]->GetSize(), C2DSize(42, 36));
}

TEST_F(LayoutElementsFixture, TableSpacingsFallBackPerAxis)
{
    // The pairs are horizontal, then vertical. A spacing of 0 for one axis counts as given and
    // does not fall back to the common value.
    const std::vector<std::pair<std::string, std::pair<int, int>>> cases = {
        {"spacing=\"4\" v_spacing=\"0\"", {4, 0}},
        {"spacing=\"4\" h_spacing=\"2\"", {2, 4}},
        {"spacing=\"3\"", {3, 3}},
        {"", {0, 0}},
    };
    std::string body;
    for (const auto& [attributes, spacings] : cases)
        body += "<TABLE " + attributes + "><MARK/></TABLE>";
    ASSERT_TRUE(Load(body));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        ASSERT_NE(tables[i], nullptr);
        EXPECT_EQ(tables[i]->GetHSpacing(), cases[i].second.first) << cases[i].first;
        EXPECT_EQ(tables[i]->GetVSpacing(), cases[i].second.second) << cases[i].first;
    }
}

TEST_F(LayoutElementsFixture, TableRowSpecifications)
{
    struct Case
    {
        std::string attributes;
        // In the two heights -1 stands for not given, while a row without flex has 0.
        float relative;
        int pixels;
        float flex;
    };
    // A height is relative only if "%" is its last character: "30%px" is read as 30 pixels. Text
    // that is no number leaves both heights unset, and so does "nan%", which would otherwise spoil
    // every sum it enters.
    const std::vector<Case> cases = {
        {"height=\"30%\"", 0.3F, -1, 0.0F},    {"height=\"30\"", -1.0F, 30, 0.0F},
        {"height=\"30%px\"", -1.0F, 30, 0.0F}, {"height=\"abc%\"", -1.0F, -1, 0.0F},
        {"height=\"nan%\"", -1.0F, -1, 0.0F},  {"flex=\"2.5\"", -1.0F, -1, 2.5F},
    };
    std::string body = "<TABLE>";
    for (const Case& c : cases)
        body += "<TABLE_ROW " + c.attributes + "><ROWSPEC/></TABLE_ROW>";
    ASSERT_TRUE(Load(body + "</TABLE>"));
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].attributes);
        ASSERT_NE(rows[i], nullptr);
        EXPECT_FLOAT_EQ(rows[i]->GetRelativeHeight(), cases[i].relative);
        EXPECT_EQ(rows[i]->GetFixedHeight(), cases[i].pixels);
        EXPECT_FLOAT_EQ(rows[i]->GetFlex(), cases[i].flex);
    }
}

TEST_F(LayoutElementsFixture, TableRowOutsideATableFailsAndItsCellsJoinTheContainer)
{
    EXPECT_FALSE(Load("<COLUMN><MARK/><TABLE_ROW><CELL><MARK/></CELL></TABLE_ROW></COLUMN>"));
    EXPECT_TRUE(skin.HasMessage(0, "Cannot TABLE_ROW element outside a TABLE element."));
    ASSERT_EQ(marks.size(), 2U);
    // The load reports failure, but the content of the refused row is still read. Its cell becomes
    // a child of the column, the container that was open around it.
    EXPECT_EQ(marks[1]->GetParent(), dynamic_cast<Morvo::Layout::IGroupLayoutCell*>(marks[0]));
}

TEST_F(LayoutElementsFixture, RowsGoToTheInnermostOpenTableAndCloseOnlyTheirTextStyle)
{
    ASSERT_TRUE(Load("<TABLE text_color=\"#FF0000\"><MARK/>"
                     "<TABLE_ROW text_color=\"#00FF00\"><ROW><TABLE_ROW/></ROW>"
                     "<TABLE><MARK/><TABLE_ROW/></TABLE></TABLE_ROW><MARK/></TABLE>"));
    ASSERT_EQ(tables.size(), 3U);
    // The second row stands inside a ROW, which is no table, so it goes to the outer table as
    // well. The row within the inner table counts only there.
    EXPECT_EQ(tables[0]->GetRowCount(), 2);
    EXPECT_EQ(tables[1]->GetRowCount(), 1);
    // After the row: back in the outer table, in the table's colour.
    EXPECT_EQ(tables[2], tables[0]);
    EXPECT_EQ(marks[2], marks[0]);
    // The row's green ended with the row, so the table's red is current again.
    EXPECT_EQ(colors[2], (Morvo::AppEngine::SColor{255, 0, 0}));
}

// A nested skin adds rows to a table of the skin that holds it; they go
// when the nested skin is unloaded.
TEST_F(LayoutElementsFixture, RowOfAnInheritedTableLeavesWithTheSkin)
{
    CTableLayoutCell outer(0, 0, 0, 0, 0, 0);
    // The table needs a row before the state is filled in, because the state passes on the current
    // row too.
    outer.AddRow({});
    CSkinUIElementsHandler::CHandlerState state;
    state.table = &outer;
    state.row = outer.GetCurrentRow();
    // Must come before the load, which starts from this table and row as if the skin stood inside
    // them.
    skin.handler->SetDefaultSettings(state);
    ASSERT_TRUE(Load("<TABLE_ROW/><TABLE_ROW/>"));
    EXPECT_EQ(outer.GetRowCount(), 3);
    // The skin outlives the local table, so it has to be cleared while the table still exists. Its
    // two rows go, and the one added by hand stays.
    skin.data.Clear();
    EXPECT_EQ(outer.GetRowCount(), 1);
}

} // namespace ElementsTest
