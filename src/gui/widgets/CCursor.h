#pragma once

#include "gui/widgets/ICursor.h"

namespace Morvo::Graphics
{
class CSharedHandle;
}

namespace Morvo::GUI
{

// A cursor on a shared record: clones share the native cursor, and the
// last one releases it. Only cursors loaded from files are ever destroyed;
// system cursors and the built-in open hand stay for the process.
class CCursor : public ICursor
{
public:
    explicit CCursor(ws::CursorId cursor = nullptr);
    ~CCursor() override;
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    ws::CursorId GetHandle() const override;
    ws::CursorId GetHandle() override;
    ICursor* Clone() const override;
    ICursor* Clone() override;
    // Releases the current record and makes a new one for the cursor.
    virtual ws::CursorId SetHandle(ws::CursorId cursor);

    int GetShareCount() const;

protected:
    explicit CCursor(Graphics::CSharedHandle* record);
    void ReleaseRecord();

    Graphics::CSharedHandle* m_record = nullptr;
};

// A cursor that can give its native cursor back instead of releasing it.
class CCursorAdapter : public CCursor
{
public:
    using CCursor::CCursor;
    // The native cursor, kept alive; the record is released.
    ws::CursorId Detach();
};

// Null when the kind or the file gives no cursor.
CCursor* CreateSystemCursor(int kind);
CCursor* CreateFileCursor(const char* path);

} // namespace Morvo::GUI
