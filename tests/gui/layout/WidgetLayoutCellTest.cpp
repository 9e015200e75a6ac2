/*
 * Checks how the two widget cell templates carry the result of a layout over to the widget they
 * wrap. Fake widgets with public fields take the place of real ones: a test sets their sizes and
 * frames, builds a tree of cells around them and compares what the cells wrote back. Sizes and
 * positions are read after layout has been switched on at the top cell. The fakes are declared
 * before the cells that point at them, so they outlive the tree.
 */
#include "gui/layout/TLightWidgetLayoutCell.h"
#include "gui/layout/TWidgetLayoutCell.h"
#include "layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace Morvo::GUI::Test
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Layout::CGroupLayoutCell;
using Layout::kLayoutHorizontal;
using Layout::Test::Leaf;
using Layout::Test::Placed;

// The cell templates take the widget type as a parameter, so matching member names are all these
// structs need. The size of a light widget lives here, and a light cell reaches it through
// GetContentGraphics().
struct FakeGraphics
{
    C2DSize GetSize() const { return size; }
    void SetSize(const C2DSize& value) { size = value; }
    C2DSize size;
};

struct FakeLightWidget
{
    bool IsVisible() const { return visible; }
    void SetVisible(bool value) { visible = value; }
    void SetPosition(const C2DPoint& value) { position = value; }
    FakeGraphics* GetContentGraphics() { return &graphics; }

    bool visible = true;
    C2DPoint position;
    FakeGraphics graphics;
};

// Unlike the light fake, this one holds its size itself and has a frame and a parent, because a
// native cell works in client coordinates.
struct FakeWidget
{
    bool IsVisible() const { return visible; }
    void SetVisible(bool value) { visible = value; }
    void SetPosition(const C2DPoint& value) { position = value; }
    C2DSize GetSize() const { return size; }
    void SetSize(const C2DSize& value) { size = value; }
    // The frame stays while the outer size changes.
    C2DRectangle GetClientArea() const
    {
        // The frame's width and height are the right and bottom borders, not an extent. A size of
        // 100 x 80 with the frame {2, 20, 2, 3} gives the client area {2, 20, 96, 57}.
        return {frame.x, frame.y, size.width - frame.x - frame.width, size.height - frame.y - frame.height};
    }
    FakeWidget* GetParent() const { return parent; }

    bool visible = true;
    C2DPoint position;
    C2DSize size;
    C2DRectangle frame; // left, top, right, bottom
    FakeWidget* parent = nullptr;
};

using LightCell = TLightWidgetLayoutCell<FakeLightWidget>;
using NativeCell = TWidgetLayoutCell<FakeWidget>;

TEST(WidgetLayoutCellTest, LightCellKeepsTheNaturalSizeOfItsFirstMeasure)
{
    FakeLightWidget widget;
    widget.graphics.size = {30, 20};
    LightCell cell(&widget, 0, 0, 0, kLayoutHorizontal);
    cell.SetLayoutEnabled(true);
    ASSERT_EQ(cell.GetSize(), C2DSize(30, 20));

    // The graphics change behind the cell's back. Relayout() does not adopt 50 x 50 as a new
    // natural size but writes the remembered 30 x 20 back.
    widget.graphics.size = {50, 50};
    cell.Relayout();
    EXPECT_EQ(cell.GetSize(), C2DSize(30, 20));
    EXPECT_EQ(widget.graphics.size, C2DSize(30, 20)); // the cell sizes the widget

    // An explicit preferred size does replace the natural one, and the widget follows without
    // another call to Relayout().
    cell.SetPreferredSize({40, 40});
    EXPECT_EQ(widget.graphics.size, C2DSize(40, 40));
}

