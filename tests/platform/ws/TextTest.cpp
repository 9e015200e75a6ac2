/*
 * Checks fonts, text measuring and drawing against a memory device context, with no window
 * involved. The Text fixture owns the context and the fonts it creates; its helpers select a font
 * and read metrics, or lay out text without drawing it. Layout tests mostly compare two
 * measurements, so they don't depend on exact glyph widths, while the metrics test pins some exact
 * numbers for the font that unknown names fall back to. Drawing tests put a bitmap into the
 * context and inspect its pixels.
 */
#include "ws/text.h"
#include "ws/gdi.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{

struct Text : testing::Test
{
    ws::test::Session session;
    ws::DcId dc = ws::memory_dc(nullptr);
    std::vector<ws::GdiId> fonts;

    ~Text() override
    {
        // Puts the stock font back first, so that none of the fonts deleted below is still
        // selected into a context.
        ws::select(dc, ws::stock_gui_font());
        ws::delete_dc(dc);
        for (ws::GdiId f : fonts)
            ws::delete_object(f);
    }

    // The font stays owned by the fixture, so callers must not delete it. A face name too long for
    // the field is cut, and still terminated.
    ws::GdiId Font(int height, int weight = 400, const char* face = "")
    {
        ws::FontSpec request;
        request.height = height;
        request.weight = weight;
        std::snprintf(request.face, sizeof request.face, "%s", face);
        fonts.push_back(ws::create_font(request));
        return fonts.back();
    }

    ws::TextMetrics Metrics(ws::GdiId font)
    {
        ws::select(dc, font);
        ws::TextMetrics m;
        EXPECT_TRUE(ws::text_metrics(dc, m));
        return m;
    }

    // With calc_rect nothing is drawn; the rectangle comes back resized to the text. It starts
    // with height 0, so bottom is the height of the layout and right its width.
    ws::Rect Measure(std::string_view text, uint32_t flags, int width = 1000)
    {
        ws::Rect r{0, 0, width, 0};
        ws::draw_text(dc, text, r, flags | ws::dt::calc_rect);
        return r;
    }
};

// A negative height asks for the size without internal leading: -12 gives a cell of 14 and a
// leading of 14 - 12 = 2. A positive height is the whole cell, so ascent and descent add up to it
// exactly. Unknown or empty face names fall back to DejaVu Sans.
TEST_F(Text, FacesWeightsAndHeightsResolveThroughThePinnedFonts)
{
    EXPECT_EQ(ws::font_family(Font(-12)), "DejaVu Sans");
    EXPECT_EQ(ws::font_family(Font(-12, 400, "No Such Face")), "DejaVu Sans");
    EXPECT_EQ(ws::font_family(Font(-12, 400, "monospace")), "DejaVu Sans Mono");

    const ws::TextMetrics regular = Metrics(Font(-12));
    const ws::TextMetrics again = Metrics(Font(-12));
    EXPECT_EQ(regular.height, 14);
    EXPECT_EQ(regular.ascent, 11);
    EXPECT_EQ(regular.height, again.height);
    EXPECT_EQ(regular.avg_char_width, again.avg_char_width);
    EXPECT_EQ(regular.internal_leading, regular.height - 12);
    EXPECT_GT(Metrics(Font(-12, 700)).avg_char_width, regular.avg_char_width);

    for (int height : {9, 20, 33})
    {
        const ws::TextMetrics m = Metrics(Font(height));
        EXPECT_EQ(m.ascent + m.descent, height);
        EXPECT_EQ(m.height, height);
    }
    ws::FontSpec request;
    // Fills the name without leaving a terminator. The font must keep a cut name of 31 characters,
    // so reading it back gives a proper string.
    std::memset(request.face, 'x', sizeof request.face);
    ws::GdiId cut = ws::create_font(request);
    fonts.push_back(cut);
    ASSERT_TRUE(ws::font_spec(cut, request));
    EXPECT_EQ(std::strlen(request.face), 31u);
    cairo_font_face_t* face = ws::font_face(cut);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(cairo_font_face_status(face), CAIRO_STATUS_SUCCESS);
    // The caller holds a reference to the face and has to give it back.
    cairo_font_face_destroy(face);
}

TEST_F(Text, StockFontsAndDialogUnits)
{
    ws::FontSpec request;
    ASSERT_TRUE(ws::font_spec(ws::stock_gui_font(), request));
    EXPECT_EQ(request.height, -11);
    EXPECT_EQ(ws::message_font_spec().height, -12);
    const auto [x, y] = ws::dialog_base_units();
    const ws::TextMetrics m = Metrics(ws::stock_gui_font());
    EXPECT_EQ(y, m.ascent + m.descent);
    EXPECT_GT(x, 4);
    EXPECT_LT(x, 9);
}

