/*
 * Draws with the helpers of DrawFunctions.h and the bitmap drawing headers onto a 32-bit bitmap
 * and compares the result pixel by pixel with an image computed from a formula. In the usual path,
 * Make builds a fresh bitmap and surface, the test sets colour, line width or clip, draws, and
 * Drawn flushes the surface and copies the bitmap out. Some tests read the cairo context instead,
 * to check the source colour, the path or the error status. The test for opaque rows builds its
 * own pairs of surfaces, because it compares two ways of drawing with each other and not with a
 * formula.
 */
#include "FixedTextSurface.h"
#include "TestImages.h"

#include "graphics/draw/BitmapDrawing.h"
#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/draw/DrawFunctions.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Morvo::Graphics;
using GraphicsTest::Expected;
using GraphicsTest::ImageOf;
using GraphicsTest::Matches;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

// Pixels are written 0xAARRGGBB with colour multiplied by alpha, the layout of cairo's ARGB32. An
// untouched pixel is therefore plain 0.
constexpr uint32_t kRed = 0xFFFF0000u;

struct DrawFunctions : GraphicsTest::GraphicsFixture
{
    // The surface draws into this bitmap's memory, so the bitmap is declared first: members are
    // destroyed in reverse order, and the surface goes before its target.
    std::unique_ptr<CDIBBitmap> target;
    std::unique_ptr<IDrawSurface> surface;
    // Borrowed from the surface and never destroyed here. Each Make replaces it, so a copy kept
    // from before a second Make must not be used.
    cairo_t* context = nullptr;

    // Gives a blank target with no clip, path or transform left over. Tests call it again in the
    // middle to start afresh, since a cairo clip can only shrink.
    void Make(int w, int h)
    {
        // The old surface has to go while the bitmap it draws on still exists; the next line frees
        // that bitmap.
        surface.reset();
        target = std::make_unique<CDIBBitmap>(C2DSize(w, h), 32);
        surface.reset(target->CreateDrawSurface(nullptr));
        ASSERT_NE(surface, nullptr);
        context = CairoContextOf(surface.get());
    }
    ws::test::Image Drawn()
    {
        // Cairo may hold drawing back, so the bitmap's memory is only complete after a flush.
        surface->Flush();
        return ImageOf(*target);
    }
    void Red() { SetSourceColor(surface.get(), CRGBColor{255, 0, 0}, 1); }
    // Every pixel has its own opaque colour.
    static std::unique_ptr<CDIBBitmap> Pattern(int w, int h)
    {
        auto bitmap = std::make_unique<CDIBBitmap>(C2DSize(w, h), 32);
        auto* pixels = static_cast<uint32_t*>(bitmap->GetPixels());
        for (int i = 0; i < w * h; ++i)
            pixels[i] = PatternAt(w, i % w, i / w);
        return bitmap;
    }
    // The colour follows from the pixel's index, counted from 1 so that the first pixel isn't
    // plain black. With w = 3, pixel (1, 1) has number 5, and 5 * 0x1F2B37 = 0x9BD813 gives
    // 0xFF9BD813. The factor is odd, so the low 24 bits differ for every index in bitmaps this
    // small. Larger products spill into the top byte, which the OR sets to 0xFF anyway.
    static uint32_t PatternAt(int w, int x, int y)
    {
        return 0xFF000000u | uint32_t(y * w + x + 1) * 0x1F2B37u;
    }
};

TEST_F(DrawFunctions, SourceColourScalesBytesExactlyAndTakesOpacityBelowOne)
{
    Make(2, 2);
    // An opacity above 1 has to read back as alpha 1, which the last case checks with 2.
    struct Case
    {
        double opacity;
        double alpha;
    } cases[] = {{1, 1}, {0.5, 0.5}, {2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.opacity);
        SetSourceColor(surface.get(), CRGBColor{255, 255, 255}, c.opacity);
        double r = 0, g = 0, b = 0, a = 0;
        ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(context), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
        // Exact comparison is meant here: the byte 255 must become 1.0 itself, not a value just
        // below it.
        EXPECT_EQ(r, 1.0);
        EXPECT_EQ(g, 1.0);
        EXPECT_EQ(b, 1.0);
        EXPECT_EQ(a, c.alpha);
    }
    SetSourceColor(surface.get(), CRGBColor{0, 51, 255}, 1);
    double r = 0, g = 0, b = 0, a = 0;
    cairo_pattern_get_rgba(cairo_get_source(context), &r, &g, &b, &a);
    EXPECT_EQ(r, 0.0);
    // The expected value is computed in float and then widened, as 51 / 255 = 0.2 worked out in
    // double would not compare equal.
    EXPECT_EQ(g, double(51.0f * (1.0f / 255.0f)));
}

