/*
 * Tests the off-screen buffer, blitting and alpha blending between bitmaps, simple regions, and
 * the helpers that save, restore, release and query DCs. Drawing tests send their output to a
 * Canvas, an opaque black 32-bit bitmap selected into a memory DC, and then compare that bitmap
 * with a computed image. Because the canvas starts black and not transparent, pixels that must
 * stay untouched are expected as 0xFF000000. The region and DC tests check returned values and
 * handles.
 */
#include "TestImages.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/COffscreen.h"
#include "graphics/draw/CSimple2DRegion.h"
#include "graphics/draw/DeviceContext.h"
#include "graphics/draw/IDrawSurface.h"

#include "ws/gdi.h"
#include "ws/paint.h"

#include <memory>

using namespace Morvo::Graphics;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using GraphicsTest::Expected;
using GraphicsTest::ImageOf;
using GraphicsTest::Matches;

namespace
{

struct Offscreen : GraphicsTest::GraphicsFixture
{
    // A 32-bit DIB selected into a memory DC, opaque black.
    struct Canvas
    {
        // Destroyed after the destructor's body has run, and so only once it is out of the DC and
        // the DC is deleted.
        CDIBBitmap bitmap;
        ws::DcId dc;
        ws::GdiId previous;

        Canvas(int w, int h) : bitmap(C2DSize(w, h), 32), dc(ws::memory_dc(nullptr))
        {
            auto* pixels = static_cast<uint32_t*>(bitmap.GetPixels());
            std::fill(pixels, pixels + w * h, 0xFF000000u);
            previous = ws::select(dc, bitmap.GetHandle());
        }
        ~Canvas()
        {
            ws::select(dc, previous);
            ws::delete_dc(dc);
        }
    };
};

TEST_F(Offscreen, EmptySizeHasNoBitmapAndNoSurface)
{
    CDDBOffscreen buffer(C2DSize(0, 10), nullptr);
    EXPECT_EQ(buffer.GetHandle(), nullptr);
    // One empty side makes the whole size 0 x 0; the height of 10 is not kept.
    EXPECT_EQ(buffer.GetSize(), C2DSize(0, 0));
    EXPECT_EQ(buffer.CreateDrawSurface(nullptr), nullptr);
    buffer.Resize(C2DSize(4, 3), nullptr);
    EXPECT_EQ(buffer.GetSize(), C2DSize(4, 3));
    // Shrinking to an empty size also gives up the bitmap made by the previous Resize.
    buffer.Resize(C2DSize(4, 0), nullptr);
    EXPECT_EQ(buffer.GetHandle(), nullptr);
}

TEST_F(Offscreen, DeviceBufferIsDrawnAndBlittedAtAnOffset)
{
    CDDBOffscreen buffer(C2DSize(3, 2), nullptr);
    {
        // The inner block ends the surface before the buffer is blitted, so its drawing is
        // finished by then.
        std::unique_ptr<IDrawSurface> surface(buffer.CreateDrawSurface(nullptr));
        ASSERT_NE(surface, nullptr);
        surface->GetSource()->SetRGB(1, 0, 0);
        surface->Paint();
        surface->GetSource()->SetRGB(0, 0, 1);
        surface->GetPath()->Rectangle(2, 1, 1, 1);
        surface->FillPath();
    }
    Canvas canvas(6, 4);
    // Takes the 2 x 2 pixels from (1, 0) on. The blue pixel at (2, 1) moves by (1, 1) to (3, 2),
    // which proves that both the source and the target offset are used.
    BlitBitmap(canvas.dc, buffer.GetHandle(), C2DPoint(1, 0), C2DPoint(2, 1), C2DSize(2, 2));
    auto expected = Expected(6, 4,
                             [](int x, int y)
                             {
                                 if (x < 2 || x >= 4 || y < 1 || y >= 3)
                                     return 0xFF000000u;
                                 return x == 3 && y == 2 ? 0xFF0000FFu : 0xFFFF0000u;
                             });
    EXPECT_TRUE(Matches(ImageOf(canvas.bitmap), expected, "offscreen_blit"));
}

TEST_F(Offscreen, AlphaBlendOfTwentyFourBitsUsesTheConstantAlphaOnly)
{
    ws::GdiId white = CreateDIB(C2DSize(2, 2), 24);
    auto* bytes = static_cast<uint8_t*>(GetBitmapBits(white, ws::BitsAccess::write));
    // Two 24-bit pixels take 6 bytes, rounded up to a stride of 8, so 16 bytes are filled, padding
    // included.
    std::fill(bytes, bytes + GetDIBStride(2, 24) * 2, uint8_t(255));
    Canvas canvas(2, 2);
    // White at 128 / 255 over black gives 128, or 0x80, in each colour. The source has no alpha of
    // its own, so the constant decides alone.
    AlphaBlendBitmap(canvas.dc, white, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(2, 2), 128);
    // A null DC must be accepted, and the canvas must keep the result of the first blend.
    AlphaBlendBitmap(nullptr, white, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(2, 2), 128);
    EXPECT_TRUE(Matches(ImageOf(canvas.bitmap), Expected(2, 2, [](int, int) { return 0xFF808080u; }),
                        "alpha_blend_24", 1));
    ws::delete_object(white);
}

TEST_F(Offscreen, RegionOperations)
{
    EXPECT_TRUE(CSimple2DRegion(C2DRectangle(5, 5, 0, 10)).IsEmpty());

    CSimple2DRegion region(C2DRectangle(0, 0, 10, 10));
    // Rectangles that don't meet give a box of all zeros, not one with a negative size.
    EXPECT_EQ(region.GetIntersectionBox(C2DRectangle(20, 20, 5, 5)), C2DRectangle(0, 0, 0, 0));
    // The span -5 to 5 is cut to 0 to 5 vertically, and 5 to 15 to 5 to 10 horizontally. Asking
    // for the box leaves the region as it was, as the next check shows.
    EXPECT_EQ(region.GetIntersectionBox(C2DRectangle(5, -5, 10, 10)), C2DRectangle(5, 0, 5, 5));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(0, 0, 10, 10));

