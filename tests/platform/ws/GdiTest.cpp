/*
 * Checks the drawing layer pixel by pixel: bitmaps of several depths, cairo surfaces over DCs,
 * blits, blending, regions, saved state and the lifetime of handles. Most drawing tests take
 * canvases from the Gdi fixture, paint through cairo or the ws calls, and then compare raw bits or
 * get_pixel. A 24-bit canvas needs bitmap_bits before its bytes are read, as drawing reaches them
 * only on request. The Background tests register a window class with a brush to follow erasing and
 * printing, and the last test pins fixed system values.
 */
#include "Recorder.h"

#include "ws/gdi.h"
#include "ws/paint.h"
#include "ws/test.h"
#include "ws/text.h"

#include <cairo.h>

#include <climits>
#include <cstring>
#include <deque>
#include <vector>

namespace
{

struct Gdi : WsTest
{
    // A memory DC holding a new DIB; both go away with the fixture.
    struct Canvas
    {
        ws::DcId dc = nullptr;
        ws::GdiId bitmap = nullptr;
        ws::GdiId previous = nullptr;
        uint8_t* bits = nullptr;
        int stride = 0;
    };
    // Tests hold a Canvas& while they make further canvases. Growing a vector would move the
    // elements and leave those references dangling; push_back on a deque does not.
    std::deque<Canvas> canvases; // references stay valid

    // A negative height puts the top row first in memory, a positive one the bottom row. The
    // palette matters to the indexed depths and may be null.
    Canvas& MakeCanvas(int w, int h, int bpp, const uint32_t* palette = nullptr)
    {
        Canvas c;
        void* bits = nullptr;
        c.bitmap = ws::create_dib(w, h, bpp, palette, &bits);
        c.bits = static_cast<uint8_t*>(bits);
        c.dc = ws::memory_dc(nullptr);
        c.previous = ws::select(c.dc, c.bitmap);
        ws::BitmapInfo info;
        ws::bitmap_info(c.bitmap, info);
        // Asked for rather than worked out from the width, since rows may be padded.
        c.stride = info.stride;
        canvases.push_back(c);
        return canvases.back();
    }

    ~Gdi() override
    {
        for (const Canvas& c : canvases)
        {
            // The order counts: a bitmap that is still selected cannot be deleted, so the old one
            // is selected back and the DC removed first.
            ws::select(c.dc, c.previous);
            ws::delete_dc(c.dc);
            ws::delete_object(c.bitmap);
        }
    }

    // Paints the DC's clip through dc_surface, as a cairo win32 surface
    // user would, and releases the surface.
    static void PaintThroughSurface(ws::DcId dc, double r, double g, double b)
    {
        // Asserting with ASSERT_NE returns from the function at once, which is why this helper
        // returns void.
        const ws::DcSurface s = ws::dc_surface(dc);
        ASSERT_NE(s.target, nullptr);
        EXPECT_EQ(cairo_surface_get_user_data(s.target, &ws::dc_surface_key), dc);
        cairo_t* cr = cairo_create(s.target);
        int n = 0;
        // The clip comes as a list of boxes that are joined into one cairo path. If the list is
        // empty, so is the path, and clipping to it makes the paint below touch nothing.
        const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(s.clip), &n);
        for (int i = 0; i < n; ++i)
            cairo_rectangle(cr, boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1,
                            boxes[i].y2 - boxes[i].y1);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
        // The context goes before the surface. Dropping the surface is the caller's job and ends
        // this round of drawing.
        cairo_destroy(cr);
        cairo_surface_destroy(s.target);
    }

    // For 32-bit canvases, as x advances by four bytes. Copying the bytes avoids reading them
    // through a pointer of another type.
    static uint32_t Word(const Canvas& c, int x, int y)
    {
        uint32_t w;
        std::memcpy(&w, c.bits + size_t(y) * size_t(c.stride) + size_t(x) * 4, 4);
        return w;
    }
};

