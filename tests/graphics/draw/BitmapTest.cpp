/*
 * Exercises device-independent bitmaps from their creation by handle or by CDIBBitmap through
 * pixel access, sharing and clearing to drawing and conversion. Most checks write through one
 * route and read through another, for instance drawing with a surface and then reading raw bytes,
 * so that memory layout, row padding and channel order are tested along with the values. Raw
 * handles and cairo surfaces are released by hand, while the wrapper objects release theirs when
 * they go out of scope. Drawing surfaces are closed before the result is read.
 */
#include "TestImages.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CImage.h"
#include "graphics/draw/CairoBitmapSurface.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/draw/DeviceContextCairo.h"
#include "graphics/draw/IAdaptedDrawSurface.h"
#include "graphics/draw/PixelAccess.h"

#include "ws/gdi.h"

#include <memory>
#include <utility>
#include <vector>

using namespace Morvo::Graphics;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DSize;

namespace
{

using Bitmaps = GraphicsTest::GraphicsFixture;

TEST_F(Bitmaps, CreateDIBRefusesEmptyAndHugeSizesAndPadsRows)
{
    EXPECT_EQ(CreateDIB(C2DSize(0, 5), 32), nullptr);
    EXPECT_EQ(CreateDIB(C2DSize(5, -1), 32), nullptr);
    EXPECT_EQ(CreateDIB(C2DSize(16385, 1), 32), nullptr);
    // Here the limit is on the area: 2^28 pixels of 4 bytes would take 2^30 bytes.
    EXPECT_EQ(CreateDIB(C2DSize(16384, 16384), 32), nullptr); // 2^28 pixels
    ws::GdiId dib = CreateDIB(C2DSize(1, 1), 8);
    ASSERT_NE(dib, nullptr);
    ws::BitmapInfo info;
    ASSERT_TRUE(ws::bitmap_info(dib, info));
    // One 8-bit pixel needs a single byte, but a row is padded to a multiple of four, so code that
    // walks rows must step by the stride and not by the width.
    EXPECT_EQ(info.stride, 4);
    EXPECT_TRUE(info.top_down);
    EXPECT_EQ(GetBitmapSize(dib), C2DSize(1, 1));
    EXPECT_EQ(GetBitmapBitsPerPixel(dib), 8);
    ws::delete_object(dib);
}

TEST_F(Bitmaps, PixelAccessPerDepth)
{
    struct Case
    {
        int bits;
        CRGBColor written;
        // What comes back can differ from what was written, because the shallow depths lose
        // colour. At 16 bits each channel keeps five bits, so 255 becomes 255 >> 3 = 31 and is
        // returned as 31, not scaled back to 255. At 8 bits one grey level is kept, 50 for (100,
        // 40, 20), and it is returned in all three channels.
        CRGBColor read;
        // Colour bytes lie in the order blue, green, red, and 32-bit pixels get an alpha of 255.
        // White at 16 bits is 0x7FFF, five bits per channel with the top bit clear, stored low
        // byte first as FF 7F.
        std::vector<uint8_t> firstBytes; // memory of pixel (0, 0)
    } cases[] = {
        {32, {10, 20, 30}, {10, 20, 30}, {30, 20, 10, 255}},
        {24, {10, 20, 30}, {10, 20, 30}, {30, 20, 10}},
        {16, {255, 255, 255}, {31, 31, 31}, {0xFF, 0x7F}},
        {8, {100, 40, 20}, {50, 50, 50}, {50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        CDIBBitmap bitmap(C2DSize(3, 2), c.bits);
        std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
        ASSERT_NE(access, nullptr);
        access->SetPixelColor(C2DPoint(0, 0), c.written);
        EXPECT_EQ(access->GetPixelColor(C2DPoint(0, 0)), c.read);
        const auto* bytes = static_cast<const uint8_t*>(bitmap.GetPixels());
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + c.firstBytes.size()), c.firstBytes);
        // Outside the bitmap nothing is read or written.
        for (C2DPoint outside : {C2DPoint(3, 0), C2DPoint(-1, 0), C2DPoint(0, 2), C2DPoint(0, -1)})
        {
            // Each point lies just past one edge of the 3 x 2 bitmap. The write must be dropped
            // and the read must give a default colour.
            access->SetPixelColor(outside, CRGBColor{1, 2, 3});
            EXPECT_EQ(access->GetPixelColor(outside), CRGBColor{});
        }
    }
}

TEST_F(Bitmaps, SharingCountsAndKeepsTheBitmap)
{
    // Held by pointer so that the bitmap can be destroyed before the objects that share its
    // handle.
    auto bitmap = std::make_unique<CDIBBitmap>(C2DSize(2, 2), 32);
    std::unique_ptr<ISharedBitmap> share(bitmap->Share());
    EXPECT_EQ(bitmap->GetShareCount(), 2);
    EXPECT_EQ(share->GetShareCount(), 2);
    // An image counts as one more holder of the same handle; the pixels are not copied.
    std::unique_ptr<IImage> image(bitmap->CreateImage());
    EXPECT_EQ(share->GetShareCount(), 3);
    EXPECT_EQ(image->GetHandle(), bitmap->GetHandle());
    // Saved now because the bitmap is gone by the time the handle is looked up again.
    const ws::GdiId handle = bitmap->GetHandle();
    bitmap.reset();
    EXPECT_EQ(share->GetShareCount(), 2);
    ws::BitmapInfo info;
    EXPECT_TRUE(ws::bitmap_info(handle, info));
    // This leaves the image as the last holder, and it must still be able to answer for size and
    // depth.
    share.reset();
    EXPECT_EQ(image->GetSize(), C2DSize(2, 2));
    EXPECT_EQ(image->GetBitsPerPixel(), 32);
    image.reset();
    // The last holder deletes the handle, so looking it up fails from here on.
    EXPECT_FALSE(ws::bitmap_info(handle, info));
}

TEST_F(Bitmaps, ClearZeroesEveryDepth)
{
    for (int bits : {8, 16, 24, 32})
    {
        SCOPED_TRACE(bits);
        CDIBBitmap bitmap(C2DSize(5, 3), bits);
        // The count includes the padding: five 24-bit pixels take 15 bytes in a row of 16, so 48
        // bytes in all must become zero.
        const size_t bytes = GetDIBStride(5, bits) * 3;
        auto* pixels = static_cast<uint8_t*>(bitmap.GetPixels());
        // A non-zero fill first, since a bitmap that was zero already would pass without Clear
        // doing anything.
        std::fill(pixels, pixels + bytes, uint8_t(0xAB));
        bitmap.Clear();
        EXPECT_EQ(std::count(pixels, pixels + bytes, 0), ptrdiff_t(bytes));
    }
}

TEST_F(Bitmaps, DrawingIntoEightAndOneBitDIBs)
{
    CDIBBitmap grey(C2DSize(4, 2), 8);
    {
        // The surface lives only in this block, so that drawing has ended before the pixels are
        // read.
        std::unique_ptr<IDrawSurface> surface(grey.CreateDrawSurface(nullptr));
        ASSERT_NE(surface, nullptr);
        surface->GetSource()->SetRGB(1, 1, 1);
        surface->Paint();
    }
    std::unique_ptr<IRGBPixelAccess> greyAccess(grey.CreatePixelAccess());
    EXPECT_EQ(greyAccess->GetPixelColor(C2DPoint(3, 1)), (CRGBColor{255, 255, 255}));

    // Nine pixels need a second byte in the row, so the loop below also checks a pixel beyond the
    // first byte.
    CDIBBitmap mono(C2DSize(9, 1), 1);
    {
        std::unique_ptr<IDrawSurface> surface(mono.CreateDrawSurface(nullptr));
        ASSERT_NE(surface, nullptr);
        surface->GetSource()->SetRGB(1, 1, 1);
        // Pixel 7 sits at one end of the first byte. If drawing and reading disagreed on the order
        // of bits, it would show up at x = 0 instead.
        surface->GetPath()->Rectangle(7, 0, 1, 1);
        surface->FillPath();
    }
    std::unique_ptr<IRGBPixelAccess> monoAccess(mono.CreatePixelAccess());
    ASSERT_NE(monoAccess, nullptr);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(monoAccess->GetPixelColor(C2DPoint(x, 0)).r, x == 7 ? 255 : 0) << x;
}

TEST_F(Bitmaps, TwentyFourBitDIBDrawnThroughAClippedDCKeepsEverythingOutside)
{
    CDIBBitmap bitmap(C2DSize(6, 5), 24);
    auto* bytes = static_cast<uint8_t*>(bitmap.GetPixels());
    const size_t size = GetDIBStride(6, 24) * 5;
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7);
    const std::vector<uint8_t> before(bytes, bytes + size);