TEST_F(DrawFunctions, StrokeRectangleLiesOnPixelCentres)
{
    // The target is two pixels larger than the rectangle each way, so a stroke that spills over
    // the right or bottom edge shows up.
    Make(12, 8);
    Red();
    surface->GetSettings()->SetLineWidth(1);
    // A line one pixel wide fills whole pixels only if its path runs through their centres. For
    // this rectangle the path goes from 0.5 to 9.5 across and from 0.5 to 5.5 down, which colours
    // columns 0 and 9 and rows 0 and 5 without half-covered neighbours.
    StrokeRectangle(surface.get(), C2DRectangle(0, 0, 10, 6));
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(12, 8,
                                 [](int x, int y) {
                                     return ((x == 0 || x == 9) && y < 6) || ((y == 0 || y == 5) && x < 10)
                                                ? kRed
                                                : 0u;
                                 }),
                        "stroke_rectangle"));

    // 1 x 1: the degenerate rectangle at the first pixel's centre.
    StrokeRectangle(surface.get(), C2DRectangle(3, 2, 1, 1));
    // The path is still in the context after the stroke, and the checks on empty rectangles below
    // rely on that too.
    cairo_path_t* path = cairo_copy_path(context);
    ASSERT_GE(path->num_data, 2);
    // In cairo's path array a header comes first and its points follow, so data[0] is the move and
    // data[1] its point.
    EXPECT_EQ(path->data[0].header.type, CAIRO_PATH_MOVE_TO);
    EXPECT_EQ(path->data[1].point.x, 3.5);
    EXPECT_EQ(path->data[1].point.y, 2.5);
    // The header's length counts the header itself, so points start at k = 1, and a close-path
    // element of length 1 has none. All x values are equal because a rectangle one pixel wide has
    // a path of width 0.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
        for (int k = 1; k < path->data[i].header.length; ++k)
            EXPECT_EQ(path->data[i + k].point.x, 3.5);
    cairo_path_destroy(path);

    // Empty rectangles leave even the path alone.
    for (const C2DRectangle& empty : {C2DRectangle(0, 0, 0, 5), C2DRectangle(0, 0, 5, -1)})
    {
        StrokeRectangle(surface.get(), empty);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        surface->GetPath()->GetExtents(x1, y1, x2, y2);
        // The 3.5 is left from the 1 x 1 rectangle at (3, 2). Had the call started a new path
        // before seeing that the rectangle is empty, the extents would no longer begin there.
        EXPECT_EQ(x1, 3.5);
    }
}

TEST_F(DrawFunctions, LinesPixelsAndFills)
{
    Make(8, 6);
    Red();
    surface->GetSettings()->SetLineWidth(1);
    // A square cap adds half the line width at each end. Between the centres 1.5 and 6.5 the line
    // then reaches from 1 to 7 and fills pixels 1 to 6 whole; without the cap both end pixels
    // would be half covered.
    surface->GetSettings()->SetLineCap(CAIRO_LINE_CAP_SQUARE);
    DrawLine(surface.get(), C2DPoint(1, 1), C2DPoint(6, 1));
    FillPixel(surface.get(), C2DPoint(7, 5));
    // Right and bottom edges are exclusive: this fills columns 0 and 1 of rows 3 and 4.
    FillRectangle(surface.get(), C2DRectangle(0, 3, 2, 2));
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(8, 6,
                                 [](int x, int y)
                                 {
                                     const bool line = y == 1 && x >= 1 && x <= 6;
                                     const bool fill = x < 2 && (y == 3 || y == 4);
                                     return line || fill || (x == 7 && y == 5) ? kRed : 0u;
                                 }),
                        "lines_pixels"));
}

