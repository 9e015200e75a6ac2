/*
 * Wraps the window system's message boxes, mouse cursors and system colours. The three message
 * functions differ only in the icon they pass to ShowMessage. LoadSystemCursor turns a kind into a
 * stock cursor id, except for the grab cursor, which CreateBuiltInCursor loads from the embedded
 * image by way of a temporary file. That cursor is kept after the first request, and its handle is
 * published in g_builtInCursor, so IsBuiltInCursor can recognise it without creating it.
 */
#include "gui/widgets/SystemFunctions.h"

#include "ws/codes.h"
#include "ws/cursor.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/responder.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace Morvo::GUI
{

namespace
{

int ShowMessage(ws::WindowId owner, const char* text, const char* caption, uint32_t type)
{
    ws::MessageBoxRequest request;
    request.owner = owner;
    // A null text or caption becomes an empty string, so callers may leave out either.
    request.text = text ? text : "";
    request.caption = caption ? caption : "";
    request.type = type;
    return ws::message_box(request);
}

// Cursor ids by kind; 0 where the kind has none (13 is built in).
constexpr std::array<int, 16> kCursorIds = {
    ws::cursor_id::arrow,
    ws::cursor_id::hand,
    ws::cursor_id::cross,
    ws::cursor_id::wait,
    ws::cursor_id::up_arrow,
    ws::cursor_id::size_all,
    ws::cursor_id::size_we,
    ws::cursor_id::size_ns,
    ws::cursor_id::size_nwse,
    ws::cursor_id::size_nesw,
    ws::cursor_id::no,
    ws::cursor_id::app_starting,
    ws::cursor_id::ibeam,
    0,
    0,
    0,
};

// A 32 x 32 monochrome open hand, white with a black outline, hotspot
// (15, 15): directory, bitmap header, palette, XOR and AND masks.
constexpr unsigned char kGrabCursor[] = {
    0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x20, 0x20, 0x02, 0x00, 0x0F, 0x00, 0x0F, 0x00, 0x32, 0x01, 0x00,
    0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,
    0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x3F, 0xFC, 0x00, 0x00, 0x3F, 0xFC, 0x00, 0x00, 0x7F, 0xFE, 0x00, 0x00, 0x7F, 0xFE, 0x00,
    0x00, 0x7F, 0xFE, 0x00, 0x00, 0x7F, 0xFE, 0x00, 0x00, 0x7F, 0xFE, 0x00, 0x07, 0xFF, 0xFE, 0x00, 0x07,
    0xFF, 0xFE, 0x00, 0x07, 0xFF, 0xFE, 0x00, 0x07, 0xFF, 0xFE, 0x00, 0x0F, 0xFF, 0xFE, 0x00, 0x0F, 0xFF,
    0xFF, 0x00, 0x0F, 0xFF, 0xFF, 0x00, 0x1F, 0xF7, 0x77, 0x00, 0x1E, 0x77, 0x77, 0x00, 0x1E, 0x77, 0x77,
    0x00, 0x00, 0x77, 0x77, 0x00, 0x00, 0x77, 0x77, 0x00, 0x00, 0x77, 0x77, 0x00, 0x00, 0x77, 0x77, 0x00,
    0x00, 0x77, 0x70, 0x00, 0x00, 0x77, 0x70, 0x00, 0x00, 0x07, 0x70, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x01, 0xFF, 0xFF, 0x80, 0x01, 0xFF, 0xFF, 0x00, 0x00,
    0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF,
    0xF0, 0x00, 0x00, 0xFF, 0xF0, 0x00, 0x00, 0xFF, 0xF0, 0x00, 0x00, 0xFF, 0xF0, 0x00, 0x00, 0xFF, 0xE0,
    0x00, 0x00, 0xFF, 0xE0, 0x00, 0x00, 0x7F, 0xE0, 0x00, 0x00, 0x7F, 0xC0, 0x00, 0x00, 0x7F, 0xC0, 0x00,
    0x00, 0x7F, 0xC0, 0x00, 0x00, 0x7F, 0xC0, 0x00, 0x00, 0x7F, 0xC0, 0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00,
    0x7F, 0xFF, 0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x7F, 0xFF, 0x00, 0x07, 0xFF,
    0xFF, 0x00, 0x07, 0xFF, 0xFF, 0xF0, 0x07, 0xFF, 0xFF, 0xF0, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0x00, 0x00};
// Stops the build when a byte is lost or added while the table is edited.
static_assert(sizeof kGrabCursor == 328);

// Null until the grab cursor is first asked for. Atomic, because IsBuiltInCursor may read it while
// another thread is creating the cursor.
std::atomic<ws::CursorId> g_builtInCursor{nullptr};

// Holds the built-in cursor until exit.
struct CBuiltInCursor
{
    // Member initializers run before the constructor's body, so the cursor exists by the time it
    // is published.
    ws::CursorId cursor = CreateBuiltInCursor();
    CBuiltInCursor() { g_builtInCursor = cursor; }
    ~CBuiltInCursor()
    {
        if (cursor)
            ws::destroy_cursor(cursor);
    }
};

std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    if (folder && *folder)
        return folder;
#ifdef P_tmpdir
    return P_tmpdir;
#else
    return "/tmp";
#endif
}

} // namespace