// The widget moves to origin + offset; its children come out in its own
// coordinates.
TEST(WidgetLayoutCellTest, LightCellPlacesChildrenInsideTheWidget)
{
    FakeLightWidget widget;
    widget.graphics.size = {0, 0};
    CGroupLayoutCell root(0, 0, 7, 0, 0, kLayoutHorizontal);
    auto* cell = new LightCell(&widget, 2, 3, 0, kLayoutHorizontal);
    cell->SetAutoSize(true);
    CGroupLayoutCell* child = Leaf(10, 10);
    cell->AddCell(child, true);
    root.AddCell(cell, true);
    // The offset shifts the widget but not the cell's origin: the root's margin gives the origin
    // (7, 0), and adding (1, 1) puts the widget at (8, 1).
    cell->SetOffset({1, 1});
    root.SetLayoutEnabled(true);

    // The margins count on both sides: 10 + 2 * 2 by 10 + 2 * 3.
    EXPECT_EQ(cell->GetSize(), C2DSize(14, 16));
    EXPECT_EQ(widget.position, C2DPoint(8, 1));
    EXPECT_EQ(Placed(*child), C2DRectangle(2, 3, 10, 10));
    EXPECT_EQ(cell->GetOrigin(), Core::C2DVector(7, 0));
}

// The leaf needs a client area of 50 x 30. The right border of 2 and the bottom border of 3 are
// added, which makes 52 x 33; the left 2 and the top 20 do not enter the size.
TEST(WidgetLayoutCellTest, AutomaticNativeCellAddsTheFrameRightAndBelowTheClientArea)
{
    FakeWidget parent;
    parent.size = {210, 240};
    parent.frame = {4, 30, 6, 10};
    FakeWidget widget;
    widget.parent = &parent;
    widget.size = {100, 80};
    widget.frame = {2, 20, 2, 3};
    CGroupLayoutCell root(0, 0, 10, 10, 0, kLayoutHorizontal);
    auto* cell = new NativeCell(&widget, 0, 0, 0, kLayoutHorizontal);
    cell->SetAutoSize(true);
    cell->AddCell(Leaf(50, 30), true);
    root.AddCell(cell, true);
    root.SetLayoutEnabled(true);

    EXPECT_EQ(cell->GetSize(), C2DSize(52, 33));
    EXPECT_EQ(widget.size, C2DSize(52, 33));
    // The root's margins put the cell at (10, 10). The parent's left and top borders come off, so
    // the widget lands at (6, -20).
    EXPECT_EQ(widget.position, C2DPoint(10 - 4, 10 - 30)); // parent's client coordinates

    cell->Relayout(); // measuring again does not add the frame twice
    EXPECT_EQ(cell->GetSize(), C2DSize(52, 33));
}

// SetAutoSize() is not called here, so the 10 x 10 leaf has no say and the cell keeps the size it
// read from the widget.
TEST(WidgetLayoutCellTest, NativeCellStartsAtTheWidgetSize)
{
    FakeWidget widget;
    widget.size = {70, 25};
    NativeCell cell(&widget, 0, 0, 0, kLayoutHorizontal);
    cell.AddCell(Leaf(10, 10), true);
    cell.SetLayoutEnabled(true);
    EXPECT_EQ(cell.GetSize(), C2DSize(70, 25));
}

// Two things decide whether the widget shows: the cell's own flag, read by IsWidgetVisible(), and
// whether the cells above it are displayed. Hiding an ancestor must leave the flag alone, or
// showing the ancestor again could not bring the widget back.
TEST(WidgetLayoutCellTest, HiddenAncestorHidesTheWidgetAndShowingItShowsItAgain)
{
    FakeWidget widget;
    widget.size = {10, 10};
    CGroupLayoutCell root(0, 0, 0, 0, 0, kLayoutHorizontal);
    auto* middle = new CGroupLayoutCell(0, 0, 0, 0, 0, kLayoutHorizontal);
    auto* cell = new NativeCell(&widget, 0, 0, 0, kLayoutHorizontal);
    root.AddCell(middle, true);
    middle->AddCell(cell, true);
    root.SetLayoutEnabled(true);
    ASSERT_TRUE(widget.visible);

    middle->SetDisplayed(false);
    EXPECT_FALSE(widget.visible);
    EXPECT_TRUE(cell->IsWidgetVisible());
    middle->SetDisplayed(true);
    EXPECT_TRUE(widget.visible);

    cell->SetWidgetVisible(false);
    EXPECT_FALSE(widget.visible);
    // The ancestors are displayed again, but a layout pass must still respect the cell's own flag.
    root.Relayout();
    EXPECT_FALSE(widget.visible);
}

