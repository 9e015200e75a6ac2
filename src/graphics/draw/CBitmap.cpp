/*
 * Implements bitmap objects as thin views on a counted CSharedHandle record, which holds the
 * native bitmap. Size, depth and pixels are asked of the handle at each call, so objects on one
 * record agree. Share and CreateImage pass the same record on, while SetHandle moves just this
 * object to a new one.
 */
#include "graphics/draw/CBitmap.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CImage.h"
#include "graphics/draw/CSharedHandle.h"
#include "graphics/draw/CairoBitmapSurface.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/draw/PixelAccess.h"

#include "ws/gdi.h"

#include <cstring>

namespace Morvo::Graphics
{

CBitmap::CBitmap(ws::GdiId handle) : m_record(CSharedHandle::Create(handle)) {}

CBitmap::CBitmap(CSharedHandle* record) : m_record(record)
{
    // This count is given back by the destructor or by SetHandle.
    m_record->Share();
}

CBitmap::~CBitmap()
{
    m_record->Release();
}

void CBitmap::SetHandle(ws::GdiId handle)
{
    // The old record is released first, so the new handle must not be one that this record owns.
    m_record->Release();
    m_record = CSharedHandle::Create(handle);
}

ws::GdiId CBitmap::GetHandle() const
{
    return m_record->GetHandle();
}

Core::C2DSize CBitmap::GetSize() const
{
    return GetBitmapSize(GetHandle());
}

int CBitmap::GetBitsPerPixel() const
{
    return GetBitmapBitsPerPixel(GetHandle());
}

const void* CBitmap::GetPixels() const
{
    return GetBitmapBits(GetHandle(), ws::BitsAccess::read);
}

void* CBitmap::GetPixels()
{
    return GetBitmapBits(GetHandle(), ws::BitsAccess::write);
}

IDrawSurface* CBitmap::CreateDrawSurface(const Runtime::IDynamicObject* reference) const
{
    // Goes through the virtual overload, so a derived class that overrides only the non-const one
    // is still respected.
    return const_cast<CBitmap*>(this)->CreateDrawSurface(reference);
}

IDrawSurface* CBitmap::CreateDrawSurface(const Runtime::IDynamicObject*)
{
    cairo_surface_t* surface = CairoSurfaceForBitmapWithDC(*this);
    if (!surface)
        return nullptr;
    IDrawSurface* result = NewCairoDrawSurface(surface);
    // Gives up this function's own reference; the draw surface has to hold another.
    cairo_surface_destroy(surface);
    return result;
}

void CBitmap::Clear()
{
    void* pixels = GetPixels();
    const int bits = GetBitsPerPixel();
    // Bitmaps of 1 and 4 bits are left as they are.
    if (!pixels || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return;
    const Core::C2DSize size = GetSize();
    std::memset(pixels, 0, GetDIBStride(size.width, bits) * size_t(size.height));
}

IImage* CBitmap::CreateImage()
{
    return new CSharedImage(m_record);
}

IRGBPixelAccess* CBitmap::CreatePixelAccess() const
{
    return NewPixelAccess(GetHandle());
}

IRGBPixelAccess* CBitmap::CreatePixelAccess()
{
    return NewPixelAccess(GetHandle());
}

ISharedBitmap* CSharedBitmap::Share() const
{
    return new CSharedBitmap(GetRecord());
}

ISharedBitmap* CSharedBitmap::Share()
{
    return new CSharedBitmap(GetRecord());
}

int CSharedBitmap::GetShareCount() const
{
    return GetRecord()->GetShareCount();
}

CDIBBitmap::CDIBBitmap(const Core::C2DSize& size, int bitsPerPixel) : m_bitsPerPixel(bitsPerPixel)
{
    // Replaces the record with a null handle that the base constructor made.
    SetHandle(CreateDIB(size, bitsPerPixel));
}

int CDIBBitmap::GetBitsPerPixel() const
{
    // The last known depth is kept for the time without a bitmap, so SetSize can go to an empty
    // size and later create the same depth again.
    if (GetHandle())
        m_bitsPerPixel = CBitmap::GetBitsPerPixel();
    return m_bitsPerPixel;
}

void CDIBBitmap::SetSize(const Core::C2DSize& size)
{
    // The old pixels are not carried over. A size that CreateDIB refuses also leaves a null
    // handle.
    SetHandle(size.width > 0 && size.height > 0 ? CreateDIB(size, m_bitsPerPixel) : nullptr);
}

} // namespace Morvo::Graphics
