/*
 * Hands out cursor handles and tracks which one is current. A system cursor's handle carries its
 * id and needs no storage, while a cursor loaded from a file occupies a slot in a shared table.
 * Loading checks the file's structure and keeps only the size and hotspot of its first image, not
 * the pixels. One mutex guards both the table and the current handle; the backend is told of
 * changes after it is released.
 */
#include "ws/cursor.h"
#include "detail.h"
#include "window_state.h"
#include "ws/codes.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace ws
{
namespace
{

// The kind sits in the top 16 bits of a handle. A system handle has the id below it; a file handle
// has the slot index from bit 16 and the generation in the low 16 bits, so slot 2 at generation 1
// is 0x0004000000020001.
constexpr uintptr_t kSystemKind = 3;
constexpr uintptr_t kFileKind = 4;

constexpr int kSystemIds[] = {cursor_id::arrow,       cursor_id::ibeam,    cursor_id::wait,
                              cursor_id::cross,       cursor_id::up_arrow, cursor_id::size_nwse,
                              cursor_id::size_nesw,   cursor_id::size_we,  cursor_id::size_ns,
                              cursor_id::size_all,    cursor_id::no,       cursor_id::hand,
                              cursor_id::app_starting};

struct FileCursor
{
    // Moves on when the cursor is destroyed, so old handles to a reused slot no longer match.
    uint16_t generation = 1;
    bool used = false;
    Size size;
    Point hotspot;
};

struct Cursors
{
    std::mutex mutex;
    std::vector<FileCursor> files;
    CursorId current = nullptr;
};

Cursors& cursors()
{
    static Cursors* instance = new Cursors;
    return *instance;
}

// Under the lock.
FileCursor* file_cursor(CursorId cursor)
{
    const auto value = reinterpret_cast<uintptr_t>(cursor);
    if (value >> 48 != kFileKind)
        return nullptr;
    auto& files = cursors().files;
    const auto index = uint32_t(value >> 16);
    if (index >= files.size() || !files[index].used || files[index].generation != uint16_t(value))
        return nullptr;
    // Points into the vector, so it is good only until the table grows or is cleared.
    return &files[index];
}

uint32_t read16(const std::vector<uint8_t>& b, size_t at)
{
    // Little-endian: bytes 0x34 0x12 give 0x1234. Nothing is range-checked here, so callers must
    // test the size first.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}

uint32_t read32(const std::vector<uint8_t>& b, size_t at)
{
    return read16(b, at) | read16(b, at + 2) << 16;
}

} // namespace

CursorId system_cursor(int id)
{
    for (int known : kSystemIds)
        if (known == id)
            return reinterpret_cast<CursorId>(kSystemKind << 48 | uintptr_t(id));
    return nullptr;
}

CursorId load_cursor_file(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t got;
    // A cursor file is small; anything past 1 MiB is not one.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() < (size_t(1) << 20))
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);

    // Directory: reserved 0, type 2, count; then 16-byte entries.
    if (bytes.size() < 6 || read16(bytes, 0) != 0 || read16(bytes, 2) != 2)
        return nullptr;
    const size_t count = read16(bytes, 4);
    // Where the entries stop and image data may begin: two entries give 6 + 32 = 38.
    const size_t directory_end = 6 + 16 * count;
    if (count == 0 || bytes.size() < directory_end)
        return nullptr;
    const size_t entry = 6;
    // Only the first entry is used. A size byte of 0 stands for 256, which does not fit in a byte.
    const int width = bytes[entry] ? bytes[entry] : 256;
    const int height = bytes[entry + 1] ? bytes[entry + 1] : 256;
    const int hot_x = int(read16(bytes, entry + 4));
    const int hot_y = int(read16(bytes, entry + 6));
    const size_t image_size = read32(bytes, entry + 8);
    const size_t image_offset = read32(bytes, entry + 12);
    // The offset is compared with the file size before the subtraction, which would otherwise
    // wrap. Requiring at least 40 bytes also makes the header read below stay in range.
    if (image_size < 40 || image_offset < directory_end || image_offset > bytes.size() ||
        image_size > bytes.size() - image_offset)
        return nullptr;
    // The image starts with a 40-byte bitmap header.
    if (read32(bytes, image_offset) != 40)
        return nullptr;
    // The hotspot counts from 0, so in a 32-pixel image 31 is the last column accepted.
    if (hot_x >= width || hot_y >= height)
        return nullptr;

    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    uint32_t index = 0;
    // The first free slot is reused with the generation destroy_cursor left in it.
    while (index < c.files.size() && c.files[index].used)
        ++index;
    if (index == c.files.size())
        c.files.emplace_back();
    FileCursor& f = c.files[index];
    f.used = true;
    f.size = Size{width, height};
    f.hotspot = Point{hot_x, hot_y};
    return reinterpret_cast<CursorId>(kFileKind << 48 | uintptr_t(index) << 16 | f.generation);
}

bool destroy_cursor(CursorId cursor)
{
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    FileCursor* f = file_cursor(cursor);
    if (!f)
        return false;
    f->used = false;
    // Skips 0 when the counter wraps, so a live file handle never has generation 0.
    if (++f->generation == 0)
        f->generation = 1;
    if (c.current == cursor)
        c.current = nullptr;
    return true;
}

CursorId set_cursor(CursorId cursor)
{
    CursorId previous;
    {
        Cursors& c = cursors();
        std::lock_guard lock(c.mutex);
        previous = c.current;
        // Setting the same cursor again does not reach the backend.
        if (previous == cursor)
            return previous;
        c.current = cursor;
    }
    // Called without the lock, since the mutex is not recursive and a backend that asks for
    // cursor() from here would deadlock.
    detail::backend()->cursor_changed(cursor);
    return previous;
}

CursorId cursor()
{
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    return c.current;
}

bool cursor_info(CursorId cursor, CursorInfo& info)
{
    const auto value = reinterpret_cast<uintptr_t>(cursor);
    // System handles need no lock, as the id is in the handle. They report a fixed 32x32 size and
    // a hotspot at the origin.
    if (value >> 48 == kSystemKind)
    {
        info = CursorInfo{int(value & 0xFFFF), Size{32, 32}, Point{}};
        return system_cursor(info.system_id) != nullptr;
    }
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    FileCursor* f = file_cursor(cursor);
    if (!f)
        return false;
    info = CursorInfo{0, f->size, f->hotspot};
    return true;
}

namespace detail
{

void reset_cursors()
{
    Cursors& c = cursors();
    std::lock_guard lock(c.mutex);
    c.files.clear();
    c.current = nullptr;
}

} // namespace detail
} // namespace ws
