/*
 * Checks that files are shared through the process-wide resources manager and what a clear lets go
 * of. Tests write small files built byte by byte, load them and then delete them from disk, so a
 * later load that succeeds can only come from the cache. Since the manager outlives every test,
 * the fixture empties it before and after each one and gives each test its own temporary folder.
 */
#include "gui/resources/CResourcesManager.h"
#include "gui/widgets/ICursor.h"
#include "gui/widgets/SystemFunctions.h"

#include "graphics/draw/IBitmap.h"

#include "ws/cursor.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Morvo::GUI;

namespace
{

// Writes the lowest byte first: 40 in 4 bytes becomes 28 00 00 00 in hex. The vector must already
// reach to at + size.
void PutLE(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A cursor file of one 32 x 32 image: directory, entry, bitmap header.
std::vector<uint8_t> CursorBytes()
{
    std::vector<uint8_t> bytes(6 + 16 + 40, 0);
    // Type 2 marks a cursor file rather than an icon; the next field says it holds one image.
    PutLE(bytes, 2, 2, 2);
    PutLE(bytes, 4, 1, 2);
    bytes[6] = 32;
    bytes[7] = 32;
    PutLE(bytes, 6 + 8, 40, 4);
    // The image starts at byte 22, right after the 6-byte directory and the 16-byte entry.
    PutLE(bytes, 6 + 12, 22, 4);
    PutLE(bytes, 22, 40, 4);
    return bytes;
}

// A 1 x 1 24-bit bottom-up BMP file.
std::vector<uint8_t> BmpBytes()
{
    // The headers take 14 + 40 = 54 bytes. The single pixel needs 3 bytes, padded to 4 because BMP
    // rows end on a 4-byte boundary.
    std::vector<uint8_t> bytes(54 + 4, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLE(bytes, 2, uint32_t(bytes.size()), 4);
    PutLE(bytes, 10, 54, 4);
    PutLE(bytes, 14, 40, 4);
    PutLE(bytes, 18, 1, 4);
    PutLE(bytes, 22, 1, 4);
    PutLE(bytes, 26, 1, 2);
    PutLE(bytes, 28, 24, 2);
    bytes[54] = 0x30;
    return bytes;
}

// A null handle counts as not alive, without asking the window system.
bool Alive(ws::CursorId cursor)
{
    ws::CursorInfo info;
    return cursor && ws::cursor_info(cursor, info);
}

struct Resources : testing::Test
{
    ws::test::Session session;
    std::string root;
    CResourcesManager& cache = GetResourcesManager();

    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvo-resources-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // mkdtemp replaces the X characters in place, so pattern now holds the real folder name.
        root = pattern;
        cache.Clear(true);
        // An earlier session may have destroyed the kept open hand, whose
        // handle a new file cursor could then reuse and be taken for it.
        ASSERT_NE(LoadSystemCursor(13), nullptr);
    }
    void TearDown() override
    {
        // The session destroys what it made; the process-wide cache must
        // not keep it.
        cache.Clear(true);
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = root + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

} // namespace

TEST_F(Resources, CursorsAreReadOnceAndClearDropsThem)
{
    EXPECT_EQ(&GetResourcesManager(), &cache);
    EXPECT_EQ(cache.GetCursor(""), nullptr);
    EXPECT_EQ(cache.GetCursor(nullptr), nullptr);
    EXPECT_EQ(cache.GetCursor((root + "/missing.cur").c_str()), nullptr);

    const std::string path = Write("hand.cur", CursorBytes());
    std::unique_ptr<ICursor> first(cache.GetCursor(path.c_str()));
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(path);
    std::unique_ptr<ICursor> second(cache.GetCursor(path.c_str()));
    ASSERT_NE(second, nullptr);
    const ws::CursorId cursor = first->GetHandle();
    // The file is already gone, so the equal handle shows that the second load shared the first
    // cursor.
    EXPECT_EQ(second->GetHandle(), cursor);

    // A share held outside the cache keeps the cursor through a clear.
    first.reset();
    cache.Clear(false);
    EXPECT_TRUE(Alive(cursor));
    second.reset();
    // The cursor dies with its last outside holder, so the cleared cache cannot have kept a share
    // of its own.
    EXPECT_FALSE(Alive(cursor));
    EXPECT_EQ(cache.GetCursor(path.c_str()), nullptr); // the file is gone: read again
}

TEST_F(Resources, ClearPurgesTheGraphicResources)
{
    using Bitmap = std::unique_ptr<Morvo::Graphics::ISharedBitmap>;
    const std::string kept = Write("kept.bmp", BmpBytes());
    const std::string dropped = Write("dropped.bmp", BmpBytes());
    Morvo::Graphics::CGraphicResourcesManager& graphics = cache.GetGraphicResources();
    Bitmap user(graphics.GetBitmap(kept.c_str(), nullptr));
    ASSERT_TRUE(user);
    // The temporary lets go of its share at the end of the statement, leaving this bitmap to the
    // cache alone, while user keeps holding the other.
    ASSERT_TRUE(Bitmap(graphics.GetBitmap(dropped.c_str(), nullptr)));
    std::filesystem::remove(kept);
    std::filesystem::remove(dropped);

    cache.Clear(false);
    // Null because the unused bitmap was purged and its file can no longer be read; the one in use
    // is still found below, with the same handle.
    EXPECT_FALSE(Bitmap(graphics.GetBitmap(dropped.c_str(), nullptr)));
    Bitmap again(graphics.GetBitmap(kept.c_str(), nullptr));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetHandle(), user->GetHandle());
}
