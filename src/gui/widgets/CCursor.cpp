/*
 * Holds a native cursor through a shared record, of which each CCursor keeps at most one share.
 * Clone adds a share to the same record, while SetHandle moves this object alone to a new one and
 * leaves its clones on the old. The record is given DestroyFileCursor as the way to destroy its
 * cursor.
 */
#include "gui/widgets/CCursor.h"

#include "gui/widgets/SystemFunctions.h"

#include "graphics/draw/CSharedHandle.h"

#include "ws/cursor.h"

namespace Morvo::GUI
{

namespace
{

void DestroyFileCursor(ws::CursorId cursor)
{
    // A cursor whose information cannot be read is left alone, like a built-in or system one.
    ws::CursorInfo info;
    if (IsBuiltInCursor(cursor) || !ws::cursor_info(cursor, info) || info.system_id != 0)
        return;
    ws::destroy_cursor(cursor);
}

Graphics::CSharedHandle* NewRecord(ws::CursorId cursor, bool owns)
{
    return Graphics::CSharedHandle::CreateCursor(cursor, owns, &DestroyFileCursor);
}

} // namespace

CCursor::CCursor(ws::CursorId cursor) : m_record(NewRecord(cursor, true)) {}

// Takes over a share the caller already holds and adds none, which is why Clone calls Share first.
CCursor::CCursor(Graphics::CSharedHandle* record) : m_record(record) {}

CCursor::~CCursor()
{
    ReleaseRecord();
}

void CCursor::ReleaseRecord()
{
    if (m_record)
        m_record->Release();
    m_record = nullptr;
}

ws::CursorId CCursor::GetHandle() const
{
    return m_record ? m_record->GetCursor() : nullptr;
}

ws::CursorId CCursor::GetHandle()
{
    return static_cast<const CCursor*>(this)->GetHandle();
}

ICursor* CCursor::Clone() const
{
    // The record is gone after Detach; the clone then gets a record of its own with a null cursor,
    // so the caller still receives an object.
    if (!m_record)
        return new CCursor(NewRecord(nullptr, true));
    m_record->Share();
    return new CCursor(m_record);
}

ICursor* CCursor::Clone()
{
    return static_cast<const CCursor*>(this)->Clone();
}

ws::CursorId CCursor::SetHandle(ws::CursorId cursor)
{
    ReleaseRecord();
    m_record = NewRecord(cursor, true);
    return cursor;
}

int CCursor::GetShareCount() const
{
    return m_record ? m_record->GetShareCount() : 0;
}

ws::CursorId CCursorAdapter::Detach()
{
    if (!m_record)
        return nullptr;
    const ws::CursorId cursor = m_record->GetCursor();
    // The record must lose the cursor before it is released, or the last release could destroy
    // what is being returned. Clones on the same record read null from here on.
    m_record->SetCursor(nullptr);
    ReleaseRecord();
    return cursor;
}

CCursor* CreateSystemCursor(int kind)
{
    const ws::CursorId cursor = LoadSystemCursor(kind);
    return cursor ? new CCursor(cursor) : nullptr;
}

// The caller owns the result.
CCursor* CreateFileCursor(const char* path)
{
    const ws::CursorId cursor = LoadCursorFile(path);
    return cursor ? new CCursor(cursor) : nullptr;
}

} // namespace Morvo::GUI