TEST_F(Gdi, ClippedDrawingInA24BitDibBlitsToTheWindow)
{
    Canvas& c = MakeCanvas(20, -20, 24);
    EXPECT_EQ(ws::intersect_clip(c.dc, {5, 5, 10, 10}), ws::region_type::simple);
    PaintThroughSurface(c.dc, 1, 0, 0);
    // The bits catch up when asked for: red bytes (B, G, R) inside the clip only.
    ASSERT_EQ(ws::bitmap_bits(c.bitmap, ws::BitsAccess::read), c.bits);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const uint8_t* p = c.bits + size_t(y) * size_t(c.stride) + size_t(x) * 3;
            const bool inside = x >= 5 && x < 10 && y >= 5 && y < 10;
            ASSERT_EQ(p[2], inside ? 255 : 0) << x << "," << y;
            ASSERT_EQ(p[0] | p[1], 0) << x << "," << y;
        }

    ws::WindowId host = MakeAt(nullptr, {0, 0, 40, 40}, ws::styles::popup | ws::styles::visible);
    // Lets pending messages run first, so that whatever they draw comes before the blit.
    session.pump();
    ws::DcId window = ws::window_dc(host);
    // A null region with copy takes the clip off again before the canvas serves as a source.
    ws::select_clip(c.dc, nullptr, ws::Combine::copy);
    EXPECT_TRUE(ws::blit(window, {0, 0, 20, 20}, c.dc, {0, 0}));
    ws::release_dc(host, window);
    const ws::test::Image image = ws::test::capture(host);
    // The pixels 5, 5 and 9, 9 are opposite corners inside the red square, so a shift by one pixel
    // would show.
    EXPECT_EQ(image.argb(5, 5), 0xFFFF0000u);
    EXPECT_EQ(image.argb(9, 9), 0xFFFF0000u);
    EXPECT_EQ(image.argb(4, 4), 0xFF000000u); // below 32 bits arrives opaque
    EXPECT_EQ(image.argb(20, 20), 0u);        // outside the blit
}

TEST_F(Gdi, ShadowsWriteBackByTheDepthsPixelRules)
{
    Canvas& grey = MakeCanvas(8, -4, 8);
    PaintThroughSurface(grey.dc, 1, 1, 1);
    // Read without bitmap_bits: at this depth the bytes are current once the surface is released,
    // unlike at 24 bits.
    EXPECT_EQ(grey.bits[0], 255);
    EXPECT_EQ(ws::get_pixel(grey.dc, {3, 3}), ws::rgb(255, 255, 255));

    Canvas& high = MakeCanvas(8, -4, 16);
    PaintThroughSurface(high.dc, 1, 1, 1);
    uint16_t w;
    // Two bytes in is the second pixel of the row. Its red, green and blue take five bits each
    // from bit 10 down, so white sets all fifteen.
    std::memcpy(&w, high.bits + 2, 2);
    EXPECT_EQ((w >> 10) & 31, 31);
    EXPECT_EQ((w >> 5) & 31, 31);
    EXPECT_EQ(w & 31, 31);

    uint32_t table[16] = {};
    // Entry 9 is the one colour that is not black. The paint below, 0x30, 0x68, 0x9A, misses it by
    // 3, 2 and 1, so the nearest entry must be picked.
    table[9] = 0x00336699;
    Canvas& nibble = MakeCanvas(8, -4, 4, table);
    ws::intersect_clip(nibble.dc, {1, 0, 2, 1});
    PaintThroughSurface(nibble.dc, 0x30 / 255.0, 0x68 / 255.0, 0x9A / 255.0);
    // The clip lets through pixel 1 alone, so the high nibble, pixel 0, stays 0.
    EXPECT_EQ(nibble.bits[0], 0x09); // pixel 1 is the low nibble
    // Reading back gives the palette's colour, not the slightly different one that was painted.
    EXPECT_EQ(ws::get_pixel(nibble.dc, {1, 0}), ws::rgb(0x33, 0x66, 0x99));
}

TEST_F(Gdi, ShadowIsWrittenBackWhenWsTouchesTheDcFirst)
{
    Canvas& c = MakeCanvas(4, -4, 24);
    const ws::DcSurface s = ws::dc_surface(c.dc);
    cairo_t* cr = cairo_create(s.target);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The surface is still alive here, so the DC call itself has to bring in what cairo drew.
    EXPECT_EQ(ws::get_pixel(c.dc, {0, 0}), ws::rgb(0, 0, 255));
    cairo_surface_destroy(s.target);
}