TEST_F(DrawFunctions, ClipRectanglesAndEmptyClips)
{
    Make(20, 10);
    EXPECT_EQ(GetClipRect(surface.get()), C2DRectangle(0, 0, 20, 10));
    // Moving the user space by a fraction puts the clip's corner at (-0.5, -0.25). The reported
    // origin is still 0, not -1, and the size stays 20 by 10.
    surface->GetTransform()->Translate(0.5, 0.25);
    EXPECT_EQ(GetClipRect(surface.get()), C2DRectangle(0, 0, 20, 10)); // (-0.5, -0.25, 20, 10) widened
    // Undoes the shift, so that the clips below fall on whole pixels again.
    surface->GetTransform()->Translate(-0.5, -0.25);
    ClipToRectangle(surface.get(), C2DRectangle(2, 2, 5, 5));
    EXPECT_FALSE(IsClipEmpty(surface.get()));
    EXPECT_EQ(GetClipRect(surface.get()), C2DRectangle(2, 2, 5, 5));
    // Clips intersect rather than replace each other: columns 2 to 6 and columns 10 to 14 have
    // none in common.
    ClipToRectangle(surface.get(), C2DRectangle(10, 2, 5, 5));
    EXPECT_TRUE(IsClipEmpty(surface.get()));
}

TEST_F(DrawFunctions, ClipsWithHolesLeaveExactlyTheHoles)
{
    Make(20, 10);
    // Overlapping holes, one reaching out of the area.
    const std::vector<C2DRectangle> holes = {{4, 2, 6, 4}, {8, 4, 6, 4}, {16, -3, 10, 5}};
    // Overlap and overhang are the hard cases. If the area and all holes were simply filled by the
    // even-odd rule, the pixels in both of the first holes (x 8 to 9, y 4 to 5) would be inside
    // three shapes and get painted again, as would the part of the third hole outside the area.
    // That hole should only take columns 16 to 18 of row 1.
    ClipToRectangleWithHoles(surface.get(), C2DRectangle(1, 1, 18, 8), holes);
    Red();
    surface->Paint();
    const auto inHole = [&](int x, int y)
    {
        for (const C2DRectangle& h : holes)
            if (x >= h.x && x < h.x + h.width && y >= h.y && y < h.y + h.height)
                return true;
        return false;
    };
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(20, 10,
                                 [&](int x, int y)
                                 {
                                     const bool inside = x >= 1 && x < 19 && y >= 1 && y < 9;
                                     return inside && !inHole(x, y) ? kRed : 0u;
                                 }),
                        "clip_holes"));

    // Holes covering everything leave nothing.
    Make(8, 8);
    // Rows 0 to 4 and rows 4 to 7 share row 4 and together cover the area, so the overlap must not
    // survive as a clip one row high.
    ClipToRectangleWithHoles(surface.get(), C2DRectangle(0, 0, 8, 8), {{0, 0, 8, 5}, {0, 4, 8, 4}});
    EXPECT_TRUE(IsClipEmpty(surface.get()));
}

TEST_F(DrawFunctions, BitmapsDrawUnscaledScaledAndWithAlpha)
{
    const auto source = Pattern(3, 2);
    Make(8, 6);
    // Source point (1, 0) lands on target point (4, 3), hence the offset of 3 both ways in the
    // expected image.
    DrawBitmap(surface.get(), *source, C2DPoint(1, 0), C2DPoint(4, 3), C2DSize(2, 2));
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(8, 6,
                                 [](int x, int y) {
                                     return x >= 4 && x < 6 && y >= 3 && y < 5 ? PatternAt(3, x - 3, y - 3)
                                                                               : 0u;
                                 }),
                        "draw_bitmap_part"));

    Make(8, 6);
    // Twice the size in both directions, so with the nearest filter each source pixel becomes a 2
    // x 2 block. Target pixel (5, 3) shows source pixel ((5 - 1) / 2, (3 - 1) / 2) = (2, 1).
    DrawBitmapScaled(surface.get(), *source, C2DRectangle(0, 0, 3, 2), C2DRectangle(1, 1, 6, 4),
                     kFilterNearest, 1);
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(8, 6,
                                 [](int x, int y)
                                 {
                                     const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
                                     return inside ? PatternAt(3, (x - 1) / 2, (y - 1) / 2) : 0u;
                                 }),
                        "draw_bitmap_scaled"));
}