int ShowInformationMessage(ws::WindowId owner, const char* text, const char* caption)
{
    return ShowMessage(owner, text, caption, ws::mb::icon_information);
}

int ShowWarningMessage(ws::WindowId owner, const char* text, const char* caption)
{
    return ShowMessage(owner, text, caption, ws::mb::icon_warning);
}

int ShowErrorMessage(ws::WindowId owner, const char* text, const char* caption)
{
    return ShowMessage(owner, text, caption, ws::mb::icon_error);
}

void SetCursorIfChanged(ws::CursorId cursor)
{
    if (cursor != ws::cursor())
        ws::set_cursor(cursor);
}

Core::C2DPoint GetCursorScreenPosition()
{
    const ws::Point point = ws::cursor_pos();
    return Core::C2DPoint(point.x, point.y);
}

ws::CursorId LoadCursorFile(const char* path)
{
    if (!path)
        return nullptr;
    return ws::load_cursor_file(path);
}

bool IsBuiltInCursor(ws::CursorId cursor)
{
    // Null is ruled out first, as it would match g_builtInCursor before the cursor is made.
    return cursor && cursor == g_builtInCursor.load();
}

ws::CursorId LoadSystemCursor(int kind)
{
    if (kind < 0 || kind >= int(kCursorIds.size()))
        return nullptr;
    if (kind == int(ECursorKind::Grab))
    {
        // Made on the first request, once even if several threads ask together. If that fails the
        // cursor stays null and is not tried again, since the check below needs a cursor to test.
        static CBuiltInCursor builtIn;
        // A window-system test session destroys every cursor it did not
        // start with; the kept one is made again then.
        ws::CursorInfo info;
        // A handle that no longer gives its information is gone, so it is replaced without being
        // destroyed.
        if (builtIn.cursor && !ws::cursor_info(builtIn.cursor, info))
        {
            builtIn.cursor = CreateBuiltInCursor();
            g_builtInCursor = builtIn.cursor;
        }
        return builtIn.cursor;
    }
    const int id = kCursorIds[size_t(kind)];
    // An id of 0 marks a kind without a stock cursor and gives null, like a kind out of range.
    return id ? ws::system_cursor(id) : nullptr;
}

ws::CursorId CreateBuiltInCursor()
{
    // mkstemp: a fresh name no one else can have made beforehand.
    std::string path = TemporaryFolder();
    // Folders "/tmp" and "/tmp/" both lead to "/tmp/CURXXXXXX".
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "CURXXXXXX";
    // The call writes the chosen name over the six X's, so path then holds the real file name for
    // loading and unlinking.
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file)
    {
        // A failed fdopen does not take over the descriptor, so it must be closed here; otherwise
        // fclose closes it.
        close(descriptor);
        unlink(path.c_str());
        return nullptr;
    }
    const bool written = std::fwrite(kGrabCursor, 1, sizeof kGrabCursor, file) == sizeof kGrabCursor;
    // Closing writes out buffered bytes, so an error may show only now. It must also come before
    // the load, which reads the file by its path.
    const bool closed = std::fclose(file) == 0;
    ws::CursorId cursor = written && closed ? ws::load_cursor_file(path) : nullptr;
    // The file is removed whether or not the load worked.
    unlink(path.c_str());
    return cursor;
}

CRGBTriple GetSystemColor(int kind)
{
    int index;
    // Kind 0 is the text colour and 1 to 3 share the window background; other kinds get a
    // default-constructed triple.
    if (kind == 0)
        index = ws::color_index::window_text;
    else if (kind >= 1 && kind <= 3)
        index = ws::color_index::window;
    else
        return CRGBTriple();
    const uint32_t color = ws::sys_color(index);
    // The lowest byte goes first: 0x00204080 gives 0x80, 0x40, 0x20.
    return CRGBTriple{uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)};
}

} // namespace Morvo::GUI
