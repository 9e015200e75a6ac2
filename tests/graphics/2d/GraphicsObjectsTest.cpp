/*
 * Tests the size, hit test, transparency, invalidation and drawing of the empty, rectangle, colour
 * and text graphics. A watcher records the events an object fires, while drawings go either to a
 * real bitmap whose pixels are compared or to a fixed-width text surface that records the strings
 * written. The fixed surface gives exact shortening results that do not depend on a font; tests
 * that need real glyphs set a named font instead.
 */
#include "../draw/FixedTextSurface.h"
#include "../draw/TestImages.h"

#include "graphics/2d/C2DEmptyGraphics.h"
#include "graphics/2d/C2DRectangleGraphics.h"
#include "graphics/2d/CColorDrawer.h"
#include "graphics/2d/CTextDrawer.h"
#include "graphics/resources/CFont.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/events/TValue.h"
#include "core/strings/CCharString.h"
#include "core/strings/ShortenText.h"

#include <memory>
#include <string>
#include <vector>

using namespace Morvo::Graphics;
using GraphicsTest::Expected;
using GraphicsTest::FixedTextSurface;
using GraphicsTest::ImageOf;
using GraphicsTest::Matches;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

using TextValue = Morvo::Core::TValue<const char*, Morvo::Core::CEventProvider>;

// Counts size changes and collects invalidated rectangles.
struct Watcher
{
    // The commands registered here are members with default initialisers, so they are complete
    // before this body runs.
    explicit Watcher(I2DGraphics& graphics) : m_graphics(graphics)
    {
        graphics.GetSizeChangedEvent()->AddListener(sized);
        graphics.GetInvalidateEvent()->AddListener(invalidated);
    }
    // Touches the graphics object once more, so a watcher must be declared after the object it
    // watches and thus be destroyed first.
    ~Watcher()
    {
        m_graphics.GetSizeChangedEvent()->RemoveListener(&sized);
        m_graphics.GetInvalidateEvent()->RemoveListener(&invalidated);
    }
    void Sized() { ++sizes; }
    void Invalidated(const C2DRectangle& r) { rectangles.push_back(r); }

    int sizes = 0;
    std::vector<C2DRectangle> rectangles;
    Morvo::Core::TCommand<Watcher> sized{this, &Watcher::Sized};
    Morvo::Core::TArgCommand<Watcher, const C2DRectangle&> invalidated{this, &Watcher::Invalidated};

private:
    I2DGraphics& m_graphics;
};

struct GraphicsObjects : GraphicsTest::GraphicsFixture
{
    std::unique_ptr<CDIBBitmap> target;
    std::unique_ptr<IDrawSurface> surface;

    void Make(int w, int h)
    {
        // The old surface draws into the old bitmap, so it has to go before that bitmap is
        // replaced.
        surface.reset();
        target = std::make_unique<CDIBBitmap>(C2DSize(w, h), 32);
        surface.reset(target->CreateDrawSurface(nullptr));
    }
    ws::test::Image Drawn()
    {
        // Drawing may still be pending in the surface; flushing brings it into the bitmap before
        // the pixels are read.
        surface->Flush();
        return ImageOf(*target);
    }
};

TEST_F(GraphicsObjects, SizesAreNeverNegativeAndFireOnlyOnChange)
{
    C2DEmptyGraphics empty(true, true);
    Watcher watcher(empty);
    // Each dimension is clamped separately, so (-5, 7) becomes (0, 7).
    empty.SetSize(C2DSize(-5, 7));
    EXPECT_EQ(empty.GetSize(), C2DSize(0, 7));
    empty.SetSize(C2DSize(4, 3));
    empty.SetSize(C2DSize(4, 3));
    // Three changes are requested after the watcher starts, but the repeated (4, 3) fires nothing,
    // which leaves 2.
    EXPECT_EQ(watcher.sizes, 2);
    EXPECT_TRUE(watcher.rectangles.empty());
    // The far edges are exclusive: at a size of 4 x 3, x = 3 is the last column hit and x = 4 is
    // already outside.
    EXPECT_TRUE(empty.HitTest(C2DPoint(3, 2)));
    EXPECT_FALSE(empty.HitTest(C2DPoint(4, 2)));
    EXPECT_FALSE(C2DEmptyGraphics(false, false).HitTest(C2DPoint(0, 0)));
    EXPECT_TRUE(empty.HasTransparency());
    // The first constructor argument decides transparency: false there gives false even with the
    // second one true.
    EXPECT_FALSE(C2DEmptyGraphics(false, true).HasTransparency());
}