    ws::DcId dc = ws::memory_dc(nullptr);
    ws::GdiId previous = ws::select(dc, bitmap.GetHandle());
    // Right and bottom are exclusive: the clip covers x from 1 to 3 and y from 2 to 3, which is
    // what the test for inside below repeats.
    ws::intersect_clip(dc, ws::Rect{1, 2, 4, 4});
    {
        std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedSurface(dc));
        ASSERT_NE(surface, nullptr);
        surface->GetSource()->SetRGB(0, 0, 1);
        // Paint has no bounds of its own, so the DC's clip alone keeps it off the other pixels.
        surface->Paint();
    }
    // The bitmap is taken out of the DC before the DC is deleted, as GDI asks.
    ws::select(dc, previous);
    ws::delete_dc(dc);
    // Drawing reaches the bytes when they are asked for again.
    ASSERT_EQ(std::as_const(bitmap).GetPixels(), bytes);

    const size_t stride = GetDIBStride(6, 24);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // Six pixels of 3 bytes make 18, padded to a stride of 20. Pixel (1, 2) therefore
            // starts at 2 * 20 + 3 = 43.
            const size_t at = size_t(y) * stride + size_t(x) * 3;
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            const std::vector<uint8_t> pixel(bytes + at, bytes + at + 3);
            const std::vector<uint8_t> old(before.begin() + ptrdiff_t(at), before.begin() + ptrdiff_t(at) + 3);
            const std::vector<uint8_t> blue{255, 0, 0};
            EXPECT_EQ(pixel, inside ? blue : old) << x << ", " << y;
        }
}

