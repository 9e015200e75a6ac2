#pragma once

#include "core/events/CEventProvider.h"

#include "ws/types.h"

namespace Morvo::Graphics
{

// One record per native object, shared by every object that refers to it.
// Its event provider is notified after every share and release.
class CSharedHandle
{
public:
    using CursorRelease = void (*)(ws::CursorId cursor);

    // A new record with count 1.
    static CSharedHandle* Create(ws::GdiId handle, bool owns = true);
    // A record of a cursor; an owned one goes through `release` with it.
    static CSharedHandle* CreateCursor(ws::CursorId cursor, bool owns, CursorRelease release);

    void Share();
    // At count 0 the handle is deleted (when owned and not null) and the
    // record freed: the pointer is dangling afterwards.
    void Release();

    ws::GdiId GetHandle() const { return m_handle; }
    void SetHandle(ws::GdiId handle) { m_handle = handle; }
    ws::CursorId GetCursor() const { return m_cursor; }
    void SetCursor(ws::CursorId cursor) { m_cursor = cursor; }
    bool Owns() const { return m_owns; }
    void SetOwns(bool owns) { m_owns = owns; }
    int GetShareCount() const { return m_count; }
    Core::CEventProvider& GetEvents() { return m_events; }

private:
    CSharedHandle(ws::GdiId handle, bool owns) : m_owns(owns), m_handle(handle) {}
    ~CSharedHandle() = default;

    bool m_owns;
    Core::CEventProvider m_events;
    ws::GdiId m_handle;
    int m_count = 1;
    ws::CursorId m_cursor = nullptr;
    CursorRelease m_releaseCursor = nullptr;
};

} // namespace Morvo::Graphics
