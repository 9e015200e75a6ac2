/*
 * Checks surfaces made from a window system DC: what is drawn on them must end up in the bitmap or
 * window behind that DC, moved by its viewport origin and cut by its clip. The order is the same
 * each time: create the surface from the DC, draw, release the DC, destroy the surface, and only
 * then read pixels back. The fixture owns a memory DC with a bitmap selected into it; tests that
 * need neither don't call Make, and the destructor copes with the null handles.
 */
#include "TestImages.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/draw/DeviceContextCairo.h"
#include "graphics/draw/DrawFunctions.h"
#include "graphics/draw/IAdaptedDrawSurface.h"

#include "ws/gdi.h"
#include "ws/paint.h"

#include <memory>

using namespace Morvo::Graphics;
using GraphicsTest::Expected;
using GraphicsTest::Matches;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

constexpr uint32_t kRed = 0xFFFF0000u;

// A memory DC holding a new DIB of that depth.
struct DIBContext : GraphicsTest::GraphicsFixture
{
    ws::DcId dc = nullptr;
    ws::GdiId bitmap = nullptr;
    // What the DC held before Make, kept so that the destructor can put it back.
    ws::GdiId previous = nullptr;

    void Make(int w, int h, int bpp)
    {
        bitmap = CreateDIB(C2DSize(w, h), bpp);
        dc = ws::memory_dc(nullptr);
        previous = ws::select(dc, bitmap);
    }
    // The bitmap is taken out of the DC first, so it is no longer selected when the DC and then
    // the bitmap are deleted.
    ~DIBContext() override
    {
        if (dc)
        {
            ws::select(dc, previous);
            ws::delete_dc(dc);
        }
        if (bitmap)
            ws::delete_object(bitmap);
    }
    static void FillRed(IDrawSurface& surface, const C2DRectangle& area)
    {
        SetSourceColor(&surface, CRGBColor{255, 0, 0}, 1);
        FillRectangle(&surface, area);
    }
};

TEST_F(DIBContext, DirectSurfaceTakesTheViewportOriginAndTheClip)
{
    Make(40, 40, 32);
    ws::set_viewport_origin(dc, ws::Point{10, 20});
    // A ws::Rect gives left, top, right and bottom, whereas a C2DRectangle gives position and
    // size. This clip is in device coordinates and is not moved by the viewport origin.
    const ws::GdiId clip = ws::rect_region(ws::Rect{12, 22, 30, 30});
    ws::select_clip(dc, clip, ws::Combine::copy);
    ws::delete_object(clip);
    void* bits = GetBitmapBits(bitmap, ws::BitsAccess::write);

    std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedSurface(dc));
    ASSERT_NE(surface, nullptr);
    // At 32 bits cairo writes straight into the DIB's own memory, with no copy in between.
    EXPECT_EQ(cairo_image_surface_get_data(cairo_get_target(CairoContextOf(surface.get()))), bits);
    EXPECT_EQ(DeviceContextOf(surface.get()), static_cast<void*>(dc));
    // With the origin at (10, 20) the square covers x 10 to 14 and y 20 to 24. The clip starts at
    // (12, 22), which leaves the 3 x 3 pixels expected below.
    FillRed(*surface, C2DRectangle(0, 0, 5, 5));
    // While the surface holds the DC, the DC's own origin reads 0, yet the drawing still lands at
    // the offset. The surface carries it, so it isn't applied twice.
    EXPECT_EQ(ws::viewport_origin(dc).x, 0);
    EXPECT_EQ(ws::viewport_origin(dc).y, 0);
    // The DC is handed back once; a second call finds nothing to release.
    EXPECT_EQ(surface->ReleaseDeviceContext(), dc);
    EXPECT_EQ(surface->ReleaseDeviceContext(), nullptr);
    surface.reset();

    ws::test::Image drawn;
    drawn.w = drawn.h = 40;
    // The memory belongs to the bitmap, so it can still be read after the surface is gone. 1600 is
    // 40 * 40 pixels.
    drawn.pixels.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + 1600);
    EXPECT_TRUE(Matches(
        drawn,
        Expected(40, 40, [](int x, int y) { return x >= 12 && x < 15 && y >= 22 && y < 25 ? kRed : 0u; }),
        "adapted_dib_origin_clip"));
}

TEST_F(DIBContext, OtherDepthsGoThroughTheWindowSystemAndReachTheBitmap)
{
    Make(8, 6, 24);
    ws::set_viewport_origin(dc, ws::Point{2, 1});
    std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedSurface(dc));
    ASSERT_NE(surface, nullptr);
    // The window system's copy of the DIB, not its memory.
    cairo_surface_t* target = cairo_get_target(CairoContextOf(surface.get()));
    EXPECT_NE(cairo_image_surface_get_data(target), GetBitmapBits(bitmap, ws::BitsAccess::read));
    FillRed(*surface, C2DRectangle(0, 0, 3, 2));
    // The drawing is in another buffer than the DIB, so the pixels are read only after the DC is
    // released and the surface destroyed.
    surface->ReleaseDeviceContext();
    surface.reset();

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(ws::get_pixel(dc, ws::Point{x, y}), inside ? ws::rgb(255, 0, 0) : 0u) << x << "," << y;
        }
}

TEST_F(DIBContext, NullDCGivesNoSurface)
{
    EXPECT_EQ(CreateAdaptedSurface(nullptr), nullptr);
    EXPECT_EQ(CreateCairoContextForDC(nullptr), nullptr);
}

TEST_F(DIBContext, PaintDCDrawsOnlyInsideTheUpdateRegion)
{
    ws::WindowId window = ws::test::make_host_window(ws::Rect{0, 0, 40, 30});
    session.pump();
    const ws::test::Image before = ws::test::capture(window);
    // The expected image indexes the old pixels with a row length of 40, so any other width must
    // stop the test here.
    ASSERT_EQ(before.w, 40);
    const ws::Rect area{5, 6, 17, 12};
    ws::invalidate(window, &area, false);

    const ws::PaintInfo paint = ws::begin_paint(window);
    ASSERT_NE(paint.dc, nullptr);
    std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedSurface(paint.dc));
    ASSERT_NE(surface, nullptr);
    // Asks for the whole window on purpose. Only the update region, x 5 to 16 and y 6 to 11, may
    // change; all else must match the earlier capture.
    FillRed(*surface, C2DRectangle(0, 0, 40, 30));
    // The paint DC is given back and the surface destroyed before end_paint, which finishes the
    // use of that DC.
    EXPECT_EQ(surface->ReleaseDeviceContext(), paint.dc);
    surface.reset();
    ws::end_paint(window, paint);

    EXPECT_TRUE(Matches(ws::test::capture(window),
                        Expected(40, 30,
                                 [&](int x, int y)
                                 {
                                     const bool inside = x >= 5 && x < 17 && y >= 6 && y < 12;
                                     return inside ? kRed : before.pixels[size_t(y) * 40 + size_t(x)];
                                 }),
                        "adapted_paint_dc"));
}

} // namespace