TEST_F(Gdi, TwentyFourBitBitsAndDrawingMeetThroughBitmapBits)
{
    Canvas& c = MakeCanvas(3, 2, 24); // bottom-up: row y = 1 comes first
    PaintThroughSurface(c.dc, 0, 1, 0);
    // Write access first brings the bytes up to date and then lets them be changed in place; the
    // get_pixel calls below must see the change.
    auto* bits = static_cast<uint8_t*>(ws::bitmap_bits(c.bitmap, ws::BitsAccess::write));
    ASSERT_EQ(bits, c.bits);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 255);
    EXPECT_EQ(bits[2], 0);
    bits[2] = 255; // pixel (0, 1) turns yellow
    EXPECT_EQ(ws::get_pixel(c.dc, {0, 1}), ws::rgb(255, 255, 0));
    // The neighbouring row keeps its green, so taking over the written bytes did not lose the
    // earlier drawing.
    EXPECT_EQ(ws::get_pixel(c.dc, {0, 0}), ws::rgb(0, 255, 0));
    // Drawing after a read leaves the bits behind until they are asked for again.
    ws::bitmap_bits(c.bitmap, ws::BitsAccess::read);
    PaintThroughSurface(c.dc, 0, 0, 1);
    // The old yellow's red byte is still there although the canvas has since been painted blue.
    // The read below replaces it.
    EXPECT_EQ(bits[2], 255);
    ws::bitmap_bits(c.bitmap, ws::BitsAccess::read);
    EXPECT_EQ(bits[0], 255);
    EXPECT_EQ(bits[2], 0);
    EXPECT_EQ(ws::bitmap_bits(nullptr, ws::BitsAccess::read), nullptr);
}

