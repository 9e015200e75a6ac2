/*
 * Tests the bitmaps that stand for existing cairo surfaces, and the adapters that borrow a bitmap
 * handle. A surface that leads back to a DIB gives a bitmap with that DIB's handle and pixels,
 * while other image surfaces are wrapped directly and report a depth taken from their format.
 * Ownership is the recurring point: a borrowed handle must outlive its adapter, and a wrapped
 * surface must outlive the caller's reference.
 */
#include "TestImages.h"

#include "graphics/draw/CBitmapAdapter.h"
#include "graphics/draw/CCairoBitmap.h"
#include "graphics/draw/COffscreen.h"
#include "graphics/draw/CairoBitmapSurface.h"
#include "graphics/draw/CairoDrawSurface.h"

#include "ws/gdi.h"
#include "ws/paint.h"

#include <memory>

using namespace Morvo::Graphics;
using Morvo::Core::C2DSize;

namespace
{

using CairoBitmaps = GraphicsTest::GraphicsFixture;

TEST_F(CairoBitmaps, SurfaceOfADCWithADIBGivesAnAdapterThatLeavesTheDIB)
{
    CDIBBitmap dib(C2DSize(4, 3), 32);
    ws::DcId dc = ws::memory_dc(nullptr);
    ws::GdiId previous = ws::select(dc, dib.GetHandle());
    // The surface comes with a reference that the test gives up below, before the bitmap is
    // deselected and the DC deleted.
    const ws::DcSurface target = ws::dc_surface(dc);
    ASSERT_NE(target.target, nullptr);
    EXPECT_EQ(GetCairoSurfaceDC(target.target), dc);
    EXPECT_EQ(GetCairoSurfaceUserDC(target.target), nullptr);
    {
        // The adapter is destroyed at the end of this block, and the lookup after it shows that
        // the DIB still exists.
        std::unique_ptr<IBitmap> bitmap(BitmapForCairoSurface(target.target));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->GetPixels(), dib.GetPixels());
        EXPECT_EQ(bitmap->GetHandle(), dib.GetHandle());
    }
    ws::BitmapInfo info;
    EXPECT_TRUE(ws::bitmap_info(dib.GetHandle(), info));
    cairo_surface_destroy(target.target);
    ws::select(dc, previous);
    ws::delete_dc(dc);
}

TEST_F(CairoBitmaps, TargetOfADeviceBufferIsTheSurfaceItself)
{
    CDDBOffscreen buffer(C2DSize(5, 2), nullptr);
    std::unique_ptr<IDrawSurface> surface(buffer.CreateDrawSurface(nullptr));
    ASSERT_NE(surface, nullptr);
    // Held as a plain pointer because the draw surface keeps this bitmap; deleting it here would
    // free it twice.
    IBitmap* target = TargetBitmapOf(surface.get());
    ASSERT_NE(target, nullptr);
    // There is no DIB behind the buffer, so there is no handle, and without a handle no image can
    // be made that shares it.
    EXPECT_EQ(target->GetHandle(), nullptr);
    EXPECT_EQ(target->GetSize(), C2DSize(5, 2));
    EXPECT_EQ(target->GetBitsPerPixel(), 24);
    EXPECT_EQ(target->CreateImage(), nullptr);
    surface->GetSource()->SetRGB(0, 1, 0);
    surface->Paint();
    // Pending drawing must reach the surface before its pixels are read.
    surface->Flush();
    std::unique_ptr<IRGBPixelAccess> access(target->CreatePixelAccess());
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->GetPixelColor({4, 1}), (CRGBColor{0, 255, 0}));
}

TEST_F(CairoBitmaps, DepthFollowsTheImageFormat)
{
    struct Case
    {
        cairo_format_t format;
        // This is the colour depth and not the storage size: RGB24 and RGB30 both report 24
        // although cairo stores their pixels in 32 bits.
        int bits;
    } cases[] = {{CAIRO_FORMAT_ARGB32, 32}, {CAIRO_FORMAT_RGB24, 24}, {CAIRO_FORMAT_RGB30, 24},
                 {CAIRO_FORMAT_A8, 8},      {CAIRO_FORMAT_A1, 1},     {CAIRO_FORMAT_RGB16_565, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        cairo_surface_t* image = cairo_image_surface_create(c.format, 3, 2);
        CCairoBitmap bitmap(image);
        cairo_surface_destroy(image); // the bitmap keeps its own reference
        EXPECT_EQ(bitmap.GetBitsPerPixel(), c.bits);
        EXPECT_EQ(bitmap.GetSize(), C2DSize(3, 2));
        EXPECT_NE(bitmap.GetPixels(), nullptr);
    }
    // A recording surface keeps drawing operations instead of pixels, so there is nothing for a
    // bitmap to give access to.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    EXPECT_EQ(BitmapForCairoSurface(recording), nullptr);
    cairo_surface_destroy(recording);
    EXPECT_EQ(BitmapForCairoSurface(nullptr), nullptr);
    EXPECT_EQ(BitmapForCairoContext(nullptr), nullptr);
    EXPECT_EQ(GetCairoContextDC(nullptr), nullptr);
}

TEST_F(CairoBitmaps, AdapterNeverDeletesItsBitmap)
{
    CDIBBitmap owner(C2DSize(2, 2), 32);
    {
        CBitmapAdapter adapter(owner.GetHandle());
        EXPECT_EQ(adapter.GetSize(), C2DSize(2, 2));
    }
    ws::BitmapInfo info;
    EXPECT_TRUE(ws::bitmap_info(owner.GetHandle(), info));
    CBitmapAdapter detached(owner.GetHandle());
    // Detaching hands the handle back and leaves the adapter empty. The owner is still the one to
    // delete it.
    EXPECT_EQ(detached.DetachHandle(), owner.GetHandle());
    EXPECT_EQ(detached.GetHandle(), nullptr);
}

} // namespace
