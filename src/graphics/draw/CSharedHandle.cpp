#include "graphics/draw/CSharedHandle.h"

#include "ws/gdi.h"

namespace Morvo::Graphics
{

CSharedHandle* CSharedHandle::Create(ws::GdiId handle, bool owns)
{
    return new CSharedHandle(handle, owns);
}

void CSharedHandle::Share()
{
    ++m_count;
    m_events.Notify();
}

void CSharedHandle::Release()
{
    --m_count;
    m_events.Notify();
    if (m_count > 0)
        return;
    if (m_handle && m_owns)
        ws::delete_object(m_handle);
    delete this;
}

} // namespace Morvo::Graphics