// Stretched smoothly, a uniform image stays uniform up to its edges.
TEST_F(DrawFunctions, BilinearStretchKeepsTheEdgePixels)
{
    CDIBBitmap white(C2DSize(2, 2), 32);
    std::fill_n(static_cast<uint32_t*>(white.GetPixels()), 4, 0xFFFFFFFFu);
    Make(12, 12);
    // Bilinear sampling near a border mixes in what lies beyond it. Where that is transparent, the
    // outer pixels of a stretched image fade, so the expected image asks for full white in columns
    // and rows 1 and 10.
    DrawBitmapScaled(surface.get(), white, C2DRectangle(0, 0, 2, 2), C2DRectangle(1, 1, 10, 10),
                     kFilterBilinear, 1);
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(12, 12,
                                 [](int x, int y)
                                 { return x >= 1 && x < 11 && y >= 1 && y < 11 ? 0xFFFFFFFFu : 0u; }),
                        "draw_bitmap_stretched_edges"));
}

TEST_F(DrawFunctions, EmptyScaledBitmapsDrawNothingAndKeepTheState)
{
    const auto source = Pattern(3, 2);
    Make(8, 6);
    // Serves as a witness: the right edge 1 + 2 = 3 must still be there after each call. The path
    // is never filled, so the target stays blank.
    surface->GetPath()->Rectangle(1, 1, 2, 2);
    for (const auto& [from, to] : {std::pair{C2DRectangle(0, 0, 0, 2), C2DRectangle(0, 0, 6, 4)},
                                   std::pair{C2DRectangle(0, 0, 3, 2), C2DRectangle(0, 0, 0, 4)}})
    {
        DrawBitmapScaled(surface.get(), *source, from, to, kFilterNearest, 0.5);
        // A scale taken from these sizes would be 6 / 0 or 0 / 3. Cairo answers a matrix that
        // can't be inverted with an error that stays in the context and stops all later drawing,
        // so empty sizes have to be caught before any scaling.
        EXPECT_EQ(cairo_status(context), CAIRO_STATUS_SUCCESS);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        surface->GetPath()->GetExtents(x1, y1, x2, y2);
        EXPECT_EQ(x2, 3.0);
    }
    EXPECT_TRUE(Matches(Drawn(), Expected(8, 6, [](int, int) { return 0u; }), "draw_bitmap_scaled_empty"));
}

TEST_F(DrawFunctions, BitmapOpacityBecomesAlpha)
{
    CDIBBitmap white(C2DSize(2, 2), 32);
    std::fill_n(static_cast<uint32_t*>(white.GetPixels()), 4, 0xFFFFFFFFu);
    struct Case
    {
        // White at half opacity has the same value in all four bytes, since colour is stored
        // multiplied by alpha: 0.5 * 255 = 127.5, rounded to 0x80. An opacity of 1.2 must look
        // just like 1.
        double opacity;
        uint32_t pixel;
    } cases[] = {{0.5, 0x80808080u}, {1.2, 0xFFFFFFFFu}, {1, 0xFFFFFFFFu}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.opacity);
        // A blank target for each case, otherwise the second drawing would blend over the first.
        Make(4, 3);
        DrawBitmapAt(white, surface.get(), C2DPoint(1, 1), c.opacity);
        EXPECT_TRUE(Matches(
            Drawn(), Expected(4, 3, [&](int x, int y) { return x >= 1 && x < 3 && y >= 1 ? c.pixel : 0u; }),
            "draw_bitmap_at"));
    }
}

TEST_F(DrawFunctions, BitmapPartsDrawOnlyWhatExists)
{
    const auto source = Pattern(3, 3);
    Make(9, 9);
    // Cut on the right and bottom: the overlap lands at the point.
    DrawBitmapPart(*source, surface.get(), C2DRectangle(1, 1, 5, 5), C2DPoint(0, 0), 1);
    // Cut on the left and top: the destination does not move.
    DrawBitmapPart(*source, surface.get(), C2DRectangle(-1, -1, 3, 3), C2DPoint(5, 5), 1);
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(9, 9,
                                 [](int x, int y)
                                 {
                                     // Of the 5 x 5 part asked for, only source columns and rows 1
                                     // and 2 exist, so a 2 x 2 piece lands at (0, 0).
                                     if (x < 2 && y < 2)
                                         return PatternAt(3, x + 1, y + 1);
                                     // Here the part starts at (-1, -1), and source columns and
                                     // rows 0 and 1 exist. Source pixel (0, 0) appears at (5, 5),
                                     // not at (6, 6) where an unclipped copy would have put it.
                                     if (x >= 5 && x < 7 && y >= 5 && y < 7)
                                         return PatternAt(3, x - 5, y - 5);
                                     return 0u;
                                 }),
                        "draw_bitmap_part_clipped"));
}

