/*
 * Checks a box drawn from nine images in a 3 x 3 grid, numbered row by row from the top left. The
 * fixture loads solid-coloured pieces, so that piece rectangles, drawn pixels, invalidated areas
 * and hit tests can be told apart by piece. The expected numbers follow from the 10 x 10 corners:
 * what the box size leaves between them goes to the edges and the centre. The last test puts the
 * box in a host window, to check its place between a parent and a child widget.
 */
#include "ImageWidgetsTestSupport.h"

#include "controls/widgets/CGUIImageGroupBox.h"

using Morvo::Core::C2DRectangle;
using Morvo::DataModel::GUIWidgets::CGUIImageGroupBox;
using Morvo::DataModel::GUIWidgets::CImageGroupBoxGraphics;
using namespace ControlsTests;

namespace
{

// Nine pieces of 10 x 10, piece i in ColourOf(i); the top edge's right half
// in ColourOf(9), to tell tiling from stretching.
struct ImageGroupBoxTest : ImageFolderTest
{
    void Load(const std::vector<int>& pieces)
    {
        for (int i : pieces)
        {
            images.push_back(i == 1
                                 ? Image(20, 10, {{0, 0, 10, 10, ColourOf(1)}, {10, 0, 10, 10, ColourOf(9)}})
                                 : Solid(10, 10, ColourOf(i)));
            box.GetBoxGraphics().SetNormalImage(i, *images.back(), nullptr);
        }
    }

    // Declared before the box, so that the box is destroyed first and the bitmaps outlive it.
    std::vector<Bitmap> images;
    CGUIImageGroupBox box;
};

const std::vector<int> kAllPieces{0, 1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

TEST_F(ImageGroupBoxTest, CornersKeepTheirSizeAndTheRestGrows)
{
    Load(kAllPieces);
    box.SetSize({100, 60});
    CImageGroupBoxGraphics& graphics = box.GetBoxGraphics();
    // With corners of 10 the middle column is 100 - 2 * 10 = 80 wide and the middle row 60 - 2 *
    // 10 = 40 high.
    const C2DRectangle expected[] = {{0, 0, 10, 10},  {10, 0, 80, 10},  {90, 0, 10, 10},
                                     {0, 10, 10, 40}, {10, 10, 80, 40}, {90, 10, 10, 40},
                                     {0, 50, 10, 10}, {10, 50, 80, 10}, {90, 50, 10, 10}};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(graphics.GetPieceRectangle(i), expected[i]) << i;

    const ws::test::Image image = Drawn(graphics, 100, 60);
    // Piece 1 is left out because its image has two colours; it is checked below.
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8})
        EXPECT_TRUE(AllOf(image, expected[i], ColourOf(i))) << i;
    // The top edge repeats its 20-pixel image.
    EXPECT_TRUE(AllOf(image, {30, 0, 10, 10}, ColourOf(1)));
    // Tiles start at x 10 and 30, so the second one shows its right half at 40 to 49. Stretching
    // would put ColourOf(1) there instead.
    EXPECT_TRUE(AllOf(image, {40, 0, 10, 10}, ColourOf(9)));
    EXPECT_TRUE(graphics.HitTest({50, 30}));
    EXPECT_FALSE(graphics.HasTransparency());
    EXPECT_FALSE(box.IsMouseSensitive());
}

TEST_F(ImageGroupBoxTest, StretchingAfterLoadingRedrawsTheWholeBox)
{
    Load(kAllPieces);
    box.SetSize({100, 60});
    CImageGroupBoxGraphics& graphics = box.GetBoxGraphics();
    // Created after loading and sizing, so that the log holds only what the fill mode causes.
    InvalidateLog log(graphics);
    graphics.SetFillMode(2);
    // The same mode again must add no rectangle, hence the single entry expected below.
    graphics.SetFillMode(2);
    EXPECT_EQ(log.rectangles, std::vector<C2DRectangle>{C2DRectangle(0, 0, 100, 60)});
    // Stretched, the edge's first half covers x 10 to 49.
    const ws::test::Image image = Drawn(graphics, 100, 60);
    EXPECT_TRUE(AllOf(image, {10, 0, 40, 10}, ColourOf(1)));
    EXPECT_TRUE(AllOf(image, {50, 0, 40, 10}, ColourOf(9)));
}

