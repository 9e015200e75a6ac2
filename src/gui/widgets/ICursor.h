#pragma once

#include "ws/types.h"

namespace Morvo::GUI
{

// A mouse cursor kept by a widget; copies share one native cursor.
class ICursor
{
public:
    virtual ws::CursorId GetHandle() const = 0;
    virtual ws::CursorId GetHandle() = 0;
    // A new cursor on the same native cursor, owned by the caller.
    virtual ICursor* Clone() const = 0;
    virtual ICursor* Clone() = 0;
    virtual ~ICursor() = default;
};

} // namespace Morvo::GUI