TEST_F(Gdi, TwentyFourBitRowsConvertExactlyAtAnyOffsetAndWidth)
{
    // Spans that start anywhere in a group of four pixels and end anywhere
    // in one, both ways, leaving the bytes around them alone.
    Canvas& packed = MakeCanvas(16, -1, 24);
    // Runs from 1 to 236 in steps of 5, so the 48 bytes are all different and a misplaced one
    // shows. None equals 0xEE, the filler used further down.
    for (int i = 0; i < 48; ++i)
        packed.bits[i] = uint8_t(i * 5 + 1);
    const struct
    {
        int x, n;
    } spans[] = {{0, 1}, {0, 4}, {1, 4}, {3, 7}, {2, 9}, {5, 11}};
    // The pair 3, 7 starts on the last pixel of one group of four and ends inside the third; 5, 11
    // runs up to the row's edge at 16.
    for (const auto& span : spans)
    {
        Canvas& words = MakeCanvas(16, -1, 32);
        ASSERT_TRUE(ws::blit(words.dc, {0, 0, span.n, 1}, packed.dc, {span.x, 0}));
        for (int i = 0; i < span.n; ++i)
        {
            const uint8_t* p = packed.bits + (span.x + i) * 3;
            // Stored blue, green, red, and made opaque on the way: the first pixel's bytes 1, 6,
            // 11 become 0xFF0B0601.
            EXPECT_EQ(Word(words, i, 0), 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
                << span.x << "+" << i;
        }
        Canvas& back = MakeCanvas(16, -1, 24);
        // Marks the whole row, so that a write before or after the span is caught.
        std::memset(back.bits, 0xEE, 48);
        ASSERT_TRUE(ws::blit(back.dc, {span.x, 0, span.x + span.n, 1}, words.dc, {0, 0}));
        ws::bitmap_bits(back.bitmap, ws::BitsAccess::read);
        for (int i = 0; i < 48; ++i)
        {
            // Counted in bytes, three to a pixel: for the span 1, 4 the bytes 3 to 14 must match
            // the source and the rest keep 0xEE.
            const bool inside = i >= span.x * 3 && i < (span.x + span.n) * 3;
            EXPECT_EQ(back.bits[i], inside ? packed.bits[i] : 0xEE) << span.x << "," << span.n << ": " << i;
        }
    }
}

TEST_F(Gdi, ThirtyTwoBitRowsTurnOpaqueOnADeviceBitmapAtAnyOffsetAndWidth)
{
    // Translucent words, so a lane that is not made opaque shows; spans
    // cover the wide steps and the tails around them.
    Canvas& words = MakeCanvas(40, -1, 32);
    for (int i = 0; i < 40; ++i)
    {
        // The multiplication comes before the mask. The first word is 0x01030507, and the mask
        // holds the alpha byte at 0x3F or less, so no source word is opaque already.
        const uint32_t word = uint32_t(i + 1) * 0x01030507u & 0x3FFFFFFFu;
        std::memcpy(words.bits + i * 4, &word, 4);
    }
    // Copies the device bitmap into a new 32-bit canvas, as its pixels cannot be reached directly.
    // The lambda returns a value, so it has to use EXPECT instead of ASSERT.
    const auto readBack = [&](ws::DcId device)
    {
        Canvas& out = MakeCanvas(40, -1, 32);
        EXPECT_TRUE(ws::blit(out.dc, {0, 0, 40, 1}, device, {0, 0}));
        ws::bitmap_bits(out.bitmap, ws::BitsAccess::read);
        std::vector<uint32_t> row(40);
        std::memcpy(row.data(), out.bits, 40 * 4);
        return row;
    };
    const struct
    {
        int x, n;
    } spans[] = {{0, 1}, {0, 8}, {1, 8}, {3, 15}, {5, 21}, {2, 37}};
    for (const auto& span : spans)
    {
        ws::DcId device = ws::memory_dc(nullptr);
        ws::GdiId bitmap = ws::create_device_bitmap(device, 40, 1);
        ws::GdiId previous = ws::select(device, bitmap);
        // A new device bitmap's contents are not assumed; pixels outside the span are compared
        // with what was there before the blit.
        const std::vector<uint32_t> before = readBack(device);
        // Source and target start at the same x, so target pixel x is compared with source word x.
        ASSERT_TRUE(ws::blit(device, {span.x, 0, span.x + span.n, 1}, words.dc, {span.x, 0}));
        const std::vector<uint32_t> after = readBack(device);
        for (int x = 0; x < 40; ++x)
        {
            const bool inside = x >= span.x && x < span.x + span.n;
            EXPECT_EQ(after[size_t(x)], inside ? 0xFF000000u | Word(words, x, 0) : before[size_t(x)])
                << span.x << "," << span.n << ": " << x;
        }
        // These handles are not among the canvases, so they are released here, in the same order
        // as in the fixture's destructor.
        ws::select(device, previous);
        ws::delete_dc(device);
        ws::delete_object(bitmap);
    }
}

TEST_F(Gdi, BlitThroughViewportAndClipLandsOnExactPixels)
{
    Canvas& src = MakeCanvas(10, -10, 32);
    ws::GdiId green = ws::solid_brush(ws::rgb(0, 255, 0));
    ws::fill_rect(src.dc, {0, 0, 10, 10}, green);
    Canvas& dst = MakeCanvas(30, -30, 32);
    ws::set_viewport_origin(dst.dc, {5, 5});
    ws::intersect_clip(dst.dc, {0, 0, 3, 100}); // device (5, 5)-(8, 105)
    // The target moves with the viewport to 5, 5 - 15, 15. The clip cuts its width to x = 5 to 7,
    // while its height passes the clip whole.
    EXPECT_TRUE(ws::blit(dst.dc, {0, 0, 10, 10}, src.dc, {0, 0}));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            const bool inside = x >= 5 && x < 8 && y >= 5 && y < 15;
            ASSERT_EQ(Word(dst, x, y), inside ? 0xFF00FF00u : 0u) << x << "," << y;
        }
    // A source partly outside its bitmap copies the overlap only.
    ws::select_clip(dst.dc, nullptr, ws::Combine::copy);
    ws::set_viewport_origin(dst.dc, {0, 0});
    // Source x begins at -5, so targets 10 to 14 have no source pixel and stay as they were.
    // Target 15 takes source column 0.
    EXPECT_TRUE(ws::blit(dst.dc, {10, 20, 20, 22}, src.dc, {-5, 0}));
    EXPECT_EQ(Word(dst, 14, 20), 0u);
    EXPECT_EQ(Word(dst, 15, 20), 0xFF00FF00u);
    EXPECT_EQ(Word(dst, 19, 21), 0xFF00FF00u);
    // Extreme coordinates from a script copy nothing and touch nothing.
    EXPECT_TRUE(ws::blit(dst.dc, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, src.dc, {INT_MAX, INT_MIN}));
    EXPECT_EQ(ws::get_pixel(dst.dc, {INT_MAX, 0}), ws::invalid_color);
    ws::delete_object(green);
}

