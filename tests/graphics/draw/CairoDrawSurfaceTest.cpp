/*
 * Draws through IDrawSurface into a 32-bit DIB and compares the pixels with values computed
 * independently in each test. The fixture makes the bitmap and its surface, a test draws, and
 * Drawn flushes before it copies the result out. Sources with a different colour in each pixel
 * reveal shifts, turns and blending that a plain fill would hide. Where pixels alone cannot tell,
 * the tests look at the cairo context behind the surface, for example at the format of its source.
 * The last tests cover text measurement, which depends on a mode argument.
 */
#include "TestImages.h"

#include "graphics/draw/CairoBitmapSurface.h"
#include "graphics/draw/CairoDrawSurface.h"

#include "ws/gdi.h"

#include <cmath>
#include <memory>

using namespace Morvo::Graphics;
using Morvo::Core::C2DSize;
using GraphicsTest::Expected;
using GraphicsTest::ImageOf;
using GraphicsTest::Matches;

namespace
{

struct DrawSurface : GraphicsTest::GraphicsFixture
{
    // Declared before surface, so that it is destroyed after it: the surface draws into this
    // bitmap's memory.
    std::unique_ptr<CDIBBitmap> target;
    std::unique_ptr<IDrawSurface> surface;

    void Make(int w, int h)
    {
        // The old surface has to go before the bitmap it draws into is replaced on the next line.
        surface.reset();
        target = std::make_unique<CDIBBitmap>(C2DSize(w, h), 32);
        surface.reset(target->CreateDrawSurface(nullptr));
        // A failed ASSERT returns from Make only, so the calling test would carry on.
        ASSERT_NE(surface, nullptr);
    }
    ws::test::Image Drawn()
    {
        surface->Flush();
        return ImageOf(*target);
    }
    // A bitmap whose every pixel has its own colour (opaque).
    static std::unique_ptr<CDIBBitmap> Pattern(int w, int h)
    {
        auto bitmap = std::make_unique<CDIBBitmap>(C2DSize(w, h), 32);
        auto* pixels = static_cast<uint32_t*>(bitmap->GetPixels());
        // Counting from 1 keeps the first pixel from being plain black; it is 0xFF1F2B37. Products
        // that outgrow 24 bits spill into the alpha byte, where the OR with 0xFF hides them, so
        // every pixel stays opaque.
        for (int i = 0; i < w * h; ++i)
            pixels[i] = 0xFF000000u | uint32_t(i + 1) * 0x1F2B37u;
        return bitmap;
    }
    // Repeats the formula of Pattern for one pixel, so the two must be changed together. w is the
    // width of the pattern and not that of the target.
    static uint32_t PatternAt(int w, int x, int y) { return 0xFF000000u | uint32_t(y * w + x + 1) * 0x1F2B37u; }
};

TEST_F(DrawSurface, IntegerFillsGiveExactPremultipliedValues)
{
    struct Case
    {
        const char* name;
        std::function<void(IDrawSurface&)> draw;
        // Premultiplied ARGB on a cleared target. Half of 255 is 127.5 and rounds to 0x80, so blue
        // at alpha 0.5 is stored as 0x80000080 and white painted with alpha 0.5 as 0x80808080.
        // Without a mask, PaintWithMask covers everything, as Paint does.
        uint32_t pixel;
    } cases[] = {
        {"rgb", [](IDrawSurface& s) { s.GetSource()->SetRGB(1, 0, 0), s.Paint(); }, 0xFFFF0000u},
        {"rgba", [](IDrawSurface& s) { s.GetSource()->SetRGBA(0, 0, 1, 0.5), s.Paint(); }, 0x80000080u},
        {"paint_with_alpha", [](IDrawSurface& s) { s.GetSource()->SetRGB(1, 1, 1), s.PaintWithAlpha(0.5); },
         0x80808080u},
        {"mask_without_mask", [](IDrawSurface& s) { s.GetSource()->SetRGB(0, 1, 0), s.PaintWithMask(); },
         0xFF00FF00u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new target for each case, since half-transparent results would otherwise blend with
        // the previous one.
        Make(4, 3);
        c.draw(*surface);
        EXPECT_TRUE(Matches(Drawn(), Expected(4, 3, [&](int, int) { return c.pixel; }), c.name));
    }
}

TEST_F(DrawSurface, OneBitMaskLetsOnlyItsSetPixelsThrough)
{
    Make(9, 2);
    CDIBBitmap mask(C2DSize(9, 2), 1);
    auto* bits = static_cast<uint8_t*>(mask.GetPixels());
    // Only pixel (2, 0) is let through. Counting from the other end of the byte, this bit would
    // open pixel 5 instead.
    bits[0] = 1 << 2; // cairo's A1 order: bit x of the row's first word
    surface->GetMask()->SetBitmap(mask, 0, 0, kExtendNone, kFilterNearest);
    surface->GetSource()->SetRGB(1, 0, 0);
    surface->PaintWithMask();
    EXPECT_TRUE(Matches(Drawn(), Expected(9, 2, [](int x, int y) { return x == 2 && y == 0 ? 0xFFFF0000u : 0u; }),
                        "a1_mask"));
}

TEST_F(DrawSurface, BitmapSourceAtAnOffsetWithEachExtend)
{
    const auto source = Pattern(2, 2);
    struct Case
    {
        PatternExtend extend;
        const char* name;
    } cases[] = {{kExtendNone, "extend_none"},
                 {kExtendRepeat, "extend_repeat"},
                 {kExtendReflect, "extend_reflect"},
                 {kExtendPad, "extend_pad"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(5, 3);
        // The offset names the bitmap pixel that lands on the target's origin: with (1, 0), target
        // column 0 shows source column 1.
        surface->GetSource()->SetBitmap(*source, 1, 0, c.extend, kFilterNearest);
        surface->Paint();
        auto expected = Expected(5, 3,
                                 [&](int x, int y)
                                 {
                                     int sx = x + 1, sy = y;
                                     switch (c.extend)
                                     {
                                     case kExtendNone:
                                         // Only target column 0 is left, because column 1 already
                                         // asks for source column 2, which does not exist.
                                         if (sx >= 2 || sy >= 2)
                                             return 0u;
                                         break;
                                     case kExtendRepeat:
                                         // Source columns across the target: 1, 0, 1, 0, 1.
                                         sx %= 2, sy %= 2;
                                         break;
                                     case kExtendReflect:
                                         // Every second copy is mirrored. For x = 1, sx is 2,
                                         // which lies in copy 1 and gives 1 - 0 = 1; for x = 2, sx
                                         // is 3 and gives 1 - 1 = 0. Across the target that makes
                                         // columns 1, 1, 0, 0, 1.
                                         sx = (sx / 2) % 2 ? 1 - sx % 2 : sx % 2;
                                         sy = (sy / 2) % 2 ? 1 - sy % 2 : sy % 2;
                                         break;
                                     default:
                                         // Past the edge the last column or row goes on, so all
                                         // five target columns show source column 1.
                                         sx = std::min(sx, 1), sy = std::min(sy, 1);
                                     }
                                     return PatternAt(2, sx, sy);
                                 });
        EXPECT_TRUE(Matches(Drawn(), expected, c.name));
    }
}

// Read as RGB24 (copied rows) only where a paint lands pixel on pixel in
// whole-pixel boxes of an image; anywhere else blending stays.
TEST_F(DrawSurface, OpaqueBitmapIsCopiedOnlyPixelOnPixel)
{
    const auto source = Pattern(4, 4);
    struct Case
    {
        const char* name;
        std::function<void(cairo_t*)> setUp;
        // The source offset handed to SetOpaqueBitmap. A fraction here rules out copying just as a
        // fraction in the transform does.
        double x;
        cairo_format_t format;
    } cases[] = {
        {"box clip",
         [](cairo_t* c) { cairo_translate(c, 2, 1), cairo_rectangle(c, 0, 0, 4, 4), cairo_clip(c); }, 1,
         CAIRO_FORMAT_RGB24},
        {"only the image's bounds", [](cairo_t* c) { cairo_reset_clip(c); }, 0, CAIRO_FORMAT_RGB24},
        {"half pixel",
         [](cairo_t* c) { cairo_rectangle(c, 0, 0, 4, 4), cairo_clip(c), cairo_translate(c, 0.5, 0); }, 0,
         CAIRO_FORMAT_ARGB32},
        {"source half pixel", [](cairo_t* c) { cairo_rectangle(c, 0, 0, 4, 4), cairo_clip(c); }, 0.5,
         CAIRO_FORMAT_ARGB32},
        {"scaled", [](cairo_t* c) { cairo_rectangle(c, 0, 0, 4, 4), cairo_clip(c), cairo_scale(c, 2, 2); }, 0,
         CAIRO_FORMAT_ARGB32},
        {"path clip", [](cairo_t* c) { cairo_arc(c, 4, 4, 3, 0, 7), cairo_clip(c); }, 0, CAIRO_FORMAT_ARGB32},
        {"adding",
         [](cairo_t* c)
         { cairo_rectangle(c, 0, 0, 4, 4), cairo_clip(c), cairo_set_operator(c, CAIRO_OPERATOR_ADD); },
         0, CAIRO_FORMAT_ARGB32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(8, 8);
        // This is the surface's own context, so the clip, transform and operator set here are what
        // SetOpaqueBitmap finds. They have to be in place before it is called, because it chooses
        // the format at that moment.
        cairo_t* context = CairoContextOf(surface.get());
        c.setUp(context);
        surface->GetSource()->SetOpaqueBitmap(*source, c.x, 0, kExtendNone, kFilterBilinear);
        // Borrowed from the pattern and therefore not destroyed here.
        cairo_surface_t* set = nullptr;
        ASSERT_EQ(cairo_pattern_get_surface(cairo_get_source(context), &set), CAIRO_STATUS_SUCCESS);
        // RGB24 tells cairo to ignore alpha, which lets it copy rows instead of blending them.
        // ARGB32 is the choice that holds in every other situation.
        EXPECT_EQ(cairo_image_surface_get_format(set), c.format);
        EXPECT_EQ(cairo_image_surface_get_data(set), source->GetPixels()) << "the bitmap's own pixels";
        // The requested filter is kept even in the cases where pixels land exactly on pixels and
        // it makes no difference.
        EXPECT_EQ(cairo_pattern_get_filter(cairo_get_source(context)), CAIRO_FILTER_BILINEAR);
    }
}

TEST_F(DrawSurface, QuarterTurnsMovePixelsExactly)
{
    const auto source = Pattern(3, 2);
    struct Case
    {
        double degrees;
        // Angles are reduced to one full turn: 450 degrees is 90, and -90 is 270, or three
        // quarters.
        int quarter; // turns clockwise on screen
        const char* name;
    } cases[] = {{90, 1, "rotate_90"},   {180, 2, "rotate_180"},  {270, 3, "rotate_270"},
                 {450, 1, "rotate_450"}, {-90, 3, "rotate_m90"}, {360, 0, "rotate_360"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(8, 8);
        surface->GetTransform()->Translate(4, 4);
        surface->GetTransform()->Rotate(c.degrees);
        // Bilinear filtering would mix in neighbouring colours if the matrix were off by a
        // rounding error of sine or cosine, so an exact match also proves that the turn is exact.
        surface->GetSource()->SetBitmap(*source, 0, 0, kExtendNone, kFilterBilinear);
        surface->Paint();
        auto expected = Expected(8, 8,
                                 [&](int x, int y)
                                 {
                                     // Device pixel centre back into the bitmap's space.
                                     double u = x + 0.5 - 4, v = y + 0.5 - 4;
                                     // Each round undoes one clockwise quarter turn, taking (u, v)
                                     // to (v, -u). For 90 degrees, pixel (3, 4) starts at (-0.5,
                                     // 0.5) and becomes (0.5, 0.5), which is source pixel (0, 0).
                                     for (int i = 0; i < c.quarter; ++i)
                                     {
                                         const double t = u;
                                         u = v;
                                         v = -t;
                                     }
                                     // floor and not a plain cast: -0.5 would be cut to 0 and a
                                     // pixel outside the bitmap would count as inside.
                                     const int sx = int(std::floor(u)), sy = int(std::floor(v));
                                     return sx >= 0 && sx < 3 && sy >= 0 && sy < 2 ? PatternAt(3, sx, sy) : 0u;
                                 });
        EXPECT_TRUE(Matches(Drawn(), expected, c.name));
    }
}

TEST_F(DrawSurface, LinearGradientFollowsItsFormula)
{
    Make(256, 2);
    std::unique_ptr<IGradientDrawPattern> gradient(surface->GetPatterns()->NewLinearGradient(0, 0, 256, 0));
    ASSERT_NE(gradient, nullptr);
    gradient->AddColorStopRGB(0, 0, 0, 0);
    gradient->AddColorStopRGB(1, 1, 1, 1);
    gradient->SelectAsSource();
    gradient.reset(); // cairo keeps its own reference
    surface->Paint();
    auto expected = Expected(256, 2,
                             [](int x, int)
                             {
                                 // The colour is taken at the pixel's centre. For x = 128 this is
                                 // 128.5 / 256 * 255, about 127.998, which rounds to 128.
                                 const auto v = uint32_t(std::lround((x + 0.5) / 256 * 255));
                                 return 0xFF000000u | v << 16 | v << 8 | v;
                             });
    EXPECT_TRUE(Matches(Drawn(), expected, "linear_gradient", 1));
}

TEST_F(DrawSurface, ClipWithPathKeepsThePathAndAnswersIsInClip)
{
    Make(10, 10);
    surface->GetPath()->Rectangle(2, 3, 4, 5);
    surface->ClipWithPath();
    double x = 0, y = 0, w = 0, h = 0;
    surface->GetClipping()->GetClipExtents(x, y, w, h);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    // The clip reports a width and a height, here 4 and 5, and not its right and bottom edges.
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 5);
    EXPECT_TRUE(surface->GetClipping()->IsInClip(3, 4));
    EXPECT_FALSE(surface->GetClipping()->IsInClip(1, 4));
    surface->GetPath()->GetExtents(x, y, w, h);
    // Unlike the clip, the path gives its right edge as the third value: 2 + 4 = 6.
    EXPECT_EQ(w, 6); // the path survived the clip
}

TEST_F(DrawSurface, PoppedGroupPaintsBack)
{
    Make(3, 3);
    surface->PushGroup();
    surface->GetSource()->SetRGB(0, 0, 1);
    surface->GetPath()->Rectangle(1, 1, 1, 1);
    surface->FillPath();
    // The caller owns the pattern that holds the group's drawing.
    std::unique_ptr<IDrawPattern> group(surface->PopGroup());
    ASSERT_NE(group, nullptr);
    // Index 4 is the centre, 1 * 3 + 1, the one pixel the group has filled.
    EXPECT_EQ(ImageOf(*target).pixels[4], 0u); // nothing reached the target yet
    group->SelectAsSource();
    // The rest of the group is transparent, so painting it over the whole target changes only the
    // centre.
    surface->Paint();
    EXPECT_TRUE(Matches(Drawn(), Expected(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 0xFF0000FFu : 0u; }),
                        "group"));
}

TEST_F(DrawSurface, TargetBitmapIsMadeOnceAndKept)
{
    Make(4, 4);
    IBitmap* first = TargetBitmapOf(surface.get());
    ASSERT_NE(first, nullptr);
    // Asking again gives the same object, which belongs to the surface, so callers must not delete
    // it.
    EXPECT_EQ(TargetBitmapOf(surface.get()), first);
    EXPECT_EQ(first->GetHandle(), target->GetHandle());
    cairo_t* context = CairoContextOf(surface.get());
    ASSERT_NE(context, nullptr);
    // Cairo draws straight into the DIB's memory; there is no second buffer to copy back.
    EXPECT_EQ(cairo_image_surface_get_data(cairo_get_target(context)), target->GetPixels());
    EXPECT_EQ(surface->GetInterface("{00000000-0000-0000-0000-000000000000}"), nullptr);
    EXPECT_EQ(surface->GetInterface(nullptr), nullptr);
}

TEST_F(DrawSurface, DeviceContextOfADIBSurfaceDrawsIntoTheSamePixels)
{
    Make(4, 4);
    auto dc = static_cast<ws::DcId>(DeviceContextOf(surface.get()));
    ASSERT_NE(dc, nullptr);
    ws::GdiId brush = ws::solid_brush(ws::rgb(0, 255, 0));
    // Right and bottom are exclusive, so only (1, 1) and (2, 1) are filled. The expected value is
    // opaque, which means the fill has to set alpha as well.
    EXPECT_TRUE(ws::fill_rect(dc, ws::Rect{1, 1, 3, 2}, brush));
    ws::delete_object(brush);
    // Cairo has to be told that pixels changed without its doing, or it may go on with what it
    // knew before.
    surface->MarkDirty();
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(4, 4, [](int x, int y) { return y == 1 && x >= 1 && x < 3 ? 0xFF00FF00u : 0u; }),
                        "gdi_fill"));
}

TEST_F(DrawSurface, BitmapWithoutPixelsOrHandleLeavesThePreviousSource)
{
    Make(2, 2);
    CBitmap empty;
    // Set first so that it shows afterwards whether the empty bitmap replaced the source or was
    // ignored.
    surface->GetSource()->SetRGB(1, 0, 0);
    surface->GetSource()->SetBitmap(empty, 0, 0, kExtendNone, kFilterBilinear);
    // With nothing to read from, no pattern is made, so callers must be ready for null.
    EXPECT_EQ(surface->GetPatterns()->NewBitmapPattern(empty, 0, 0), nullptr);
    surface->Paint();
    EXPECT_TRUE(Matches(Drawn(), Expected(2, 2, [](int, int) { return 0xFFFF0000u; }), "empty_bitmap_source"));
}

TEST_F(DrawSurface, LineBoxOfModeOneIsTheSameForEveryText)
{
    Make(8, 8);
    surface->GetFont()->SelectFontFace("sans-serif", kFontSlantNormal, kFontWeightNormal);
    surface->GetFont()->SetFontSize(20);
    double x1, y1, w1, h1, x2, y2, w2, h2;
    surface->GetFont()->GetTextExtents("a", 1, x1, y1, w1, h1);
    surface->GetFont()->GetTextExtents("Ag", 1, x2, y2, w2, h2);
    // In mode 1 the top and the height come from the font, so lines keep the same box whatever
    // they say. Only the width follows the text.
    EXPECT_EQ(y1, y2);
    EXPECT_EQ(h1, h2);
    // y is measured from the baseline and grows downwards, so the top of the box is negative.
    EXPECT_LT(y1, 0);
    EXPECT_LT(w1, w2);
    // Mode 0 measures the ink of this text. The results go into the second set of variables, and
    // y1 still holds the top from mode 1.
    surface->GetFont()->GetTextExtents("a", 0, x2, y2, w2, h2);
    EXPECT_GT(y2, y1); // the ink of "a" starts below the ascent
}

TEST_F(DrawSurface, OverhangLeftOfTheOriginWidensTheText)
{
    Make(8, 8);
    surface->GetFont()->SelectFontFace("sans-serif", kFontSlantNormal, kFontWeightNormal);
    surface->GetFont()->SetFontSize(40);
    const char* text = "j";
    cairo_text_extents_t ink;
    cairo_text_extents(CairoContextOf(surface.get()), text, &ink);
    // A precondition rather than a result: with a font whose j does not reach left of the origin,
    // the checks below would prove nothing.
    ASSERT_LT(ink.x_bearing, 0) << "the test font's j has no overhang";
    double x, y, w, h;
    surface->GetFont()->GetTextExtents(text, 0, x, y, w, h);
    EXPECT_EQ(x, ink.x_bearing);
    // Subtracting a negative bearing widens the text: an advance of 10 with a bearing of -2 gives
    // 12.
    EXPECT_EQ(w, ink.x_advance - ink.x_bearing);
    double sw, sh;
    // GetTextSize must agree with GetTextExtents in the same mode, overhang included.
    surface->GetFont()->GetTextSize(text, 0, sw, sh);
    EXPECT_EQ(sw, w);
    EXPECT_EQ(sh, h);
}

} // namespace
