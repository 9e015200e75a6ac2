/*
 * Clears the record's owning flag after the base class has taken a handle, at construction and in
 * SetHandle, so the record's last release does not delete the bitmap.
 */
#include "graphics/draw/CBitmapAdapter.h"

#include "graphics/draw/CSharedHandle.h"

namespace Morvo::Graphics
{

CBitmapAdapter::CBitmapAdapter(ws::GdiId handle) : CBitmap(handle)
{
    ClearOwnership();
}

void CBitmapAdapter::SetHandle(ws::GdiId handle)
{
    CBitmap::SetHandle(handle);
    ClearOwnership();
}

ws::GdiId CBitmapAdapter::DetachHandle()
{
    const ws::GdiId handle = GetRecord()->GetHandle();
    GetRecord()->SetHandle(nullptr);
    return handle;
}

void CBitmapAdapter::ClearOwnership()
{
    GetRecord()->SetOwns(false);
}

} // namespace Morvo::Graphics
