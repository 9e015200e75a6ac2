/*
 * Checks text measuring and drawing against two kinds of surface. Where real glyphs matter, the
 * fixture draws DejaVu Sans on a 32-bit bitmap and judges the result by the bounding box of its
 * ink; where exact numbers matter, FixedTextSurface supplies text of a known size and records
 * where text was drawn. A test on the bitmap calls Make first, because the measuring and ink
 * helpers use the surface and target that Make creates.
 */
#include "FixedTextSurface.h"
#include "TestImages.h"

#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/draw/TextFunctions.h"
#include "graphics/resources/CFont.h"
#include "graphics/resources/CFontDescription.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace Morvo::Graphics;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using GraphicsTest::FixedTextSurface;
using GraphicsTest::ImageOf;
using GraphicsTest::InkBox;
using GraphicsTest::InkOf;

namespace
{

// The members are destroyed in reverse order, so the surface goes before the bitmap it draws on
// and before the font selected into it.
struct TextFunctions : GraphicsTest::GraphicsFixture
{
    std::unique_ptr<CFont> font;
    std::unique_ptr<CDIBBitmap> target;
    std::unique_ptr<IDrawSurface> surface;

    TextFunctions()
    {
        CFontDescription description;
        description.SetFaceName("DejaVu Sans");
        description.SetSize(20, 1);
        font = std::make_unique<CFont>(description);
    }
    void Make(int w, int h)
    {
        // The old surface has to go first: the next line frees the bitmap it draws on.
        surface.reset();
        target = std::make_unique<CDIBBitmap>(C2DSize(w, h), 32);
        surface.reset(target->CreateDrawSurface(nullptr));
        surface->GetFont()->SelectFont(font.get());
        surface->GetSource()->SetRGB(0, 0, 0);
    }
    // The font box of the text: advance and ascent + descent.
    void FontBox(const char* text, double& width, double& height, double& ascent)
    {
        double x = 0, y = 0;
        surface->GetFont()->GetTextExtents(text, 1, x, y, width, height);
        // The extents are relative to the baseline with y growing downwards, so the top of the box
        // is negative: a y of -19 means an ascent of 19.
        ascent = -y;
    }
    InkBox Ink()
    {
        // Cairo may still hold drawing back, and ImageOf reads the bitmap's memory directly, so
        // the surface is flushed first.
        surface->Flush();
        return InkOf(ImageOf(*target));
    }
};

TEST_F(TextFunctions, MeasuresGiveTheLineHeightForEveryText)
{
    Make(4, 4);
    cairo_font_extents_t extents;
    // The expected height comes from cairo's own font metrics, rounded up to whole pixels: 18.6 +
    // 4.7 = 23.3 would give 24.
    cairo_scaled_font_extents(cairo_get_scaled_font(CairoContextOf(surface.get())), &extents);
    const int lineHeight = int(std::ceil(extents.ascent + extents.descent));
    EXPECT_EQ(MeasureTextSize("", font.get(), surface.get()), C2DSize(0, lineHeight));
    const C2DSize hello = MeasureTextSize("Hello", font.get(), surface.get());
    EXPECT_GT(hello.width, 40);
    EXPECT_EQ(hello.height, lineHeight);
    // Without a surface the same, on a bitmap of its own.
    EXPECT_EQ(MeasureTextSize("Hello", font.get(), nullptr), hello);
    EXPECT_EQ(MeasureTextSize("", font.get(), nullptr), C2DSize(0, lineHeight));
}

TEST_F(TextFunctions, RotatedSizesAreTheTurnedBoxesBounds)
{
    auto fixed = FixedTextSurface::Make(4, 4);
    const char* text = "0123456789"; // 100 x 20
    // A w x h box turned by r is w * |cos r| + h * |sin r| wide. At 45 degrees that is (100 + 20)
    // * 0.7071 = 84.85, rounded up to 85. The two rotations that are not finite count as 0.
    struct Case
    {
        double rotation;
        C2DSize size;
    } cases[] = {{0, {100, 20}},
                 {90, {20, 100}},
                 {45, {85, 85}},
                 {-90, {20, 100}},
                 {180, {100, 20}},
                 {std::numeric_limits<double>::quiet_NaN(), {100, 20}},
                 {std::numeric_limits<double>::infinity(), {100, 20}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        CTextFormat format;
        format.rotation = c.rotation;
        EXPECT_EQ(MeasureRotatedTextSize(text, format, nullptr, fixed.get()), c.size);
    }
}

TEST_F(TextFunctions, NineAlignmentsPlaceTheFontBox)
{
    const char* text = "Hg";
    const C2DRectangle rect(10, 10, 180, 80);
    for (int vertical = 0; vertical < 3; ++vertical)
        for (int horizontal = 0; horizontal < 3; ++horizontal)
        {
            SCOPED_TRACE(testing::Message() << "vertical " << vertical << " horizontal " << horizontal);
            // A new bitmap for each alignment, so that Ink does not see the text of the round
            // before.
            Make(200, 100);
            double width = 0, height = 0, ascent = 0;
            FontBox(text, width, height, ascent);
            CTextFormat format;
            format.verticalAlignment = vertical;
            format.horizontalAlignment = horizontal;
            DrawTextInRect(surface.get(), text, rect, format);
            // Example: a text 30 wide in this rectangle starts at 10, at 10 + 150 / 2 = 85 or at
            // 10 + 150 = 160.
            const double left = rect.x + (horizontal == 0 ? 0 : horizontal == 1 ? (rect.width - width) / 2 : rect.width - width);
            const double top = rect.y + (vertical == 0 ? 0 : vertical == 1 ? (rect.height - height) / 2 : rect.height - height);
            const InkBox ink = Ink();
            ASSERT_GT(ink.width, 0);
            EXPECT_GE(ink.x, left - 1);
            EXPECT_LE(ink.x + ink.width, left + width + 1);
            EXPECT_GE(ink.y, top - 1);
            EXPECT_LE(ink.y + ink.height, top + height + 1);
            // "g" reaches below the baseline, one ascent under the box top.
            EXPECT_GT(ink.y + ink.height, top + ascent);
        }
}

TEST_F(TextFunctions, QuarterTurnReadsUpwardsCentredInTheRectangle)
{
    const char* text = "Hello";
    const C2DRectangle rect(0, 0, 100, 200);
    InkBox boxes[3];
    for (int horizontal = 0; horizontal < 3; ++horizontal)
    {
        Make(100, 200);
        CTextFormat format;
        // After the turn, horizontal alignment works along the height of the rectangle: 0 puts the
        // text at the bottom, 2 at the top.
        format.horizontalAlignment = horizontal;
        format.rotation = 90;
        DrawTextInRect(surface.get(), text, rect, format);
        boxes[horizontal] = Ink();
    }
    double width = 0, height = 0, ascent = 0;
    FontBox(text, width, height, ascent);
    const InkBox& centred = boxes[1];
    // Turned: the advance runs up the rectangle.
    EXPECT_NEAR(centred.height, width, 4);
    EXPECT_LT(centred.width, height + 1);
    EXPECT_NEAR(centred.y + centred.height / 2.0, 100, 3);
    EXPECT_NEAR(centred.x + centred.width / 2.0, 50, 4);
    // Reading upwards: the start of the line is at the bottom.
    EXPECT_NEAR(boxes[0].y + boxes[0].height, 200, 3);
    EXPECT_NEAR(boxes[2].y, 0, 3);
}

TEST_F(TextFunctions, ARotationThatIsNoNumberDrawsUnturned)
{
    const C2DRectangle rect(0, 0, 120, 60);
    CTextFormat format;
    Make(120, 60);
    DrawTextInRect(surface.get(), "Text", rect, format);
    const InkBox straight = Ink();
    format.rotation = std::numeric_limits<double>::quiet_NaN();
    Make(120, 60);
    DrawTextInRect(surface.get(), "Text", rect, format);
    const InkBox nan = Ink();
    EXPECT_EQ(nan.x, straight.x);
    EXPECT_EQ(nan.y, straight.y);
    EXPECT_EQ(nan.width, straight.width);
    EXPECT_EQ(nan.height, straight.height);
}

TEST_F(TextFunctions, FortyFiveDegreesFitsTheTurnedLineBox)
{
    auto fixed = FixedTextSurface::Make(200, 200);
    CTextFormat format;
    format.rotation = 45;
    format.horizontalAlignment = 0;
    format.verticalAlignment = 0;
    DrawTextInRect(fixed.get(), "0123456789", C2DRectangle(0, 0, 85, 85), format);
    ASSERT_EQ(fixed->origins.size(), 1u);
    // The box is H / cos 45 - 20 wide and 20 high, turned up from the lower left.
    const double c = std::cos(M_PI / 4);
    // In numbers c is 0.7071 and w is 120.21 - 20 = 100.21. The top left corner of the turned box
    // is at (0, c * w) = (0, 70.86). The baseline lies 15 below the box top, which the turn makes
    // a step of (10.61, 10.61), so the origin is (10.61, 81.46).
    const double w = 85 / c - 20;
    EXPECT_NEAR(fixed->origins[0].first, 15 * c, 0.01);
    EXPECT_NEAR(fixed->origins[0].second, c * w + 15 * c, 0.01); // cairo keeps points in 24.8 fixed point
}

} // namespace