TEST_F(Gdi, AlphaBlendIsSourceOver)
{
    Canvas& black = MakeCanvas(2, -2, 24);
    Canvas& white = MakeCanvas(2, -2, 32);
    ws::GdiId brush = ws::solid_brush(ws::rgb(255, 255, 255));
    ws::fill_rect(white.dc, {0, 0, 2, 2}, brush);
    EXPECT_TRUE(ws::alpha_blend(white.dc, {0, 0, 2, 2}, black.dc, {0, 0, 2, 2}, 128, false));
    // Black at 128 / 255 leaves 127 / 255 of the white. Either neighbour is accepted, to allow for
    // rounding.
    const uint32_t r = ws::get_pixel(white.dc, {1, 1}) & 0xFF;
    EXPECT_TRUE(r == 127 || r == 128) << r;
    // Source and target differ in width, and the blend refuses instead of stretching.
    EXPECT_FALSE(ws::alpha_blend(white.dc, {0, 0, 2, 2}, black.dc, {0, 0, 1, 2}, 128, false));
    ws::delete_object(brush);

    // Per pixel, against cairo's own over.
    Canvas& src = MakeCanvas(1, -1, 32);
    Canvas& dst = MakeCanvas(1, -1, 32);
    // Colours are already multiplied by alpha, as cairo's ARGB32 expects, so none exceeds the
    // alpha byte 0x80. For red, 0x40 * 200 / 255 is about 50, and the target's 0x30 keeps about
    // 29, so both results should be near 79.
    const uint32_t source = 0x80402010u, dest = 0xFF3060C0u;
    std::memcpy(src.bits, &source, 4);
    std::memcpy(dst.bits, &dest, 4);
    EXPECT_TRUE(ws::alpha_blend(dst.dc, {0, 0, 1, 1}, src.dc, {0, 0, 1, 1}, 200, true));
    uint32_t expect_word = dest, source_word = source;
    cairo_surface_t* d = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&expect_word),
                                                             CAIRO_FORMAT_ARGB32, 1, 1, 4);
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&source_word),
                                                             CAIRO_FORMAT_ARGB32, 1, 1, 4);
    cairo_t* cr = cairo_create(d);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint_with_alpha(cr, 200 / 255.0);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    cairo_surface_destroy(d);
    const uint32_t got = Word(dst, 0, 0);
    // Compared channel by channel with a tolerance of 1, since the two calculations may round
    // differently.
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int((got >> shift) & 0xFF), int((expect_word >> shift) & 0xFF), 1) << shift;
}

TEST_F(Gdi, RegionsAnswerTheirTypeAndListRowsThenColumns)
{
    ws::GdiId a = ws::rect_region({0, 0, 10, 10});
    ws::GdiId b = ws::rect_region({20, 0, 30, 5});
    ws::GdiId inverted = ws::rect_region({10, 10, 0, 0});
    ws::GdiId out = ws::rect_region({});
    ws::Rect r;
    // Right and bottom lie before left and top, which gives an empty region, not one with its
    // corners swapped.
    EXPECT_EQ(ws::box(inverted, r), ws::region_type::null);
    EXPECT_EQ(r.right, 0);
    struct Case
    {
        ws::Combine mode;
        int type;
        size_t count;
    };
    // The two rectangles do not touch. Joining them gives three pieces: both tops from y = 0 to 5,
    // then the rest of the first from 5 to 10. With no overlap, xor equals or, and diff leaves the
    // first one whole.
    for (const Case& c : {Case{ws::Combine::or_, ws::region_type::complex, 3},
                          Case{ws::Combine::and_, ws::region_type::null, 0},
                          Case{ws::Combine::diff, ws::region_type::simple, 1},
                          Case{ws::Combine::xor_, ws::region_type::complex, 3},
                          Case{ws::Combine::copy, ws::region_type::simple, 1}})
    {
        EXPECT_EQ(ws::combine(out, a, b, c.mode), c.type) << int(c.mode);
        EXPECT_EQ(ws::rects(out).size(), c.count) << int(c.mode);
    }
    ws::combine(out, a, b, ws::Combine::or_);
    const std::vector<ws::Rect> list = ws::rects(out);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].left, 0);  // first band, left
    EXPECT_EQ(list[1].left, 20); // first band, right
    EXPECT_EQ(list[2].top, 5);   // second band
    EXPECT_EQ(ws::offset(out, {1, 1}), ws::region_type::complex);
    EXPECT_EQ(ws::box(out, r), ws::region_type::complex);
    // The box spans both parts: 0 to 30, moved by one, is 1 to 31.
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.right, 31);
    // Combining with or needs a second region; a null one is an error.
    EXPECT_EQ(ws::combine(out, a, nullptr, ws::Combine::or_), ws::region_type::error);
    for (ws::GdiId g : {a, b, inverted, out})
        EXPECT_TRUE(ws::delete_object(g));
    // The id is stale by now and must be refused, not looked up as if it were still alive.
    EXPECT_EQ(ws::box(a, r), ws::region_type::error);
}

