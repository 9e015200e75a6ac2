/*
 * Draws a two-image bar off screen and compares pixels with the colour expected on each side of
 * the fill boundary. Both catalogs are loaded with solid images of different colours, so a pixel
 * tells which image it came from. The tests then vary direction, margins, position and image
 * width, and also look at redraw requests, clamping, hit testing and transparency.
 */
#include "ImageWidgetsTestSupport.h"

#include "controls/drawers/CMultiBitmapLinearDrawer.h"

#include <limits>

using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using Morvo::DataModel::GUIWidgets::CMultiBitmapLinearDrawer;
using namespace ControlsTests;

namespace
{

constexpr uint32_t kBarNormal = 0xFF2040A0u;
constexpr uint32_t kBarSelected = 0xFFE0C020u;

// A bar 100 long and 20 thick, in entry 0 of both catalogs.
struct LinearBarDrawerTest : ImageFolderTest
{
    // Can be called again within a test to turn the bar: it replaces both images, swaps width and
    // height and refits the size, but leaves position, margins and the reversed flag to the
    // caller.
    void Load(bool horizontal)
    {
        const int w = horizontal ? 100 : 20;
        const int h = horizontal ? 20 : 100;
        normal = Solid(w, h, kBarNormal);
        selected = Solid(w, h, kBarSelected);
        bar.GetNormalCatalog().SetCount(1);
        bar.GetSelectedCatalog().SetCount(1);
        bar.GetNormalCatalog().SetNormalImage(0, *normal, nullptr);
        bar.GetSelectedCatalog().SetNormalImage(0, *selected, nullptr);
        bar.SetHorizontal(horizontal);
        bar.FitSizeToImages();
    }

    // The bitmaps are declared before the bar, so they are destroyed after it.
    Bitmap normal, selected;
    CMultiBitmapLinearDrawer bar;
};

// Spans along the bar's axis and whether they show the selected image.
struct BarSpan
{
    int from, to;
    bool selected;
};

struct BarCase
{
    bool horizontal, reversed;
    float position;
    int before, after;
    std::vector<BarSpan> spans;
};

} // namespace

TEST_F(LinearBarDrawerTest, RevealsTheSelectedImageInProportionWithFixedMargins)
{
    // Between the ends the boundary is before + position * (100 - before - after): with margins of
    // 10, 0.5 gives 10 + 40 = 50, so pixels 0 to 49 are selected. At 0 and 1 one image covers the
    // margins too. Reversed at 0.25 the boundary is 10 + 20 = 30, and the selected image lies
    // beyond it.
    const BarCase cases[] = {
        {true, false, 0.5f, 10, 10, {{0, 49, true}, {50, 99, false}}},
        {true, false, 0.0f, 10, 10, {{0, 99, false}}},
        {true, false, 1.0f, 10, 10, {{0, 99, true}}},
        {true, true, 0.25f, 10, 10, {{0, 29, false}, {30, 99, true}}},
        // A reversed position has already been turned round by the viewer.
        {true, true, 0.0f, 10, 10, {{0, 99, true}}},
        {true, true, 1.0f, 10, 10, {{0, 99, false}}},
        // Vertical bars fill from the bottom; "before" is the bottom margin.
        {false, false, 0.3f, 0, 0, {{0, 69, false}, {70, 99, true}}},
        {false, false, 0.5f, 10, 10, {{0, 49, false}, {50, 99, true}}},
        {false, false, 1.0f, 10, 10, {{0, 99, true}}},
    };
    for (const BarCase& c : cases)
    {
        Load(c.horizontal);
        bar.SetReversed(c.reversed);
        bar.SetMarginBefore(c.before);
        bar.SetMarginAfter(c.after);
        bar.SetPosition(c.position);
        const ws::test::Image image = Drawn(bar, bar.GetSize().width, bar.GetSize().height);
        for (const BarSpan& span : c.spans)
        {
            // Both ends of a span are inclusive, hence the + 1: 0 to 49 is 50 pixels.
            const C2DRectangle r = c.horizontal ? C2DRectangle(span.from, 0, span.to - span.from + 1, 20)
                                                : C2DRectangle(0, span.from, 20, span.to - span.from + 1);
            EXPECT_TRUE(AllOf(image, r, span.selected ? kBarSelected : kBarNormal))
                << (c.horizontal ? "horizontal " : "vertical ") << (c.reversed ? "reversed " : "")
                << c.position << " span " << span.from;
        }
    }
}