// The family is visible only between add and remove; before and after, the same request falls back
// to DejaVu Sans. The result of add is the number of fonts found, 0 for a file that is no font or
// doesn't exist. A second remove of the same file fails.
TEST_F(Text, PrivateFontsComeAndGo)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ws-text-fonts";
    std::filesystem::create_directories(dir);
    const std::string serif = (dir / "serif.ttf").string();
    // Overwriting matters when an earlier run ended before its clean-up: a leftover copy would
    // otherwise make copy_file throw.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", serif,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string junk = (dir / "junk.ttf").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is offered as a font.
    std::ofstream(junk) << "not a font";

    EXPECT_EQ(ws::font_family(Font(-12, 400, "DejaVu Serif")), "DejaVu Sans");
    EXPECT_EQ(ws::add_private_font(serif), 1);
    EXPECT_EQ(ws::font_family(Font(-12, 400, "DejaVu Serif")), "DejaVu Serif");
    EXPECT_TRUE(ws::remove_private_font(serif));
    EXPECT_EQ(ws::font_family(Font(-12, 400, "DejaVu Serif")), "DejaVu Sans");
    EXPECT_FALSE(ws::remove_private_font(serif));
    EXPECT_EQ(ws::add_private_font(junk), 0);
    EXPECT_EQ(ws::add_private_font((dir / "missing.ttf").string()), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(Text, LayoutBreaksWordsAndHandlesPrefixes)
{
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const ws::Rect wide = Measure(text, ws::dt::word_break, 400);
    const ws::Rect narrow = Measure(text, ws::dt::word_break, 60);
    EXPECT_GT(narrow.bottom, wide.bottom);
    EXPECT_LE(narrow.right, 60 + 40); // no word is wider than that
    EXPECT_EQ(Measure("a\nb", 0).bottom, 2 * Measure("a", 0).bottom);
    EXPECT_EQ(Measure("a\nb", ws::dt::single_line).bottom, Measure("a", 0).bottom);

    // A single & marks the next character and takes no room, and && stands for one literal &. With
    // no_prefix both lose their meaning, so "&File" gets wider than "File".
    EXPECT_EQ(Measure("&&", 0).right, Measure("&", ws::dt::no_prefix).right);
    EXPECT_EQ(Measure("&File", 0).right, Measure("File", 0).right);
    EXPECT_GT(Measure("&File", ws::dt::no_prefix).right, Measure("File", 0).right);
    // After one character the tab fills up to column 8, the same width as seven spaces.
    EXPECT_EQ(Measure("a\tb", ws::dt::expand_tabs).right, Measure("a       b", 0).right);

    // Bad UTF-8 shows the replacement character.
    EXPECT_EQ(Measure("\xFF", 0).right, Measure("\xEF\xBF\xBD", 0).right);
    // An overlong form counts as two bad bytes, so it shows two replacement characters, not one.
    EXPECT_EQ(Measure("\xC0\xAF", 0).right, Measure("\xEF\xBF\xBD\xEF\xBF\xBD", 0).right);
}

TEST_F(Text, DrawsInTheTextColourWithinTheRectangle)
{
    void* bits = nullptr;
    // The negative height puts the top row first in memory. At 32 bits per pixel a row is exactly
    // 60 values, hence the index y * 60 + x below.
    ws::GdiId dib = ws::create_dib(60, -20, 32, nullptr, &bits);
    ws::GdiId previous = ws::select(dc, dib);
    ws::set_text_color(dc, ws::rgb(255, 0, 0));
    ws::set_back_mode(dc, ws::back_mode::transparent);
    ws::Rect r{0, 0, 30, 20};
    // The text is far wider than the 30 px rectangle, so ink to the right of it would mean that
    // clipping failed.
    EXPECT_GT(ws::draw_text(dc, "WWWWWWWWWW \xFF", r, ws::dt::single_line | ws::dt::vcentre), 0);
    const auto* px = static_cast<const uint32_t*>(bits);
    bool red = false, outside = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const uint32_t p = px[y * 60 + x];
            // Red counts only where green and blue are both 0, so a pixel in another colour can't
            // pass. The test for ink outside relies on the new bitmap starting as zeros.
            red = red || (x < 30 && (p & 0x00FF0000u) && !(p & 0x0000FFFFu));
            outside = outside || (x >= 30 && p != 0);
        }
    EXPECT_TRUE(red);
    EXPECT_FALSE(outside);
    // Takes the bitmap out of the context before deleting it. The pixels belong to the bitmap, so
    // they are read before this point.
    ws::select(dc, previous);
    ws::delete_object(dib);
}

} // namespace

namespace
{

// Where the ink of a tall "l" starts in its top and bottom rows.
struct Slant : Text
{
    // Draws one large letter and returns how much further right its ink starts in the top inked
    // row than in the bottom one. An upright letter gives 0, one leaning right a positive number.
    int Lean(bool italic)
    {
        void* bits = nullptr;
        ws::GdiId dib = ws::create_dib(100, -100, 32, nullptr, &bits);
        ws::GdiId previous = ws::select(dc, dib);
        ws::FontSpec request;
        request.height = -80;
        request.italic = italic;
        fonts.push_back(ws::create_font(request));
        ws::select(dc, fonts.back());
        ws::set_back_mode(dc, ws::back_mode::transparent);
        // Starts at x 20 to leave room on the left, in case the slant moves the foot of the letter
        // that way.
        ws::Rect r{20, 0, 100, 100};
        ws::draw_text(dc, "l", r, 0);
        const auto* px = static_cast<const uint32_t*>(bits);
        // Finds the first pixel in a row whose top byte, the alpha, is above 128, so faint
        // smoothed edges don't count. It returns -1 for a row without ink, which the loops below
        // use to skip the empty rows.
        auto first = [&](int y)
        {
            for (int x = 0; x < 100; ++x)
                if (px[y * 100 + x] >> 24 > 128)
                    return x;
            return -1;
        };
        int top = 0, bottom = 99;
        while (top < 100 && first(top) < 0)
            ++top;
        while (bottom > 0 && first(bottom) < 0)
            --bottom;
        const int lean = first(top) - first(bottom);
        ws::select(dc, previous);
        ws::delete_object(dib);
        return lean;
    }
};

TEST_F(Slant, ItalicIsSynthesisedOnce)
{
    EXPECT_EQ(Lean(false), 0);
    // A shear of 0.2 over the letter's height of about 58 pixels.
    const int lean = Lean(true);
    // One shear gives about 0.2 * 58 = 11.6 px. None at all would give 0 and two would give about
    // 23, so the bounds of 8 and 16 rule out both.
    EXPECT_GT(lean, 8);
    EXPECT_LT(lean, 16);
}

} // namespace