// Known opaque rows are copied where that is exact and the rows around
// them blended: on every target, transform and clip, with and without full
// alpha, the pixels are those of the blending paint cairo makes.
TEST_F(DrawFunctions, KnownOpaqueRowsGiveWhatBlendingGives)
{
    constexpr int kW = 80, kH = 100;
    const auto opaque = Pattern(kW, kH);
    const auto panel = Pattern(kW, kH);
    // A clear corner above the rows copied, a half-clear pixel below them.
    static_cast<uint32_t*>(panel->GetPixels())[kW * 2] = 0;
    // The two changed pixels are (0, 2) and (40, 95). The longest run of opaque rows in the panel
    // is therefore 3 to 94, with rows to blend on both sides, while the other bitmap is opaque in
    // all 100 rows.
    static_cast<uint32_t*>(panel->GetPixels())[kW * 95 + 40] = 0x80402010u;
    struct Case
    {
        // The set-up runs on both surfaces of a pair, so they differ only in how the bitmap is
        // drawn.
        const char* name;
        int bits;
        std::function<void(cairo_t*)> setUp;
    } cases[] = {
        {"box_clip", 32,
         [](cairo_t* c)
         {
             // The clip begins at the drawing's own corner (3, 2) and ends at (73, 92), so it cuts
             // the 74 x 100 drawing on the right and at the bottom.
             cairo_rectangle(c, 3, 2, 70, 90), cairo_clip(c);
         }},
        {"box_clip_rgb", 24,
         [](cairo_t* c)
         {
             cairo_rectangle(c, 3, 2, 70, 90), cairo_clip(c);
         }},
        {"half_pixel", 32,
         [](cairo_t* c)
         {
             // Off the pixel grid, each target pixel is a mixture of neighbours, so copying rows
             // would not be exact.
             cairo_translate(c, 0.5, 0.25);
         }},
        {"scaled", 24,
         [](cairo_t* c)
         {
             cairo_scale(c, 1.5, 1);
         }},
        {"path_clip", 32,
         [](cairo_t* c)
         {
             // The angle 7 is more than a full turn (about 6.28), so this is a whole circle. Its
             // smoothed edge covers pixels partly, which a plain row copy can't reproduce.
             cairo_arc(c, 40, 50, 35, 0, 7), cairo_clip(c);
         }},
        {"group", 32,
         [](cairo_t* c)
         {
             // From here drawing goes to a temporary surface and not to the bitmap, until the
             // group is popped further down.
             cairo_push_group(c);
         }},
    };
    for (const Case& c : cases)
        for (const CDIBBitmap* bitmap : {opaque.get(), panel.get()})
            for (const int alpha : {256, 255, 128})
            {
                SCOPED_TRACE(std::string(c.name) + (bitmap == opaque.get() ? " opaque " : " panel ") +
                             std::to_string(alpha));
                const SOpaqueRows rows = FindOpaqueRows(*bitmap);
                CDIBBitmap drawn(C2DSize(kW + 10, kH + 10), c.bits),
                    blended(C2DSize(kW + 10, kH + 10), c.bits);
                std::unique_ptr<IDrawSurface> surfaces[] = {
                    std::unique_ptr<IDrawSurface>(drawn.CreateDrawSurface(nullptr)),
                    std::unique_ptr<IDrawSurface>(blended.CreateDrawSurface(nullptr))};
                for (auto& s : surfaces)
                {
                    ASSERT_NE(s, nullptr);
                    cairo_t* ctx = CairoContextOf(s.get());
                    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, kW, kH);
                    // The background is uneven and partly transparent, so rows copied where they
                    // should have been blended leave a visible difference.
                    cairo_pattern_add_color_stop_rgba(ramp, 0, 0.1, 0.7, 0.3, 0.4);
                    cairo_pattern_add_color_stop_rgba(ramp, 1, 0.9, 0.2, 0.6, 0.9);
                    cairo_set_source(ctx, ramp);
                    cairo_paint(ctx);
                    cairo_pattern_destroy(ramp);
                    // Runs after the ramp is painted, so the ramp covers the whole target without
                    // the clip or transform, and in the group case lies beneath the group.
                    c.setUp(ctx);
                }
                // Source columns 4 to 77 go to x = 3. The clear pixel in column 0 is not drawn
                // itself, but it still keeps row 2 out of the opaque rows, which are found over
                // the full width.
                const C2DPoint from(4, 0), at(3, 2);
                const C2DSize size(kW - 6, kH);
                // 256 selects the function without alpha. 255 is full opacity through the function
                // with alpha, so both ways to full opacity are compared.
                if (alpha == 256)
                    DrawBitmap(surfaces[0].get(), *bitmap, from, at, size, rows);
                else
                    DrawBitmapWithAlpha(surfaces[0].get(), *bitmap, from, at, size, alpha, rows);
                // The same paint with the bitmap as cairo's own ARGB32 source.
                cairo_t* ctx = CairoContextOf(surfaces[1].get());
                cairo_surface_t* source = cairo_image_surface_create_for_data(
                    static_cast<unsigned char*>(const_cast<CDIBBitmap*>(bitmap)->GetPixels()),
                    CAIRO_FORMAT_ARGB32, kW, kH, kW * 4);
                cairo_save(ctx);
                // The move must come before the source is set, because cairo fixes the source to
                // the user space of that moment. Source point (4, 0) then falls on (3, 2).
                cairo_translate(ctx, at.x, at.y);
                cairo_set_source_surface(ctx, source, -from.x, -from.y);
                cairo_pattern_set_filter(cairo_get_source(ctx), CAIRO_FILTER_BILINEAR);
                cairo_rectangle(ctx, 0, 0, size.width, size.height);
                cairo_clip(ctx);
                // The factor is 1 / 255, so 128 becomes about 0.502.
                cairo_paint_with_alpha(ctx, alpha == 256 ? 1.0 : alpha * 0.00392156862745098);
                cairo_restore(ctx);
                cairo_surface_destroy(source);
                for (auto& s : surfaces)
                {
                    cairo_t* each = CairoContextOf(s.get());
                    if (c.name == std::string("group"))
                    {
                        // Brings the group's content back onto the bitmap. Without it, both
                        // bitmaps would hold only the ramp and the comparison would prove nothing.
                        cairo_pop_group_to_source(each);
                        cairo_paint(each);
                    }
                    s->Flush();
                }
                // Whole rows are compared, padding included: at 24 bits, 90 pixels take 270 bytes
                // and a DIB row is rounded up to 272.
                EXPECT_EQ(std::memcmp(drawn.GetPixels(), blended.GetPixels(),
                                      GetDIBStride(kW + 10, c.bits) * size_t(kH + 10)),
                          0);
            }
}

