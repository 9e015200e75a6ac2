/*
 * Checks that controls remember the font handle sent to them and that a static really draws with
 * it. The fixture makes one large font for all tests and deletes it at the end. The drawing test
 * compares pixels: InkBottom paints the same label with or without the font and returns the lowest
 * row that holds ink.
 */
#include "Recorder.h"

#include "ws/gdi.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/text.h"

#include <string>

namespace
{

struct ControlFonts : WsTest
{
    ws::WindowId host = ws::test::make_host_window({0, 0, 300, 200});
    ws::GdiId big = nullptr;

    ControlFonts()
    {
        ws::FontSpec request = ws::message_font_spec();
        // Only the height differs from the message font, so a lower ink edge comes from the size
        // alone.
        request.height = -30;
        big = ws::create_font(request);
    }
    ~ControlFonts() override { ws::delete_object(big); }

    // The lowest row of a static's text ink, painted with or without the font.
    int InkBottom(bool with_font)
    {
        ws::WindowId label = MakeAt(host, {10, 10, 210, 60}, ws::styles::child | ws::styles::visible, "Static");
        // The g reaches below the baseline, so the lowest ink row grows with the font.
        ws::set_text(label, "Mg");
        if (with_font)
            ws::send(label, ws::msg::set_font, reinterpret_cast<uintptr_t>(big), 1);
        // Lets the label paint before its picture is taken.
        session.pump();
        const ws::test::Image image = ws::test::capture(label);
        // Takes the bottom right corner as background, which holds as long as the text does not
        // reach it.
        const uint32_t background = image.argb(image.w - 1, image.h - 1);
        // Rows are scanned downwards, so the last match is the lowest. The value stays -1 if
        // nothing was drawn.
        int bottom = -1;
        for (int y = 0; y < image.h; ++y)
            for (int x = 0; x < image.w; ++x)
                if (image.argb(x, y) != background)
                    bottom = y;
        ws::destroy_window(label);
        return bottom;
    }
};

TEST_F(ControlFonts, EveryControlKeepsTheFontItWasGiven)
{
    for (const char* cls : {"Static", "Button", "Edit", "ComboBox", "SysTabControl32", "tooltips_class32"})
    {
        // Tooltips are created as popups, the other classes as children of the host.
        const bool popup = std::string(cls) == "tooltips_class32";
        ws::WindowId c = MakeAt(host, {0, 0, 50, 20}, popup ? ws::styles::popup : ws::styles::child, cls);
        ASSERT_TRUE(c) << cls;
        // A new control reports 0, meaning that no font has been set.
        EXPECT_EQ(ws::send(c, ws::msg::get_font, 0, 0).value, 0) << cls;
        ws::send(c, ws::msg::set_font, reinterpret_cast<uintptr_t>(big), 0);
        EXPECT_EQ(ws::send(c, ws::msg::get_font, 0, 0).value, reinterpret_cast<intptr_t>(big)) << cls;
    }
}

TEST_F(ControlFonts, AStaticDrawsWithItsFont)
{
    const int plain = InkBottom(false);
    const int large = InkBottom(true);
    // Rules out a blank label first, since its -1 would let the comparison below pass for the
    // wrong reason.
    ASSERT_GT(plain, 0);
    EXPECT_GT(large, plain + 8);
}

} // namespace