TEST_F(Bitmaps, CairoSurfacesForBitmaps)
{
    EXPECT_EQ(CairoFormatForBitsPerPixel(1), CAIRO_FORMAT_A1);
    EXPECT_EQ(CairoFormatForBitsPerPixel(32), CAIRO_FORMAT_ARGB32);
    // Cairo's RGB24 uses four bytes per pixel, so no cairo format fits packed 24-bit rows and the
    // answer is -1, cairo's invalid format.
    EXPECT_EQ(CairoFormatForBitsPerPixel(24), -1);

    CDIBBitmap dib24(C2DSize(3, 3), 24);
    // Without a matching format the surface has to go through a memory DC that holds the bitmap.
    cairo_surface_t* through = CairoSurfaceForBitmap(dib24);
    ASSERT_NE(through, nullptr);
    EXPECT_NE(GetCairoSurfaceDC(through), nullptr); // the memory DC's surface
    cairo_surface_destroy(through);
    // From a bare handle there is no such detour, so 24 bits give no surface at all.
    EXPECT_EQ(CairoSurfaceForBitmapHandle(dib24.GetHandle()), nullptr);

    CDIBBitmap dib32(C2DSize(3, 3), 32);
    // At 32 bits cairo can work on the DIB's own memory, with no DC and no copy.
    cairo_surface_t* direct = CairoSurfaceForBitmap(dib32);
    EXPECT_EQ(cairo_image_surface_get_data(direct), dib32.GetPixels());
    EXPECT_EQ(GetCairoSurfaceDC(direct), nullptr);
    cairo_surface_destroy(direct);
    EXPECT_EQ(CairoSurfaceForBitmapHandle(nullptr), nullptr);
}

TEST_F(Bitmaps, ConvertTo32BitsMakesAnOpaqueCopyOfTwentyFourBits)
{
    ws::GdiId dib24 = CreateDIB(C2DSize(2, 1), 24);
    auto* bytes = static_cast<uint8_t*>(GetBitmapBits(dib24, ws::BitsAccess::write));
    // Pixel 0 is left as created and must come out as opaque black. Pixel 1 is (10, 20, 30), which
    // in hex is 0A, 14, 1E, the value expected below.
    bytes[3] = 30, bytes[4] = 20, bytes[5] = 10; // pixel 1: B, G, R
    ws::GdiId dib32 = ConvertTo32Bits(dib24);
    ASSERT_NE(dib32, dib24);
    EXPECT_EQ(GetBitmapBitsPerPixel(dib32), 32);
    const auto* pixels = static_cast<const uint32_t*>(GetBitmapBits(dib32, ws::BitsAccess::read));
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[1], 0xFF0A141Eu);
    ws::GdiId dib8 = CreateDIB(C2DSize(2, 1), 8);
    // Depths other than 24 may come back as the same handle. Here it does, so deleting dib8 once
    // is enough.
    EXPECT_EQ(ConvertTo32Bits(dib8), dib8);
    ws::delete_object(dib8);
    ws::delete_object(dib32);
}

} // namespace