// Rows of a native and a light widget; the second row hidden before the
// tree was ever laid out, then shown: it comes out like the first, whether
// the tree was first placed once (Update) or switched on at once.
TEST(WidgetLayoutCellTest, ACellHiddenAtItsFirstLayoutGetsItsSizeWhenShown)
{
    for (const bool updateFirst : {true, false})
    {
        SCOPED_TRACE(updateFirst ? "Update, then layout on" : "layout on");
        FakeWidget widgets[2];
        FakeLightWidget lights[2];
        CGroupLayoutCell root(0, 0, 0, 0, 2, Layout::kLayoutVertical);
        CGroupLayoutCell* rows[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            widgets[i].size = {30, 12};
            lights[i].graphics.size = {20, 8};
            // The width is fixed at 60 while the height follows the content, here the taller of 12
            // and 8.
            rows[i] = new CGroupLayoutCell(60, 0, 0, 0, 1, kLayoutHorizontal);
            rows[i]->SetAutoWidth(false);
            rows[i]->AddCell(new NativeCell(&widgets[i], 0, 0, 0, kLayoutHorizontal), true);
            rows[i]->AddCell(new LightCell(&lights[i], 0, 0, 0, kLayoutHorizontal), true);
            root.AddCell(rows[i], true);
        }
        // This has to precede the first Update() or layout, so that the row has had no chance to
        // be laid out while displayed.
        rows[1]->SetDisplayed(false);
        if (updateFirst)
            root.Update();
        root.SetLayoutEnabled(true);
        ASSERT_EQ(rows[0]->GetSize(), C2DSize(60, 12));

        rows[1]->SetDisplayed(true);
        EXPECT_EQ(rows[1]->GetSize(), C2DSize(60, 12));
        EXPECT_EQ(Placed(*rows[1]), C2DRectangle(0, 14, 60, 12));
        EXPECT_EQ(widgets[1].size, C2DSize(30, 12));
        EXPECT_EQ(lights[1].graphics.size, C2DSize(20, 8));
        // x is the native widget's 30 plus the spacing of 1. y centres the 8 high widget in the 12
        // high row, which starts at 12 + 2 = 14: 14 + (12 - 8) / 2 = 16.
        EXPECT_EQ(lights[1].position, C2DPoint(31, 16));
        EXPECT_TRUE(widgets[1].visible);
    }
}

// Without children a widget cell stays its widget's size even with
// automatic sizing, where an empty group measures its margins.
TEST(WidgetLayoutCellTest, AChildlessAutomaticWidgetCellKeepsItsWidgetSize)
{
    FakeWidget widget;
    widget.size = {30, 12};
    NativeCell cell(&widget, 4, 3, 0, kLayoutHorizontal);
    cell.SetAutoSize(true);
    cell.SetLayoutEnabled(true);
    EXPECT_EQ(cell.GetSize(), C2DSize(30, 12));
    // The first child makes the cell measure its content at once: 10 + 2 * 4 by 10 + 2 * 3.
    cell.AddCell(Leaf(10, 10), true);
    EXPECT_EQ(cell.GetSize(), C2DSize(18, 16));
}

// The leaf takes 20 of the root's 10, so -10 is left over and each of the two flex cells gets -5.
// The cell reports the negative width, but the widget is given 0.
TEST(WidgetLayoutCellTest, NegativeFlexShareSizesTheWidgetToZero)
{
    FakeWidget widget;
    widget.size = {10, 10};
    FakeLightWidget light;
    light.graphics.size = {10, 10};
    CGroupLayoutCell root(10, 10, 0, 0, 0, kLayoutHorizontal);
    root.SetAutoSize(false);
    Layout::CLayoutOptions flex;
    flex.SetFlex(1.0f);
    root.AddCell(Leaf(20, 10), true);
    auto* native = new NativeCell(&widget, 0, 0, 0, kLayoutHorizontal);
    auto* lightCell = new LightCell(&light, 0, 0, 0, kLayoutHorizontal);
    root.AddCell(native, flex, true);
    root.AddCell(lightCell, flex, true);
    root.SetLayoutEnabled(true);

    EXPECT_EQ(native->GetSize().width, -5);
    EXPECT_EQ(widget.size, C2DSize(0, 10));
    EXPECT_EQ(light.graphics.size, C2DSize(0, 10));
}

} // namespace
} // namespace Morvo::GUI::Test