TEST_F(ImageGroupBoxTest, BoxSmallerThanItsCornersDrawsOnlyTheCorners)
{
    Load(kAllPieces);
    // Two corners need 20 pixels each way, so at 15 x 12 nothing is left for the edges and the
    // centre, and the corners overlap. Piece 8 starts at (5, 2) and covers (7, 5), where the other
    // three corners lie as well.
    box.SetSize({15, 12});
    CImageGroupBoxGraphics& graphics = box.GetBoxGraphics();
    for (int i : {1, 3, 4, 5, 7})
        EXPECT_TRUE(graphics.GetPieceRectangle(i).IsEmpty()) << i;
    const ws::test::Image image = Drawn(graphics, 15, 12);
    EXPECT_EQ(image.argb(0, 0), ColourOf(0));
    EXPECT_EQ(image.argb(14, 0), ColourOf(2));
    EXPECT_EQ(image.argb(14, 11), ColourOf(8)); // drawn last, over the others
    EXPECT_EQ(image.argb(7, 5), ColourOf(8));
}

TEST_F(ImageGroupBoxTest, TransparentWhereTheFrameHasHolesOrSeeThroughPieces)
{
    // The centre alone counts as opaque, but a row of three does not, not even the middle row with
    // the centre in it. Eight pieces without the centre leave a hole.
    const struct
    {
        std::vector<int> pieces;
        bool transparent;
    } cases[] = {
        {{}, true},          {{4}, false},      {{0, 1, 2, 3, 5, 6, 7, 8}, true},
        {kAllPieces, false}, {{0, 1, 2}, true}, {{3, 4, 5}, true},
    };
    for (const auto& c : cases)
    {
        // A new box for each case, since pieces set for one case would carry over into the next.
        CGUIImageGroupBox fresh;
        for (int i : c.pieces)
        {
            images.push_back(Solid(10, 10, ColourOf(i)));
            fresh.GetBoxGraphics().SetNormalImage(i, *images.back(), nullptr);
        }
        fresh.SetSize({50, 50});
        EXPECT_EQ(fresh.GetBoxGraphics().HasTransparency(), c.transparent) << c.pieces.size();
        EXPECT_EQ(fresh.IsTransparent(), c.transparent) << c.pieces.size();
    }
    Load(kAllPieces);
    // A complete opaque frame turns transparent as soon as one piece, here the centre, gets an
    // alpha image.
    images.push_back(Solid(10, 10, ColourOf(4)));
    box.GetBoxGraphics().SetAlphaImage(4, *images.back(), nullptr, 128);
    EXPECT_TRUE(box.GetBoxGraphics().HasTransparency());
}

TEST_F(ImageGroupBoxTest, HitTestAsksOnlyThePieceUnderThePoint)
{
    // Piece 4 is missing. Point (5, 5) lies in corner 0 and (95, 30) in the right edge, piece 5,
    // which spans x 90 to 99.
    Load({0, 1, 2, 3, 5, 6, 7, 8});
    box.SetSize({100, 60});
    CImageGroupBoxGraphics& graphics = box.GetBoxGraphics();
    EXPECT_TRUE(graphics.HitTest({5, 5}));
    EXPECT_TRUE(graphics.HitTest({95, 30}));
    EXPECT_FALSE(graphics.HitTest({50, 30})); // the centre has no image
    // x 100 is one past the last column of a box 100 wide.
    EXPECT_FALSE(graphics.HitTest({100, 30}));
}

TEST_F(ImageGroupBoxTest, HostWindowDrawsChildrenOverTheFrame)
{
    Load(kAllPieces);
    box.SetSize({100, 60});
    HostWindow host(session, 120, 80, 0xFF000000u);
    box.SetPosition({10, 10});
    // The child ends up at (10 + 30, 10 + 20) = (40, 30) in the host. The centre piece starts at
    // (20, 20) there, so the 20 x 10 strip before the child's corner must still show it.
    auto* child = new FilledRoot(20, 20, 0xFFFFFFFFu);
    child->SetPosition({30, 20});
    box.AddChild(child, true);
    // Passed with false because the box is a member of the fixture, unlike the child made with new
    // above.
    host.Root().AddChild(&box, false);
    const ws::test::Image shot = host.Shot();
    EXPECT_TRUE(AllOf(shot, {20, 20, 20, 10}, ColourOf(4)));
    EXPECT_TRUE(AllOf(shot, {40, 30, 20, 20}, 0xFFFFFFFFu));
    EXPECT_TRUE(AllOf(shot, {10, 10, 10, 10}, ColourOf(0)));
    EXPECT_EQ(Morvo::GUI::FindLightWidgetAt(&host.Root(), {50, 40}), child);
    // The box is not mouse sensitive, so a point over its centre piece finds the root behind it,
    // while its child is still found.
    EXPECT_EQ(Morvo::GUI::FindLightWidgetAt(&host.Root(), {25, 25}), &host.Root());
    // Taken out before the host goes out of scope, since the box lives on in the fixture.
    host.Root().RemoveChild(&box);
}