TEST_F(GraphicsObjects, ColourDrawerFillsWithItsOpacityAndStaysOpaque)
{
    CColorDrawer drawer(CRGBColor{255, 0, 0}, true);
    Watcher watcher(drawer);
    drawer.SetSize(C2DSize(3, 2));
    EXPECT_TRUE(drawer.SetOpacity(0.5));
    EXPECT_FALSE(drawer.HasTransparency());
    // The point lies far outside the 3 x 2 size, so this drawer's hit test does not depend on its
    // bounds.
    EXPECT_TRUE(drawer.HitTest(C2DPoint(50, 50)));
    Make(4, 3);
    // Red at half opacity is stored premultiplied: 255 * 0.5 rounds to 0x80 for both alpha and
    // red, giving 0x80800000. Pixels outside 3 x 2 keep the bitmap's initial 0.
    drawer.Draw(surface.get());
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(4, 3, [](int x, int y) { return x < 3 && y < 2 ? 0x80800000u : 0u; }),
                        "colour_drawer"));
    // Setting the colour it already has must not invalidate. The list is also still empty after
    // the earlier size and opacity changes.
    drawer.SetColor(CRGBColor{255, 0, 0});
    EXPECT_TRUE(watcher.rectangles.empty());
    drawer.SetColor(CRGBColor{0, 0, 255});
    // A real colour change invalidates the drawer's full area once, in its own coordinates
    // starting at (0, 0).
    ASSERT_EQ(watcher.rectangles.size(), 1u);
    EXPECT_EQ(watcher.rectangles[0], C2DRectangle(0, 0, 3, 2));
}

TEST_F(GraphicsObjects, RectangleOutlines)
{
    C2DRectangleGraphics rectangle;
    EXPECT_FALSE(rectangle.HitTest(C2DPoint(0, 0)));
    EXPECT_TRUE(rectangle.HasTransparency());
    Make(6, 5);
    rectangle.Draw(surface.get()); // 0 x 0: nothing at all
    // Without a current point, cairo has been given no path at all.
    EXPECT_FALSE(cairo_has_current_point(CairoContextOf(surface.get())));

    rectangle.SetSize(C2DSize(1, 1));
    rectangle.Draw(surface.get());
    double x = 0, y = 0;
    // A 1 x 1 outline shrinks to a single point, placed at the pixel's centre, hence 0.5 and not
    // 0.
    cairo_get_current_point(CairoContextOf(surface.get()), &x, &y);
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, 0.5);

    // A fresh bitmap and surface drop the path and pixels left by the single point.
    Make(6, 5);
    rectangle.SetSize(C2DSize(5, 4));
    rectangle.Draw(surface.get());
    EXPECT_TRUE(Matches(Drawn(),
                        Expected(6, 5,
                                 [](int x, int y)
                                 {
                                     // A 5 x 4 outline occupies columns 0 to 4 and rows 0 to 3.
                                     // The bitmap is one pixel larger each way, so a line drawn
                                     // one pixel too far would show up.
                                     const bool edge =
                                         ((x == 0 || x == 4) && y < 4) || ((y == 0 || y == 3) && x < 5);
                                     return edge ? 0xFFFFFFFFu : 0u;
                                 }),
                        "rectangle_graphics"));
}

struct TextDrawer : GraphicsObjects
{
    TextValue text;
    // Each byte of text counts as 10 units wide on this surface, which makes the widths in the
    // tables below easy to work out.
    std::unique_ptr<FixedTextSurface> fixed = FixedTextSurface::Make(200, 40);