TEST_F(LinearBarDrawerTest, FillOfAWideImageIsReadFromItsRightHandPart)
{
    Load(true);
    // Ten bands of 12 pixels: the fill starts reading at x = 10 + (120 - 100).
    std::vector<Band> bands;
    for (int i = 0; i < 10; ++i)
        bands.push_back({12 * i, 0, 12, 20, ColourOf(i)});
    Bitmap wide = Image(120, 20, bands);
    bar.GetSelectedCatalog().SetNormalImage(0, *wide, nullptr);
    bar.SetMarginBefore(10);
    bar.SetMarginAfter(10);
    // The fill covers bar x 10 to 49 and reads from source x 30. Band 2 spans source 24 to 35, so
    // six of its pixels remain before band 3 starts at bar x 16.
    bar.SetPosition(0.5f);
    const ws::test::Image image = Drawn(bar, 100, 20);
    EXPECT_TRUE(AllOf(image, {10, 0, 6, 20}, ColourOf(2)));  // source x 30 to 35
    EXPECT_TRUE(AllOf(image, {16, 0, 12, 20}, ColourOf(3))); // source x 36 to 47
    EXPECT_TRUE(AllOf(image, {0, 0, 10, 20}, ColourOf(0)));  // the margin is read in place
    EXPECT_EQ(bar.GetMaxImageSize(), C2DSize(120, 20));
}

TEST_F(LinearBarDrawerTest, SettersRedrawOnlyOnChange)
{
    Load(true);
    InvalidateLog log(bar);
    bar.SetPosition(0.5f);
    bar.SetPosition(0.5f);
    bar.SetImageIndex(1);
    bar.SetImageIndex(1);
    bar.SetReversed(true);
    bar.SetReversed(true);
    bar.SetHorizontal(true);
    bar.SetMarginBefore(3);
    bar.SetMarginBefore(3);
    bar.SetMarginAfter(4);
    bar.SetMarginAfter(4);
    // Five of the calls change something: position, index, direction and the two margins.
    // Horizontal is already set by Load, and each repeat is ignored. Every change invalidates the
    // whole bar.
    EXPECT_EQ(log.rectangles, std::vector<C2DRectangle>(5, C2DRectangle(0, 0, 100, 20)));
}

TEST_F(LinearBarDrawerTest, BadPositionsAndMarginsDrawNoNegativePiece)
{
    Load(true);
    bar.SetPosition(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(bar.GetPosition(), 0.0f);
    // Infinity falls back to 0 as NaN does, while a finite 3.0 is clamped to 1.
    bar.SetPosition(std::numeric_limits<float>::infinity());
    EXPECT_EQ(bar.GetPosition(), 0.0f);
    bar.SetPosition(3.0f);
    EXPECT_EQ(bar.GetPosition(), 1.0f);
    bar.SetMarginBefore(-5);
    EXPECT_EQ(bar.GetMarginBefore(), 0);
    bar.SetMarginBefore(70);
    // The margins together exceed both the bar's length and the range of int, yet at position 1
    // the selected image must still cover the whole bar.
    bar.SetMarginAfter(std::numeric_limits<int>::max());
    EXPECT_TRUE(AllOf(Drawn(bar, 100, 20), {0, 0, 100, 20}, kBarSelected));
}

TEST_F(LinearBarDrawerTest, HitTestAndTransparencyFollowTheShownCatalogs)
{
    Load(true);
    EXPECT_FALSE(bar.HasTransparency());
    // Only the normal image answers: the selected entry is empty.
    bar.GetSelectedCatalog().SetCount(0);
    // Shrinking to 0 and growing again leaves an entry without an image.
    bar.GetSelectedCatalog().SetCount(1);
    EXPECT_TRUE(bar.HasTransparency());
    bar.SetPosition(0.5f);
    // At 0.5 the boundary is x = 50, so 49 lies in the selected part, which has no image to hit,
    // and 50 lies in the normal part.
    EXPECT_FALSE(bar.HitTest({49, 5}));
    EXPECT_TRUE(bar.HitTest({50, 5}));
    bar.SetImageIndex(1); // no such entry
    EXPECT_FALSE(bar.HitTest({80, 5}));
}
