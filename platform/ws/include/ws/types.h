#pragma once

#include <cstdint>
#include <string>

// Core types of the window system: opaque handles, geometry values, the
// message record and the descriptions that create classes and windows.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// Handles are opaque and never dereferenced. A valid handle carries a type
// tag, a table slot and a 16-bit generation, so a handle of a destroyed
// object stays invalid even when its slot is reused. Null means none.
struct WindowTag;
using WindowId = WindowTag*;
struct MenuTag;
using MenuId = MenuTag*;
struct DcTag;
using DcId = DcTag*; // drawing context
struct GdiTag;
using GdiId = GdiTag*; // bitmap, font, brush or region
struct CursorTag;
using CursorId = CursorTag*;
struct IconTag;
using IconId = IconTag*;
struct AccelTag;
using AccelId = AccelTag*;
struct GlTag;
using GlContextId = GlTag*;

// platform::threads::current_id(): small, never reused, never 0.
using ThreadId = uint32_t;

struct Point
{
    int x = 0;
    int y = 0;
};

struct Size
{
    int w = 0;
    int h = 0;
};

// Right and bottom are exclusive.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A point in a message parameter: signed 16-bit x in the low word, y in
// the high word; coordinates outside 16 bits are clamped.
inline intptr_t pack_point(Point p)
{
    auto clamp16 = [](int v)
    {
        return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
    };
    return intptr_t(uint32_t(uint16_t(int16_t(clamp16(p.x)))) | uint32_t(uint16_t(int16_t(clamp16(p.y))))
                                                                    << 16);
}
inline Point unpack_point(intptr_t value)
{
    return Point{int16_t(uint16_t(value)), int16_t(uint16_t(value >> 16))};
}

struct Message
{
    WindowId window = nullptr;
    uint32_t code = 0;
    uintptr_t p1 = 0;
    intptr_t p2 = 0;
    uint32_t time_ms = 0;
    Point cursor;
};

using WindowProc = intptr_t (*)(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);

// `delivered` is false when the procedure never ran (the window died or its
// thread ended before the message was handled); `value` is then 0.
struct SendResult
{
    bool delivered = false;
    intptr_t value = 0;
};

struct ClassDesc
{
    std::string name;
    const void* module = nullptr;
    WindowProc proc = nullptr;
    uint32_t class_style = 0;
    GdiId background = nullptr;
    CursorId cursor = nullptr;
    IconId icon = nullptr;
};

struct CreateParams
{
    uint32_t ex_style = 0;
    std::string class_name;
    std::string title;
    uint32_t style = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    // The parent of a child window, the owner of a top-level one.
    WindowId parent_or_owner = nullptr;
    MenuId menu = nullptr;
    const void* module = nullptr;
    void* param = nullptr;
};

// What p2 of the create message points to.
struct CreateInfo
{
    const CreateParams* params = nullptr;
};

} // namespace ws

#pragma GCC visibility pop