TEST_F(Gdi, OneBitPixelsFollowCairosA1Order)
{
    Canvas& set = MakeCanvas(40, -2, 1);
    EXPECT_TRUE(ws::set_pixel(set.dc, {7, 0}, ws::rgb(255, 255, 255)));
    // Column 33 lies past the first 32-bit word, so the bit order is checked in a second word too.
    // The colour is slightly off white and must still set the bit.
    EXPECT_TRUE(ws::set_pixel(set.dc, {33, 1}, ws::rgb(250, 250, 250)));
    Canvas& drawn = MakeCanvas(40, -2, 1);
    // Cairo draws straight into the canvas's own bytes, giving a reference pattern to compare with
    // set_pixel. The default source is opaque, and in A1 that means a set bit.
    cairo_surface_t* a1 =
        cairo_image_surface_create_for_data(drawn.bits, CAIRO_FORMAT_A1, 40, 2, drawn.stride);
    cairo_t* cr = cairo_create(a1);
    cairo_rectangle(cr, 7, 0, 1, 1);
    cairo_rectangle(cr, 33, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Released before the comparison, so that cairo has finished with the bytes.
    cairo_surface_destroy(a1);
    EXPECT_EQ(std::memcmp(set.bits, drawn.bits, size_t(set.stride) * 2), 0);
    EXPECT_EQ(ws::get_pixel(drawn.dc, {7, 0}), ws::rgb(255, 255, 255));
    EXPECT_EQ(ws::get_pixel(drawn.dc, {6, 0}), 0u);
    EXPECT_EQ(ws::get_pixel(drawn.dc, {40, 0}), ws::invalid_color);
    EXPECT_EQ(ws::get_pixel(drawn.dc, {-1, 0}), ws::invalid_color);
}

TEST_F(Gdi, SaveAndRestoreNest)
{
    ws::DcId dc = ws::memory_dc(nullptr);
    ws::GdiId font = ws::current(dc, ws::GdiKind::font);
    ws::GdiId other = ws::solid_brush(0x123456);
    // The result is the depth after saving, 1 and then 2. It can be passed to restore later.
    EXPECT_EQ(ws::save(dc), 1);
    ws::set_text_color(dc, 0x0000FF);
    ws::set_viewport_origin(dc, {3, 4});
    ws::intersect_clip(dc, {0, 0, 1, 1});
    EXPECT_EQ(ws::save(dc), 2);
    ws::set_text_color(dc, 0x00FF00);
    ws::select(dc, other);
    ws::set_back_mode(dc, ws::back_mode::transparent);
    // A negative number counts back from the newest save, so -1 undoes the last one. The colour,
    // brush and back mode set after it go, while the origin and clip set before it stay.
    EXPECT_TRUE(ws::restore(dc, -1));
    EXPECT_EQ(ws::text_color(dc), 0x0000FFu);
    EXPECT_EQ(ws::viewport_origin(dc).x, 3);
    EXPECT_EQ(ws::back_mode_of(dc), ws::back_mode::opaque);
    EXPECT_NE(ws::current(dc, ws::GdiKind::brush), other);
    ws::GdiId clip = ws::rect_region({});
    EXPECT_EQ(ws::clip_region(dc, clip), 1);
    // A positive number names a saved depth. Going back to 1 also uses it up, which is why both
    // further attempts fail.
    EXPECT_TRUE(ws::restore(dc, 1));
    EXPECT_EQ(ws::text_color(dc), 0u);
    EXPECT_EQ(ws::viewport_origin(dc).x, 0);
    // 0 means that the DC has no clip set, as opposed to the 1 seen above.
    EXPECT_EQ(ws::clip_region(dc, clip), 0);
    EXPECT_EQ(ws::current(dc, ws::GdiKind::font), font);
    EXPECT_FALSE(ws::restore(dc, 1));
    EXPECT_FALSE(ws::restore(dc, -1));
    ws::delete_object(clip);
    ws::delete_object(other);
    ws::delete_dc(dc);
}

TEST_F(Gdi, StockAndSelectedObjectsSurviveDeletion)
{
    ws::DcId dc = ws::memory_dc(nullptr);
    // A new memory DC starts with a stock bitmap one pixel wide that has no bits to reach.
    ws::GdiId stock_bitmap = ws::current(dc, ws::GdiKind::bitmap);
    ws::BitmapInfo info;
    ASSERT_TRUE(ws::bitmap_info(stock_bitmap, info));
    EXPECT_EQ(info.w, 1);
    EXPECT_EQ(info.bits, nullptr);
    EXPECT_FALSE(ws::delete_object(stock_bitmap));
    EXPECT_FALSE(ws::delete_object(ws::current(dc, ws::GdiKind::font)));
    EXPECT_FALSE(ws::delete_object(ws::current(dc, ws::GdiKind::brush)));
    EXPECT_FALSE(ws::delete_object(ws::sys_brush(ws::color_index::btn_face)));

    ws::GdiId dib = ws::create_dib(4, 4, 32, nullptr, nullptr);
    ws::GdiId font = ws::create_font(ws::message_font_spec());
    EXPECT_EQ(ws::select(dc, dib), stock_bitmap);
    ws::select(dc, font);
    ws::DcId second = ws::memory_dc(nullptr);
    // A bitmap can be selected into one DC at a time. The refusal leaves the first DC's selection
    // in place, as the deselection below confirms.
    EXPECT_EQ(ws::select(second, dib), nullptr); // selected elsewhere
    EXPECT_FALSE(ws::delete_object(dib));
    EXPECT_FALSE(ws::delete_object(font));
    // Selecting the stock objects back frees the bitmap and the font, so the same deletions that
    // failed above now succeed.
    EXPECT_EQ(ws::select(dc, stock_bitmap), dib);
    ws::select(dc, ws::stock_gui_font());
    EXPECT_TRUE(ws::delete_object(dib));
    EXPECT_TRUE(ws::delete_object(font));
    EXPECT_FALSE(ws::bitmap_info(dib, info));
    // A deleted id must be refused by later calls.
    EXPECT_EQ(ws::select(dc, dib), nullptr);
    EXPECT_TRUE(ws::delete_dc(dc));
    EXPECT_TRUE(ws::delete_dc(second));
    EXPECT_FALSE(ws::delete_dc(dc));
}

TEST_F(Gdi, BadBitmapSizesAndDepthsGiveNull)
{
    struct Case
    {
        int w, h, bpp;
    };
    // A negative height is a valid top-down bitmap, but a negative width is refused. 16385 on one
    // side is too large, and 8193 by 8193 fails although neither side alone reaches that, so the
    // size as a whole is limited too.
    for (const Case& c : {Case{0, 4, 32}, Case{4, 0, 32}, Case{-4, 4, 32}, Case{4, 4, 2}, Case{4, 4, 0},
                          Case{16385, 1, 8}, Case{1, -16385, 8}, Case{8193, 8193, 1}, Case{16384, 16384, 32}})
    {
        // Starts out non-null, so finding null afterwards proves that the failed call cleared it.
        void* bits = &bits;
        EXPECT_EQ(ws::create_dib(c.w, c.h, c.bpp, nullptr, &bits), nullptr)
            << c.w << "x" << c.h << "@" << c.bpp;
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(ws::create_device_bitmap(nullptr, 16385, 1), nullptr);
    EXPECT_EQ(ws::create_device_bitmap(nullptr, 0, 1), nullptr);
    ws::GdiId region = ws::rect_region({0, 0, 1, 1});
    ws::BitmapInfo info;
    // A region is a live handle of the wrong kind; the bitmap calls have to check the kind and not
    // just whether the id exists.
    EXPECT_FALSE(ws::bitmap_info(region, info));
    EXPECT_EQ(ws::bitmap_surface(region), nullptr);
    ws::delete_object(region);
}

TEST_F(Gdi, SurfacesOfBitmapsShareTheirPixels)
{
    ws::GdiId device = ws::create_device_bitmap(nullptr, 3, 2);
    cairo_surface_t* s = ws::bitmap_surface(device);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cairo_image_surface_get_format(s), CAIRO_FORMAT_RGB24);
    // Painting after this point relies on the surface holding its own share of the pixels.
    ws::delete_object(device); // the surface keeps the pixels alive
    cairo_t* cr = cairo_create(s);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);

    void* bits = nullptr;
    ws::GdiId dib = ws::create_dib(3, -2, 32, nullptr, &bits);
    s = ws::bitmap_surface(dib);
    EXPECT_EQ(cairo_image_surface_get_format(s), CAIRO_FORMAT_ARGB32);
    // The same address means there is no copy: what is drawn on the surface lands in the DIB's
    // bits directly.
    EXPECT_EQ(cairo_image_surface_get_data(s), bits);
    cairo_surface_destroy(s);
    ws::delete_object(dib);
}