    TextDrawer() { text.SetValue("abcdefgh"); }

    // What a drawer of that width and fit mode writes for the text.
    std::string Written(int width, int fitMode, const char* value)
    {
        text.SetValue(value);
        CTextDrawer drawer(&text);
        // Automatic sizing is switched off first, since otherwise the text and not the given width
        // would decide the size.
        drawer.SetAutoSizeAll(false);
        drawer.SetSize(C2DSize(width, 20));
        drawer.SetFitMode(fitMode);
        fixed->written.clear();
        drawer.Draw(fixed.get());
        // Keeps "nothing written" apart from "an empty string written", which one of the cases
        // expects.
        return fixed->written.empty() ? "<none>" : fixed->written.back();
    }
};

// Mode 1 cuts: at width 45 four letters take 40 and a fifth would need 50. Mode 2 appends dots: at
// 60, three letters and three dots fit exactly. At 25 the dots alone need 30 but are still
// written. Mode 7 shortens nothing, just like mode 0.
TEST_F(TextDrawer, FitModesShortenTheTextToTheWidth)
{
    struct Case
    {
        int width, fitMode;
        // In the last case width 35 has room for three bytes, which would end inside the two-byte
        // character, so the cut falls back to "ab". Its literal is written in two pieces because
        // "cd" would otherwise be read as more hex digits of the escape.
        const char* text;
        const char* written;
    } cases[] = {
        {45, 0, "abcdefgh", "abcdefgh"},
        {45, 1, "abcdefgh", "abcd"},
        {80, 1, "abcdefgh", "abcdefgh"},
        {60, 2, "abcdefgh", "abc..."},
        {25, 2, "abcdefgh", "..."},
        {45, 7, "abcdefgh", "abcdefgh"},
        {-3, 7, "abcdefgh", "abcdefgh"},
        {0, 1, "abcdefgh", ""},
        // A cut never splits a character ("é" is two bytes).
        {35, 1,
         "ab\xC3\xA9"
         "cd",
         "ab"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.fitMode << " " << c.text);
        EXPECT_EQ(Written(c.width, c.fitMode, c.text), c.written);
    }
}

TEST_F(TextDrawer, AbbreviationIsTheLongestShortenedFormThatFits)
{
    const char* full = "Output Gain Level";
    // The full text is 17 characters, or 170 units, so even the widest case has to shorten it.
    for (int width : {160, 100, 60, 20})
    {
        SCOPED_TRACE(width);
        std::string expected;
        // Tries lengths from longest to shortest and stops at the first that fits, which makes it
        // the longest one. If none fits, the expected text stays empty.
        for (int length = int(std::strlen(full)) - 1; length >= 0; --length)
        {
            Morvo::Core::CCharString shortened;
            Morvo::CoreUtilities::ShortenText(shortened, full, length, nullptr, true);
            if (10 * shortened.GetLength() <= width)
            {
                expected = shortened.GetString();
                break;
            }
        }
        EXPECT_EQ(Written(width, 3, full), expected);
    }
}

TEST_F(TextDrawer, OnlyTransparentDrawersFadeThemselves)
{
    CTextDrawer drawer(&text);
    // An opaque drawer answers false, meaning that it did not take on the opacity itself.
    EXPECT_FALSE(drawer.SetOpacity(0.5));
    drawer.SetAutoSizeAll(false);
    drawer.SetSize(C2DSize(4, 3));
    drawer.SetBackgroundColor(CRGBColor{0, 0, 255});
    drawer.SetTextFormat(CTextFormat{0, 0, 0, 0});
    Make(4, 3);
    drawer.Draw(surface.get());
    // Opaque: the background keeps full strength.
    EXPECT_EQ(ImageOf(*target).pixels[size_t(2 * 4 + 3)], 0xFF0000FFu);

    drawer.SetTransparent(true);
    EXPECT_TRUE(drawer.SetOpacity(0.5));
    EXPECT_TRUE(drawer.HasTransparency());
    // The large glyph has strokes thick enough to cover whole pixels, so the strongest alpha shows
    // the opacity and not just edge smoothing.
    text.SetValue("#");
    CFontDescription big;
    big.SetFaceName("DejaVu Sans");
    big.SetSize(40, 1);
    drawer.SetFont(CFont(big));
    drawer.SetSize(C2DSize(40, 50));
    Make(40, 50);
    drawer.Draw(surface.get());
    uint32_t strongest = 0;
    for (uint32_t pixel : Drawn().pixels)
        strongest = std::max(strongest, pixel >> 24);
    // At half opacity a fully covered pixel reaches at most 0x80. The lower bound shows that solid
    // parts of the glyph were drawn at all.
    EXPECT_GT(strongest, 0x60u);
    EXPECT_LE(strongest, 0x80u);
}

