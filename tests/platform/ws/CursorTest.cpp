/*
 * Covers the standard cursors, loading .cur files, and the way a window's cursor is chosen as the
 * pointer moves. The file tests build a valid cursor in memory with BuildCur, damage or shorten
 * it, write it out with WriteFile and load it from disk. The last test uses a parent and a child
 * window to follow the question that goes to the parent before the child's class cursor is
 * applied.
 */
#include "Recorder.h"

#include "ws/cursor.h"
#include "ws/input.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

using Cursors = WsTest;

// A 32 x 32 monochrome .cur: directory, one entry, bitmap header, palette,
// XOR and AND masks.
std::vector<uint8_t> BuildCur(int hot_x, int hot_y, uint16_t count = 1)
{
    std::vector<uint8_t> b;
    // Multi-byte fields go out low byte first, as the file format requires, and u32 is built from
    // two u16 calls.
    auto u16 = [&](uint32_t v)
    {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // Header 40, two palette entries 8, and two masks of 32 * 32 / 8 = 128 bytes each make 304.
    // With 22 bytes in front, the file has 326.
    const uint32_t image_size = 40 + 8 + 128 + 128;
    u16(0);
    u16(2);
    u16(count);
    b.push_back(32);
    b.push_back(32);
    b.push_back(2);
    b.push_back(0);
    u16(uint32_t(hot_x));
    u16(uint32_t(hot_y));
    u32(image_size);
    // The image starts after the 6-byte directory and its single 16-byte entry.
    u32(22);
    u32(40); // header size
    u32(32);
    // The height in the bitmap header is doubled because it covers both masks.
    u32(64);
    u16(1);
    u16(1);
    for (int i = 0; i < 6; ++i)
        u32(0);
    u32(0);
    u32(0x00FFFFFF);
    // Adds both masks at once, 2 * 128 bytes.
    b.resize(b.size() + 256, 0xAA);
    return b;
}

std::string WriteFile(const std::vector<uint8_t>& bytes, size_t length)
{
    // One file per case: ctest runs the cases in parallel processes.
    const std::string path = ws::test::artifact_dir() + "/cursor-" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".cur";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A length below the full size gives a truncated file, and 0 gives an empty one.
    if (length)
        std::fwrite(bytes.data(), 1, length, f);
    std::fclose(f);
    return path;
}

TEST_F(Cursors, SystemCursorsAreTheThirteenStandardIds)
{
    const int ids[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                       32644, 32645, 32646, 32648, 32649, 32650};
    for (int id : ids)
    {
        ws::CursorInfo info;
        ASSERT_TRUE(ws::cursor_info(ws::system_cursor(id), info)) << id;
        EXPECT_EQ(info.system_id, id);
    }
    // 32517 lies in a gap between the listed ids, so it must give null and not a neighbouring
    // cursor.
    EXPECT_EQ(ws::system_cursor(32517), nullptr);
    EXPECT_EQ(ws::system_cursor(0), nullptr);
    // The standard cursors are shared, so destroying one is refused.
    EXPECT_FALSE(ws::destroy_cursor(ws::system_cursor(32512)));
}

TEST_F(Cursors, CurFileReadsBackItsHotspotAndEveryPrefixFails)
{
    const std::vector<uint8_t> bytes = BuildCur(15, 15);
    ws::CursorId c = ws::load_cursor_file(WriteFile(bytes, bytes.size()));
    ws::CursorInfo info;
    ASSERT_TRUE(ws::cursor_info(c, info));
    EXPECT_EQ(info.hotspot.x, 15);
    EXPECT_EQ(info.hotspot.y, 15);
    EXPECT_EQ(info.size.w, 32);
    EXPECT_TRUE(ws::destroy_cursor(c));
    // After destruction the old handle must be recognised as dead, both when queried and when
    // destroyed again.
    EXPECT_FALSE(ws::cursor_info(c, info));
    EXPECT_FALSE(ws::destroy_cursor(c));

    // Tries each length from 0 to 325, so a cut inside any field, the palette or a mask has to be
    // noticed.
    for (size_t n = 0; n < bytes.size(); ++n)
        ASSERT_EQ(ws::load_cursor_file(WriteFile(bytes, n)), nullptr) << n;
}

TEST_F(Cursors, MalformedCurFilesGiveNull)
{
    // Hotspot columns run from 0 to 31 in a cursor 32 pixels wide, so 32 is the first one outside.
    const std::vector<uint8_t> outside = BuildCur(32, 0);
    EXPECT_EQ(ws::load_cursor_file(WriteFile(outside, outside.size())), nullptr);
    const std::vector<uint8_t> none = BuildCur(1, 1, 0);
    EXPECT_EQ(ws::load_cursor_file(WriteFile(none, none.size())), nullptr);
    std::vector<uint8_t> past = BuildCur(1, 1);
    // Changes the low byte of the offset from 22 to 255. The 304 image bytes would then end at
    // 559, past the 326 in the file.
    past[18] = 0xFF; // image offset far past the end
    EXPECT_EQ(ws::load_cursor_file(WriteFile(past, past.size())), nullptr);
    std::vector<uint8_t> big = BuildCur(1, 1);
    // Changes the low byte of the size, so 304 (0x130) becomes 511 (0x1FF), more than the bytes
    // left after the offset.
    big[14] = 0xFF; // image size past the end
    EXPECT_EQ(ws::load_cursor_file(WriteFile(big, big.size())), nullptr);
    EXPECT_EQ(ws::load_cursor_file(ws::test::artifact_dir() + "/no-such.cur"), nullptr);
}

TEST_F(Cursors, SetCursorAsksTheParentFirstThenTakesTheClassCursor)
{
    ws::ClassDesc desc;
    desc.name = "pointing";
    desc.proc = &Recorder::proc;
    desc.cursor = ws::system_cursor(ws::cursor_id::hand);
    ws::register_class(desc);
    ws::WindowId host = MakeAt(nullptr, {0, 0, 100, 100}, ws::styles::popup | ws::styles::visible);
    ws::WindowId child = MakeAt(host, {0, 0, 50, 50}, ws::styles::child | ws::styles::visible, "pointing");
    ws::test::Pointer(child).move_to({5, 5});
    EXPECT_EQ(ws::test::current_cursor(), ws::system_cursor(ws::cursor_id::hand));

    // Clears the cursor first, so a null afterwards shows that the child's hand was not applied.
    ws::set_cursor(nullptr);
    recorder.hooks[ws::msg::set_cursor] = [host](ws::WindowId w, uintptr_t p1, intptr_t p2)
    {
        // A nonzero answer from the host means it has dealt with the cursor. Any other window goes
        // on to the default procedure, which is what asks the parent.
        return w == host ? intptr_t(1) : ws::default_proc(w, ws::msg::set_cursor, p1, p2);
    };
    // Moves to a different point than before, so the pointer really moves and the question is
    // asked again.
    ws::test::Pointer(child).move_to({6, 5});
    EXPECT_EQ(ws::test::current_cursor(), nullptr); // the parent took it
    // set_cursor returns the previous cursor, still null here, and the new one can then be read
    // back.
    EXPECT_EQ(ws::set_cursor(ws::system_cursor(ws::cursor_id::wait)), nullptr);
    EXPECT_EQ(ws::cursor(), ws::system_cursor(ws::cursor_id::wait));
}

} // namespace
