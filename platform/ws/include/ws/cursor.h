#pragma once

#include "ws/types.h"

#include <string>

// Cursors as state: the standard ids, .cur files (header and hotspot) and
// the current-cursor slot.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// The cursor of a cursor_id:: value, else null. Never destroyed.
CursorId system_cursor(int id);
// Null for a missing or malformed file; nothing past the file is read.
CursorId load_cursor_file(const std::string& path);
// File cursors only.
bool destroy_cursor(CursorId cursor);

// Answers the previous cursor.
CursorId set_cursor(CursorId cursor);
CursorId cursor();

struct CursorInfo
{
    int system_id = 0; // 0 for a file cursor
    Size size;
    Point hotspot;
};
bool cursor_info(CursorId cursor, CursorInfo& info);

} // namespace ws

#pragma GCC visibility pop