TEST_F(TextDrawer, TextChangesResizeAndColourChangesOnlyRedraw)
{
    CFontDescription description;
    description.SetFaceName("DejaVu Sans");
    description.SetSize(20, 1);
    CTextDrawer drawer(&text);
    drawer.SetFont(CFont(description));
    Watcher watcher(drawer);
    const C2DSize before = drawer.GetSize();
    EXPECT_GT(before.width, 0);

    text.SetValue("abcdefghabcdefgh");
    // One text change yields one invalidation and one size change; only the width grows, as the
    // text stays on one line.
    EXPECT_EQ(watcher.rectangles.size(), 1u);
    EXPECT_EQ(watcher.sizes, 1);
    EXPECT_GT(drawer.GetSize().width, before.width);
    EXPECT_EQ(drawer.GetSize().height, before.height);

    drawer.SetTextColor(CRGBColor{1, 2, 3});
    drawer.SetTextColor(CRGBColor{1, 2, 3});
    drawer.SetFitMode(2);
    // The text change, the first colour change and the fit mode make 3; the repeated colour adds
    // nothing. None of the later two changes the size.
    EXPECT_EQ(watcher.rectangles.size(), 3u);
    EXPECT_EQ(watcher.sizes, 1);

    // Turned a quarter, the automatic size is the turned box.
    const C2DSize straight = drawer.GetSize();
    CTextFormat format;
    format.rotation = 90;
    drawer.SetTextFormat(format);
    EXPECT_EQ(drawer.GetSize(), C2DSize(straight.height, straight.width));

    // Without automatic size, the size stays what it was set to.
    drawer.SetAutoSize(false, true);
    drawer.SetSize(C2DSize(7, 7));
    text.SetValue("x");
    EXPECT_EQ(drawer.GetSize().width, 7);
}

// Sizes of texts shown before are kept, but never across a font or format
// change, even one made on the font in place.
TEST_F(TextDrawer, TextsShownAgainKeepTheSizeOfTheirFontAndFormat)
{
    CFontDescription description;
    description.SetFaceName("DejaVu Sans");
    description.SetSize(12, 1);
    CTextDrawer drawer(&text);
    drawer.SetFont(CFont(description));
    auto sizeOf = [&](const char* value)
    {
        text.SetValue(value);
        return drawer.GetSize();
    };
    // Two texts of clearly different width, each measured twice in alternation, would expose a
    // size kept for the wrong text.
    const C2DSize wide = sizeOf("WWWW"), narrow = sizeOf("ii");
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_EQ(sizeOf("WWWW"), wide);
    EXPECT_EQ(sizeOf("ii"), narrow);

    // Changes the description inside the drawer's own font, without a call to SetFont, so the
    // drawer has to notice the difference by itself.
    drawer.GetFont().GetDescription().SetSize(24, 1);
    EXPECT_GT(sizeOf("WWWW").width, wide.width);
    const C2DSize large = drawer.GetSize();

    CTextFormat format;
    format.rotation = 90;
    drawer.SetTextFormat(format);
    EXPECT_EQ(drawer.GetSize(), C2DSize(large.height, large.width));
    drawer.SetTextFormat(CTextFormat());
    // This text was last measured at font size 12, so a size reused from then would equal narrow
    // and fail here.
    EXPECT_GT(sizeOf("ii").height, narrow.height);
}

} // namespace