    std::unique_ptr<ISimple2DRegion> copy(region.Clone());
    // Moving the copy must not move the original, so the two can't share one region handle.
    copy->Offset(C2DPoint(3, -2));
    EXPECT_EQ(copy->GetBoundingBox(), C2DRectangle(3, -2, 10, 10));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(0, 0, 10, 10));

    // This one does change the region: 0 to 10 and 8 to 13 share 8 to 10. The next intersection,
    // at the origin, then has nothing left.
    region.IntersectRect(C2DRectangle(8, 8, 5, 5));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(8, 8, 2, 2));
    EXPECT_FALSE(IsRegionEmpty(region.GetHandle()));
    region.IntersectRect(C2DRectangle(0, 0, 1, 1));
    EXPECT_TRUE(region.IsEmpty());
}

TEST_F(Offscreen, ReleaseOrDeleteDCFitsTheKindOfDC)
{
    ws::DcId memory = ws::memory_dc(nullptr);
    ReleaseOrDeleteDC(memory);
    EXPECT_EQ(ws::save(memory), 0); // gone

    ws::WindowId window = ws::test::make_host_window(ws::Rect{0, 0, 50, 40});
    ws::DcId windowDC = ws::window_dc(window);
    ASSERT_EQ(ws::dc_window(windowDC), window);
    // A DC that belongs to a window takes the other path; afterwards it is no longer tied to the
    // window.
    ReleaseOrDeleteDC(windowDC);
    EXPECT_EQ(ws::dc_window(windowDC), nullptr);
    ReleaseOrDeleteDC(nullptr);
}

TEST_F(Offscreen, DCOperationsAndSelectedBitmaps)
{
    Canvas canvas(4, 4);
    // Each query answers only for its own kind of bitmap and gives null for the other. The device
    // bitmap below shows the reverse.
    EXPECT_EQ(GetDIBSectionOfDC(canvas.dc), canvas.bitmap.GetHandle());
    EXPECT_EQ(GetDeviceBitmapOfDC(canvas.dc), nullptr);

    SaveDeviceContext(canvas.dc);
    OffsetViewport(canvas.dc, 1, 1);
    // The clip is given relative to the moved viewport, so (0, 0, 1, 1) is device pixel (1, 1),
    // the only one the large fill can reach.
    IntersectClipRectangle(canvas.dc, C2DRectangle(0, 0, 1, 1));
    ws::GdiId brush = ws::solid_brush(ws::rgb(255, 255, 255));
    ws::fill_rect(canvas.dc, ws::Rect{0, 0, 4, 4}, brush);
    // Undoes the viewport offset and the clip together, so the origin read below is 0 again.
    RestoreDeviceContext(canvas.dc);
    ws::delete_object(brush);
    EXPECT_TRUE(Matches(ImageOf(canvas.bitmap),
                        Expected(4, 4, [](int x, int y) { return x == 1 && y == 1 ? 0xFFFFFFFFu : 0xFF000000u; }),
                        "dc_viewport_clip"));
    EXPECT_EQ(ws::viewport_origin(canvas.dc).x, 0);

    ws::DcId device = ws::memory_dc(nullptr);
    ws::GdiId ddb = ws::create_device_bitmap(device, 2, 2);
    ws::GdiId previous = ws::select(device, ddb);
    EXPECT_EQ(GetDeviceBitmapOfDC(device), ddb);
    EXPECT_EQ(GetDIBSectionOfDC(device), nullptr);
    // The device bitmap leaves the DC before either of them is deleted.
    ws::select(device, previous);
    ws::delete_dc(device);
    DeleteGDIObject(ddb);
    DeleteGDIObject(nullptr);
}

} // namespace
