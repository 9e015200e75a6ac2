/*
 * Keeps a bitmap in a reference-counted record and hands out cairo draw surfaces for it. Copies
 * share the record, while SetHandle moves only the object it is called on to a new one, so other
 * sharers keep the old bitmap. CDDBOffscreen routes its bitmaps through SetHandle, both at
 * construction and on a change of size.
 */
#include "graphics/draw/COffscreen.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CSharedHandle.h"
#include "graphics/draw/CairoBitmapSurface.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/draw/DeviceContext.h"

#include "ws/gdi.h"

namespace Morvo::Graphics
{

COffscreen::COffscreen(ws::GdiId bitmap) : m_record(CSharedHandle::Create(bitmap)) {}

COffscreen::COffscreen(const COffscreen& other) : IOffscreen(), m_record(other.m_record)
{
    m_record->Share();
}

COffscreen::~COffscreen()
{
    m_record->Release();
}

ws::GdiId COffscreen::GetHandle() const
{
    return m_record->GetHandle();
}

ws::GdiId COffscreen::GetHandle()
{
    return m_record->GetHandle();
}

Core::C2DSize COffscreen::GetSize() const
{
    return GetBitmapSize(GetHandle());
}

IDrawSurface* COffscreen::CreateDrawSurface(const Runtime::IDynamicObject* reference) const
{
    return const_cast<COffscreen*>(this)->CreateDrawSurface(reference);
}

IDrawSurface* COffscreen::CreateDrawSurface(const Runtime::IDynamicObject*)
{
    cairo_surface_t* surface = CairoSurfaceForBitmapHandle(GetHandle());
    if (!surface)
        return nullptr;
    IDrawSurface* result = NewCairoDrawSurface(surface);
    // This method owns the reference it got from CairoSurfaceForBitmapHandle and gives it up
    // whatever NewCairoDrawSurface returned.
    cairo_surface_destroy(surface);
    return result;
}

void COffscreen::SetHandle(ws::GdiId bitmap)
{
    m_record->Release();
    m_record = CSharedHandle::Create(bitmap);
}

ws::GdiId COffscreen::DetachHandle()
{
    ws::GdiId bitmap = m_record->GetHandle();
    // The record is shared, so copies of this object report a null handle from here on too.
    m_record->SetHandle(nullptr);
    return bitmap;
}

CDDBOffscreen::CDDBOffscreen(const Core::C2DSize& size, const Runtime::IDynamicObject* reference)
    : COffscreen(nullptr)
{
    SetHandle(MakeBitmap(size, reference));
}

void CDDBOffscreen::Resize(const Core::C2DSize& size, const Runtime::IDynamicObject* reference)
{
    // An equal size keeps the bitmap and its picture. Going from 100 x 50 to 100 x 60 makes a new
    // bitmap, and nothing is copied into it.
    if (size == GetSize())
        return;
    SetHandle(MakeBitmap(size, reference));
}

ws::GdiId CDDBOffscreen::MakeBitmap(const Core::C2DSize& size, const Runtime::IDynamicObject* reference)
{
    if (size.width == 0 || size.height == 0)
        return nullptr;
    // A DC from the reference is borrowed and stays with its owner; the display DC below is
    // obtained here and so must be given back.
    if (auto dc = static_cast<ws::DcId>(DeviceContextOf(reference)))
        return ws::create_device_bitmap(dc, size.width, size.height);
    ws::DcId screen = ws::display_dc();
    ws::GdiId bitmap = ws::create_device_bitmap(screen, size.width, size.height);
    ReleaseOrDeleteDC(screen);
    return bitmap;
}

} // namespace Morvo::Graphics
