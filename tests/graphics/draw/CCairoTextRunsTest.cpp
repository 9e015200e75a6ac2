/*
 * Compares the kept text runs and extents with what cairo computes for the same font, text and
 * pen, down to the last bit. Each comparison first puts the pen through cairo's own rounding, then
 * asks both sides for glyphs, extents and the final pen. Further tests fix what tells one run from
 * another, what happens to broken text and how the store stays bounded. The last test draws
 * through CairoDrawSurface and through plain cairo and compares the images byte by byte.
 */
#include "TestImages.h"

#include "graphics/draw/CCairoTextRuns.h"
#include "graphics/draw/CairoDrawSurface.h"

#include <cairo.h>

#include <cstring>
#include <string>

using Morvo::Graphics::CairoDrawSurface;
using Morvo::Graphics::CCairoTextRuns;

namespace
{

// Gives each test a small image with a context on it and an empty store of runs.
struct TextRuns : GraphicsTest::GraphicsFixture
{
    TextRuns()
    {
        cairo_select_font_face(context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(context, 13);
    }
    ~TextRuns() override
    {
        cairo_destroy(context);
        cairo_surface_destroy(image);
    }
    // The scaled font belongs to the context, so callers do not destroy it. It reflects the
    // current font settings: after cairo_set_font_size this returns a different font.
    cairo_scaled_font_t* Font() { return cairo_get_scaled_font(context); }
    // The pen as cairo keeps it after a move to (x, y): in fixed point.
    void PenAt(double x, double y, double& penX, double& penY)
    {
        // Cairo keeps path points in steps of 1/256. A pen at 0.1 is 25.6 steps, rounded to 26,
        // and reads back as 0.1015625, so comparing with the unrounded 0.1 would fail.
        cairo_new_path(context);
        cairo_move_to(context, x, y);
        cairo_get_current_point(context, &penX, &penY);
    }

    // Members are initialised in the order of declaration, so image must stay above context, which
    // is created from it.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 40);
    cairo_t* context = cairo_create(image);
    CCairoTextRuns runs;
};

// Stricter than ==, which takes 0.0 and -0.0 as equal. Here they differ, and so does any value
// that is off by its last bit.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(TextRuns, RunsAndExtentsAreCairosOwnToTheLastBit)
{
    // The third text mixes two-byte and three-byte UTF-8 characters with ASCII, so its glyph count
    // is lower than its byte count.
    const char* texts[] = {"-60.0 dB", "1000.0 ms", "\xC3\x84 \xE2\x82\xAC x", "W"};
    const double pens[][2] = {{0, 0}, {0.1, 12.7}, {-3.25, 7.5}, {101.3, -0.4}};
    for (const char* text : texts)
        for (const auto& pen : pens)
        {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(pen[0]));
            double x = 0, y = 0;
            PenAt(pen[0], pen[1], x, y);
            // The run is read again after the FindExtents call further down, so that call must
            // leave this pointer valid.
            const CCairoTextRuns::SRun* run = runs.Find(Font(), text, x, y);
            ASSERT_NE(run, nullptr);
            cairo_glyph_t* glyphs = nullptr;
            int count = 0;
            // A length of -1 means the text ends at its zero byte. With glyphs null on entry cairo
            // allocates the array, which is why it is freed below.
            ASSERT_EQ(cairo_scaled_font_text_to_glyphs(Font(), x, y, text, -1, &glyphs, &count, nullptr,
                                                       nullptr, nullptr),
                      CAIRO_STATUS_SUCCESS);
            ASSERT_EQ(run->glyphs.size(), size_t(count));
            for (int i = 0; i < count; ++i)
            {
                EXPECT_EQ(run->glyphs[size_t(i)].index, glyphs[i].index);
                EXPECT_TRUE(SameBits(run->glyphs[size_t(i)].x, glyphs[i].x)) << i;
                EXPECT_TRUE(SameBits(run->glyphs[size_t(i)].y, glyphs[i].y)) << i;
            }
            cairo_glyph_free(glyphs);

            cairo_text_extents_t own, kept;
            // The context's pen is still where PenAt left it, so both sides measure from the same
            // point.
            cairo_text_extents(context, text, &own);
            ASSERT_TRUE(runs.FindExtents(Font(), text, x, y, kept));
            // The struct is six doubles without padding, so comparing its bytes compares just the
            // values.
            EXPECT_EQ(std::memcmp(&own, &kept, sizeof own), 0);

            // The pen ends where showing the text leaves it.
            cairo_show_text(context, text);
            double endX = 0, endY = 0;
            cairo_get_current_point(context, &endX, &endY);
            EXPECT_EQ(cairo_status(context), CAIRO_STATUS_SUCCESS);
            double keptX = 0, keptY = 0;
            cairo_new_path(context);
            // The run's end is sent through cairo_move_to so that it is rounded to fixed point
            // like the pen that cairo_show_text left. Only then can the bits be equal.
            cairo_move_to(context, run->endX, run->endY);
            cairo_get_current_point(context, &keptX, &keptY);
            EXPECT_TRUE(SameBits(keptX, endX));
            EXPECT_TRUE(SameBits(keptY, endY));
        }
}

TEST_F(TextRuns, OneRunPerFontTextAndPenAndNoneForBrokenText)
{
    const CCairoTextRuns::SRun* first = runs.Find(Font(), "Drive", 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(runs.Find(Font(), "Drive", 0, 0), first) << "taken once";
    EXPECT_EQ(runs.GetCount(), 1u);
    EXPECT_NE(runs.Find(Font(), "Drive", 0.5, 0), first);
    // The pen is told apart by its bits, so 0.0 and -0.0 are two runs although they compare equal.
    EXPECT_NE(runs.Find(Font(), "Drive", -0.0, 0), first) << "-0 starts glyphs at -0";
    cairo_set_font_size(context, 20);
    const CCairoTextRuns::SRun* larger = runs.Find(Font(), "Drive", 0, 0);
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, first);
    // first is still read after three more runs were added, so adding a run must not move those
    // already stored.
    EXPECT_GT(larger->endX, first->endX);
    // Three pens at size 13 and one at size 20 make four; the repeated call added nothing.
    EXPECT_EQ(runs.GetCount(), 4u);

    // Cut UTF-8 is cairo's to refuse, with its own error.
    cairo_text_extents_t extents;
    // C3 opens a two-byte character and the second byte is absent. Refused text must not take up a
    // place in the store, so the count stays at four.
    EXPECT_EQ(runs.Find(Font(), "ab\xC3", 0, 0), nullptr);
    EXPECT_FALSE(runs.FindExtents(Font(), "ab\xC3", 0, 0, extents));
    EXPECT_EQ(runs.GetCount(), 4u);
}

TEST_F(TextRuns, StartAfreshWhenFull)
{
    // Every number is a new text, so the store has to pass its limit ten times over the loop.
    for (size_t i = 0; i < CCairoTextRuns::kMaxRuns + 10; ++i)
        ASSERT_NE(runs.Find(Font(), std::to_string(i).c_str(), 0, 0), nullptr);
    EXPECT_LE(runs.GetCount(), CCairoTextRuns::kMaxRuns);
    // If the store is emptied when run kMaxRuns + 1 arrives, that run and the nine after it
    // remain, which makes ten the lower bound.
    EXPECT_GE(runs.GetCount(), 10u);
}

// Drawn twice through the surface (the second time from the kept runs) and
// once by cairo alone: the same pixels and the same pen afterwards.
TEST_F(TextRuns, SurfaceShowsAndMeasuresTextAsCairoDoes)
{
    // Index 0 is drawn through the surface, index 1 by cairo alone, here and in the arrays below.
    cairo_surface_t* images[2] = {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 40),
                                  cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 40)};
    cairo_t* contexts[2] = {cairo_create(images[0]), cairo_create(images[1])};
    for (cairo_t* c : contexts)
    {
        cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(c, 11);
    }
    {
        CairoDrawSurface surface(contexts[0]);
        for (int pass = 0; pass < 2; ++pass)
        {
            double x = 0, y = 0, width = 0, height = 0;
            surface.GetFont()->GetTextExtents("+0.0 dB", 0, x, y, width, height);
            cairo_text_extents_t own;
            cairo_text_extents(contexts[1], "+0.0 dB", &own);
            // Ink that reaches left of the origin is added to the advance: an advance of 40 with a
            // bearing of -1 gives a width of 41.
            EXPECT_EQ(width, own.x_advance + (own.x_bearing < 0 ? -own.x_bearing : 0));
            EXPECT_EQ(height, own.height);
            surface.GetPath()->MoveTo(3.3, 20.25 + pass);
            surface.WriteText("+0.0 dB");
            // Written without a move, so it starts at the pen the first text left behind. A wrong
            // end of run would shift this glyph and show in the pixels.
            surface.WriteText("!");
            cairo_move_to(contexts[1], 3.3, 20.25 + pass);
            cairo_show_text(contexts[1], "+0.0 dB");
            cairo_show_text(contexts[1], "!");
        }
    }
    double pens[2][2];
    for (int i = 0; i < 2; ++i)
    {
        cairo_get_current_point(contexts[i], &pens[i][0], &pens[i][1]);
        // Cairo asks for a flush before image data is read directly.
        cairo_surface_flush(images[i]);
    }
    EXPECT_TRUE(SameBits(pens[0][0], pens[1][0]));
    EXPECT_TRUE(SameBits(pens[0][1], pens[1][1]));
    // Both images have the same format and size and therefore the same stride, so one length
    // serves for all 40 rows of both.
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(images[0]), cairo_image_surface_get_data(images[1]),
                          size_t(cairo_image_surface_get_stride(images[0])) * 40),
              0);
    for (int i = 0; i < 2; ++i)
    {
        cairo_destroy(contexts[i]);
        cairo_surface_destroy(images[i]);
    }
}

} // namespace
