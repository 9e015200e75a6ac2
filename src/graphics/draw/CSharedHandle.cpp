/*
 * Counts the holders of a native object and frees the record, with what it owns, when the last one
 * lets go.
 */
#include "graphics/draw/CSharedHandle.h"

#include "ws/gdi.h"

namespace Morvo::Graphics
{

CSharedHandle* CSharedHandle::Create(ws::GdiId handle, bool owns)
{
    return new CSharedHandle(handle, owns);
}

CSharedHandle* CSharedHandle::CreateCursor(ws::CursorId cursor, bool owns, CursorRelease release)
{
    auto* record = new CSharedHandle(nullptr, owns);
    record->m_cursor = cursor;
    record->m_releaseCursor = release;
    return record;
}

void CSharedHandle::Share()
{
    ++m_count;
    m_events.Notify();
}

void CSharedHandle::Release()
{
    --m_count;
    // Listeners are notified before the count is tested, so at the last release they see 0 while
    // the handle is still in the record.
    m_events.Notify();
    if (m_count > 0)
        return;
    if (m_handle && m_owns)
        ws::delete_object(m_handle);
    if (m_cursor && m_owns && m_releaseCursor)
        m_releaseCursor(m_cursor);
    delete this;
}

} // namespace Morvo::Graphics