TEST_F(DrawFunctions, PixelQueries)
{
    CDIBBitmap rgb(C2DSize(3, 2), 24);
    CDIBBitmap argb(C2DSize(3, 2), 32);
    // Index 4 in a bitmap 3 pixels wide is pixel (1, 1).
    static_cast<uint32_t*>(argb.GetPixels())[4] = 0x80402010u;
    // A 24-bit bitmap stores no alpha, so its pixels count as opaque.
    EXPECT_EQ(GetBitmapPixelAlpha(rgb, C2DPoint(1, 1)), 1.0f);
    EXPECT_EQ(GetBitmapPixelAlpha(argb, C2DPoint(0, 0)), 0.0f);
    EXPECT_EQ(GetBitmapPixelAlpha(argb, C2DPoint(1, 1)), float(0x80) * (1.0f / 255.0f));
    // Points outside the bitmap, here one past the right edge and one above the top, count as
    // opaque and have the default colour.
    EXPECT_EQ(GetBitmapPixelAlpha(argb, C2DPoint(3, 0)), 1.0f);
    EXPECT_EQ(GetBitmapPixelAlpha(argb, C2DPoint(0, -1)), 1.0f);
    EXPECT_EQ(GetBitmapPixelColour(argb, C2DPoint(3, 0)), CRGBColor());
    EXPECT_NE(GetBitmapPixelColour(argb, C2DPoint(1, 1)), CRGBColor());
}

} // namespace
