/*
 * A red widget is drawn into a blue bitmap in memory, and single pixels show what the widget
 * drawer did. Translucent widgets go through a buffer that is blended onto the target, while
 * opaque ones are drawn directly. Hidden or empty widgets leave the blue untouched, and a widget
 * too wide for a buffer is drawn opaque.
 */
#include "WidgetTestSupport.h"

#include "graphics/draw/CBitmap.h"

#include <memory>

using namespace Morvo::GUI;
using GUITest::TestWidget;
using Morvo::Core::C2DSize;

namespace
{

constexpr uint32_t kRed = ws::rgb(255, 0, 0);

// A widget painting red, drawn into a 32-bit bitmap filled with blue.
struct WidgetDrawer : GUITest::WidgetFixture
{
    Morvo::Graphics::CDIBBitmap target{C2DSize(30, 20), 32};
    ws::DcId dc = ws::memory_dc(nullptr);
    // Members are set up in the order of declaration, so both the bitmap and the device context
    // exist by now.
    ws::GdiId previous = ws::select(dc, target.GetHandle());
    TestWidget widget;

    WidgetDrawer() { std::fill_n(static_cast<uint32_t*>(target.GetPixels()), 30 * 20, 0xFF0000FFu); }
    ~WidgetDrawer() override
    {
        // The old bitmap goes back in first, so that the target is no longer selected when the
        // context and later the bitmap are destroyed.
        ws::select(dc, previous);
        ws::delete_dc(dc);
    }
    void Make(int w, int h) { widget.Attach(MakeChild(host, ws::Rect{0, 0, w, h}, kRed)); }
    uint32_t Pixel(int x, int y) const
    {
        // Each row is 30 pixels of 32 bits, without padding.
        return static_cast<const uint32_t*>(target.GetPixels())[y * 30 + x];
    }
};

TEST_F(WidgetDrawer, TranslucentWidgetsBlendThroughABuffer)
{
    Make(10, 5);
    widget.SetOpacity(0.5);
    widget.GetWidgetDrawer().Draw(dc);
    EXPECT_TRUE(widget.GetWidgetDrawer().HasBuffer());
    // Red becomes 255 * 128 / 255 = 128 (0x80) and blue keeps 255 * 127 / 255 = 127 (0x7F).
    EXPECT_EQ(Pixel(2, 2), 0xFF80007Fu); // red at alpha 128 over blue
    EXPECT_EQ(Pixel(12, 2), 0xFF0000FFu);

    widget.SetOpacity(1.0);
    // The buffer is released as soon as the widget turns opaque, before the next draw.
    EXPECT_FALSE(widget.GetWidgetDrawer().HasBuffer());
    widget.GetWidgetDrawer().Draw(dc);
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
}

TEST_F(WidgetDrawer, HiddenAndEmptyWidgetsDrawNothing)
{
    Make(10, 5);
    ws::show(widget.GetHandle(), ws::sw::hide);
    widget.GetWidgetDrawer().Draw(dc);
    EXPECT_EQ(Pixel(2, 2), 0xFF0000FFu);

    TestWidget empty;
    empty.Attach(MakeChild(host, ws::Rect{0, 0, 0, 5}, kRed));
    // Translucency asks for a buffer, which a width of zero cannot provide.
    empty.SetOpacity(0.5);
    empty.GetWidgetDrawer().Draw(dc);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
}

TEST_F(WidgetDrawer, WidgetsTooWideForABufferDrawOpaque)
{
    Make(20000, 5);
    widget.SetOpacity(0.5);
    widget.GetWidgetDrawer().Draw(dc);
    EXPECT_FALSE(widget.GetWidgetDrawer().HasBuffer());
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
}

TEST_F(WidgetDrawer, HitTestAsksTheWindow)
{
    Make(10, 5);
    EXPECT_TRUE(widget.GetWidgetDrawer().HitTest(Morvo::Core::C2DPoint(2, 2)));
    // A widget without a window is never hit.
    TestWidget none;
    EXPECT_FALSE(none.GetWidgetDrawer().HitTest(Morvo::Core::C2DPoint(2, 2)));
}

} // namespace