TEST_F(Gdi, WindowDcClipIsWhatTheWindowMayTouch)
{
    ws::WindowId host = MakeAt(nullptr, {0, 0, 40, 30}, ws::styles::popup | ws::styles::visible);
    ws::WindowId child = MakeAt(host, {10, 10, 20, 20}, ws::styles::child | ws::styles::visible);
    session.pump();
    ws::DcId dc = ws::window_dc(child);
    ws::GdiId region = ws::rect_region({});
    EXPECT_EQ(ws::clip_region(dc, region), 1);
    ws::Rect r;
    EXPECT_EQ(ws::box(region, r), ws::region_type::simple);
    // The clip is in the child's own coordinates, so it runs from 0 to 10 although the child sits
    // at 10, 10 in its host.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 10);
    ws::release_dc(child, dc);
    ws::DcId screen = ws::window_dc(nullptr);
    EXPECT_NE(screen, nullptr);
    EXPECT_EQ(ws::dc_window(screen), nullptr);
    EXPECT_TRUE(ws::release_dc(nullptr, screen));
    ws::DcId memory = ws::memory_dc(nullptr);
    // A memory DC is not obtained from a window, so release_dc turns it down and delete_dc has to
    // free it.
    EXPECT_FALSE(ws::release_dc(nullptr, memory));
    EXPECT_TRUE(ws::delete_dc(memory));
    ws::delete_object(region);
}

