/*
 * Covers a drawer that shows one frame out of a strip of equal frames, stacked or side by side.
 * Each frame of a test strip has its own colour, so the drawn pixels reveal which frame was
 * picked. Frame count and direction decide how FitSizeToImages divides the strip, so they are set
 * before it. Other tests look at redraw requests, missing images, clamped counts and very large
 * frame numbers.
 */
#include "ImageWidgetsTestSupport.h"

#include "controls/drawers/CMultiFilmStripDrawer.h"

using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using Morvo::Graphics::CMultiFilmStripDrawer;
using namespace ControlsTests;

namespace
{
using FilmStripDrawerTest = ImageFolderTest;
} // namespace

TEST_F(FilmStripDrawerTest, VerticalStripFitsOneFrameAndShowsTheChosenOne)
{
    // 3072 rows in 64 frames make 48 x 48 frames, so frame 10 starts at row 480.
    Bitmap strip = Strip(48, 3072, 64, true);
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    drawer.SetFramesCount(64);
    drawer.FitSizeToImages();
    EXPECT_EQ(drawer.GetSize(), C2DSize(48, 48));

    drawer.SetFrame(10);
    // The canvas is 12 rows taller than the drawer, so that spilling into frame 11 would show.
    const ws::test::Image image = Drawn(drawer, 48, 60);
    EXPECT_TRUE(AllOf(image, {0, 0, 48, 48}, ColourOf(10)));
    EXPECT_TRUE(AllOf(image, {0, 48, 48, 12}, 0u)); // never past its own size
    EXPECT_TRUE(drawer.HitTest({47, 47}));
    EXPECT_FALSE(drawer.HitTest({0, 48})); // the next frame is not shown

    // Frames outside the strip show the nearest one.
    drawer.SetFrame(64);
    EXPECT_TRUE(AllOf(Drawn(drawer, 48, 48), {0, 0, 48, 48}, ColourOf(63)));
    drawer.SetFrame(-3);
    EXPECT_TRUE(AllOf(Drawn(drawer, 48, 48), {0, 0, 48, 48}, ColourOf(0)));
}

TEST_F(FilmStripDrawerTest, HorizontalStripShowsFramesSideBySide)
{
    Bitmap strip = Strip(500, 40, 10, false);
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    // The direction is needed before fitting: 500 / 10 gives a width of 50 only if the frames lie
    // side by side.
    drawer.SetVertical(false);
    drawer.SetFramesCount(10);
    drawer.FitSizeToImages();
    ASSERT_EQ(drawer.GetSize(), C2DSize(50, 40));
    drawer.SetFrame(3);
    EXPECT_TRUE(AllOf(Drawn(drawer, 50, 40), {0, 0, 50, 40}, ColourOf(3)));
}

TEST_F(FilmStripDrawerTest, RedrawsOnlyWhenWhatItShowsChanges)
{
    Bitmap shared = Strip(20, 40, 2, true);
    // The last argument shifts the colours by 5, so frame 1 of this strip has colour 6.
    Bitmap other = Strip(20, 40, 2, true, 5);
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(3);
    drawer.GetCatalog().SetNormalImage(0, *shared, nullptr);
    drawer.GetCatalog().SetNormalImage(1, *shared, nullptr);
    drawer.GetCatalog().SetNormalImage(2, *other, nullptr);
    drawer.SetFramesCount(2);
    drawer.FitSizeToImages();
    InvalidateLog log(drawer);

    // Frame 0 is already current, so this call must not request a redraw.
    drawer.SetFrame(0);
    drawer.SetStripIndex(1); // the same image under another index
    EXPECT_TRUE(log.rectangles.empty());
    EXPECT_EQ(drawer.GetStripIndex(), 1);
    drawer.SetFrame(1);
    drawer.SetStripIndex(2);
    // One redraw comes from the new frame and one from the new image, each for a single 20 x 20
    // frame.
    EXPECT_EQ(log.rectangles, (std::vector<C2DRectangle>{{0, 0, 20, 20}, {0, 0, 20, 20}}));
    EXPECT_TRUE(AllOf(Drawn(drawer, 20, 20), {0, 0, 20, 20}, ColourOf(6)));
}

TEST_F(FilmStripDrawerTest, EmptyOrMissingStripDrawsNothingAndNeverHits)
{
    Bitmap strip = Strip(20, 40, 2, true);
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(2);
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    // The size is set by hand, so that the misses below come from the lacking image and not from
    // an empty area.
    drawer.SetSize({20, 20});
    // Entry 1 exists but has no image, 7 is past the count of 2, and -1 is before the first entry.
    for (int index : {1, 7, -1})
    {
        drawer.SetStripIndex(index);
        EXPECT_TRUE(AllOf(Drawn(drawer, 20, 20), {0, 0, 20, 20}, 0u)) << index;
        EXPECT_FALSE(drawer.HitTest({5, 5})) << index;
        EXPECT_TRUE(drawer.HasTransparency()) << index;
    }
    drawer.SetStripIndex(0);
    EXPECT_TRUE(drawer.HitTest({5, 5}));
    EXPECT_FALSE(drawer.HasTransparency());
}

TEST_F(FilmStripDrawerTest, AFramesCountBelowOneCountsAsOne)
{
    Bitmap strip = Strip(20, 40, 2, true);
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    for (int count : {0, -4})
    {
        drawer.SetFramesCount(count);
        EXPECT_EQ(drawer.GetFramesCount(), 1);
        drawer.FitSizeToImages();
        // A single frame is the whole strip, 40 rows high.
        EXPECT_EQ(drawer.GetSize(), C2DSize(20, 40));
        // With one frame, frame 5 falls back to frame 0, whose top half has the first colour.
        drawer.SetFrame(5);
        EXPECT_TRUE(AllOf(Drawn(drawer, 20, 40), {0, 0, 20, 20}, ColourOf(0)));
    }
}

TEST_F(FilmStripDrawerTest, FrameOffsetsOfTallStripsWithManyFramesDoNotOverflow)
{
    // 16384 rows * frame 150000 is past 2^31; the offset is row 12288.
    Bitmap strip = Image(1, 16384, {{0, 0, 1, 12288, ColourOf(1)}, {0, 12288, 1, 4096, ColourOf(2)}});
    CMultiFilmStripDrawer drawer;
    drawer.GetCatalog().SetCount(1);
    drawer.GetCatalog().SetNormalImage(0, *strip, nullptr);
    // There are more frames than rows, so neighbouring frames can share a row and the size is set
    // to one pixel by hand.
    drawer.SetFramesCount(200000);
    drawer.SetSize({1, 1});
    drawer.SetFrame(150000);
    EXPECT_EQ(Drawn(drawer, 1, 1).argb(0, 0), ColourOf(2));
    // 16384 * 149999 / 200000 is about 12287.9, which rounds down to row 12287, the last one of
    // the first colour.
    drawer.SetFrame(149999);
    EXPECT_EQ(Drawn(drawer, 1, 1).argb(0, 0), ColourOf(1));
}
