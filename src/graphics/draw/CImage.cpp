/*
 * Answers image queries from a reference-counted handle record, in which each object holds one
 * share until its destructor. Size and depth are looked up from the record's current handle on
 * each call.
 */
#include "graphics/draw/CImage.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/CSharedHandle.h"

namespace Morvo::Graphics
{

CImage::CImage(ws::GdiId handle) : m_record(CSharedHandle::Create(handle)) {}

CImage::CImage(CSharedHandle* record) : m_record(record)
{
    m_record->Share();
}

CImage::~CImage()
{
    m_record->Release();
}

ws::GdiId CImage::GetHandle() const
{
    return m_record->GetHandle();
}

ws::GdiId CImage::GetHandle()
{
    return m_record->GetHandle();
}

Core::C2DSize CImage::GetSize() const
{
    return GetBitmapSize(m_record->GetHandle());
}

int CImage::GetBitsPerPixel() const
{
    return GetBitmapBitsPerPixel(m_record->GetHandle());
}

ISharedImage* CSharedImage::Share() const
{
    // No bitmap is copied: the new object joins the same record, so a count of 1 becomes 2.
    return new CSharedImage(GetRecord());
}

ISharedImage* CSharedImage::Share()
{
    return new CSharedImage(GetRecord());
}

int CSharedImage::GetShareCount() const
{
    return GetRecord()->GetShareCount();
}

} // namespace Morvo::Graphics