struct Background : WsTest
{
    // Registers a class that pairs the recorder with a background brush, so its windows both log
    // their messages and have something to erase with.
    Background()
    {
        ws::ClassDesc desc;
        desc.name = "face";
        desc.proc = &Recorder::proc;
        desc.background = ws::sys_brush(ws::color_index::btn_face);
        ws::register_class(desc);
    }
};

TEST_F(Background, EraseFillsWithTheClassBrush)
{
    ws::WindowId w = MakeAt(nullptr, {0, 0, 20, 20}, ws::styles::popup | ws::styles::visible, "face");
    const ws::test::Image image = ws::test::capture(w);
    // The window paints nothing itself, so the colour comes from the class brush.
    EXPECT_EQ(image.argb(10, 10), 0xFFF0F0F0u);
    EXPECT_EQ(ws::sys_color(ws::color_index::info_bk), ws::rgb(255, 255, 225));
}

TEST_F(Background, PrintSendsEraseThenPrintClientUnlessHidden)
{
    ws::WindowId hidden = MakeAt(nullptr, {0, 0, 20, 20}, ws::styles::popup, "face");
    ws::DcId dc = ws::memory_dc(nullptr);
    recorder.entries.clear();
    // The window has no visible style. With these flags it gets the outer print message and
    // nothing further.
    EXPECT_TRUE(ws::print_window(hidden, dc, 15));
    EXPECT_EQ(Sequence(), (std::vector<std::pair<ws::WindowId, uint32_t>>{{hidden, ws::msg::print}}));
    recorder.entries.clear();
    // The same hidden window now gets the erase and client messages too, so it is the flags that
    // decide whether being hidden matters.
    ws::print_window(hidden, dc, ws::prf::erase_background | ws::prf::client);
    EXPECT_EQ(Sequence(), (std::vector<std::pair<ws::WindowId, uint32_t>>{{hidden, ws::msg::print},
                                                                          {hidden, ws::msg::erase_background},
                                                                          {hidden, ws::msg::print_client}}));
    ws::delete_dc(dc);
}

TEST(GdiMetrics, FixedValues)
{
    ws::test::Session session;
    EXPECT_EQ(ws::metric(ws::Metric::cx_virtual_screen), 1920);
    EXPECT_EQ(ws::metric(ws::Metric::cy_virtual_screen), 1080);
    EXPECT_EQ(ws::metric(ws::Metric::cx_icon), 32);
    EXPECT_EQ(ws::metric(ws::Metric::cx_double_click), 4);
    EXPECT_EQ(ws::os_version().major, 6);
    EXPECT_EQ(ws::os_version().minor, 1);
    EXPECT_NE(ws::system_icon(ws::icon_id::warning), nullptr);
    EXPECT_EQ(ws::system_icon(1), nullptr);
    // Starts as a real icon, so that null afterwards proves the call overwrote it even though it
    // extracted none.
    ws::IconId large = ws::system_icon(ws::icon_id::logo);
    EXPECT_EQ(ws::extract_icons("any.exe", 0, &large, nullptr, 1), 0);
    EXPECT_EQ(large, nullptr);
}

} // namespace
