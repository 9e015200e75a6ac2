/*
 * Exercises how chunks are listed, sized, read, compared and written through the C interface. Two
 * helpers build the raw bytes by hand, so a test can state the exact layout or break one field at
 * a time. Results are checked from two sides: control values read back through the interface, and
 * the call counters kept by the test process and its gain control.
 */
#include "KitFixture.h"

#include "rtaskit/KitStructs.h"

#include <cstring>

using namespace KitTest;

namespace
{

// The size field keeps the requested number even when it is below the header: for 55 the buffer
// grows to RTK_CHUNK_HEADER_SIZE bytes, but the field still says 55. The growth gives both copies
// below room to write.
std::vector<uint8_t> MakeChunk(uint32_t size, RTASKit::FourCC id)
{
    std::vector<uint8_t> bytes(size < RTK_CHUNK_HEADER_SIZE ? RTK_CHUNK_HEADER_SIZE : size, 0);
    std::memcpy(bytes.data(), &size, 4);
    std::memcpy(bytes.data() + RTK_CHUNK_ID_OFFSET, &id, 4);
    return bytes;
}

// After the header come a 4-byte count and then 8 bytes per entry, id first and value second.
// Entry 0 has its id at header + 4 and its value at header + 8, and two entries make a chunk of
// header + 20 bytes.
std::vector<uint8_t> ControlsChunk(const std::vector<std::pair<RTASKit::FourCC, int32_t>>& entries)
{
    auto bytes = MakeChunk(uint32_t(RTK_CHUNK_HEADER_SIZE + 4 + 8 * entries.size()), RTASKit::kControlsChunkId);
    const uint32_t count = uint32_t(entries.size());
    std::memcpy(bytes.data() + RTK_CHUNK_HEADER_SIZE, &count, 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(bytes.data() + RTK_CHUNK_HEADER_SIZE + 4 + 8 * i, &entries[i].first, 4);
        std::memcpy(bytes.data() + RTK_CHUNK_HEADER_SIZE + 8 + 8 * i, &entries[i].second, 4);
    }
    return bytes;
}

class ChunkTest : public KitFixture
{
protected:
    std::vector<uint8_t> Get(RTASKit::FourCC id)
    {
        uint32_t size = 0;
        EXPECT_EQ(api->chunkSize(instance, id, &size), RTK_OK);
        std::vector<uint8_t> bytes(size);
        EXPECT_EQ(api->getChunk(instance, id, bytes.data(), size), RTK_OK);
        return bytes;
    }

    int32_t Value(int32_t control)
    {
        int32_t L = 0;
        EXPECT_EQ(api->getControlValue(instance, control, &L), RTK_OK);
        return L;
    }
};

} // namespace

TEST_F(ChunkTest, ListsTheControlsChunkAndThePlugInsOwn)
{
    RTKFourCC ids[4] = {};
    // A null array with capacity 0 still answers the full count, so a caller can size its array
    // first.
    EXPECT_EQ(api->chunkIds(instance, nullptr, 0), 2);
    ASSERT_EQ(api->chunkIds(instance, ids, 4), 2);
    EXPECT_EQ(ids[0], RTASKit::kControlsChunkId);
    EXPECT_EQ(ids[1], kStateChunkId);
    EXPECT_STREQ(api->chunkName(instance, ids[0]), "Control Settings");
    EXPECT_STREQ(api->chunkName(instance, ids[1]), "Test State");
    EXPECT_EQ(api->chunkName(instance, 1), nullptr);
}

TEST_F(ChunkTest, AGetterOneByteShortOverflowsWithoutWritingPastTheCapacity)
{
    for (const RTASKit::FourCC id : {RTASKit::kControlsChunkId, kStateChunkId}) {
        uint32_t size = 0;
        ASSERT_EQ(api->chunkSize(instance, id, &size), RTK_OK);
        // The 16 extra bytes and the 0xAB fill reveal a stray write. The loop below starts at size
        // - 1, the first byte outside the stated capacity.
        std::vector<uint8_t> bytes(size + 16, 0xAB);
        EXPECT_EQ(api->getChunk(instance, id, bytes.data(), size - 1), RTK_ERR_CHUNK_OVERFLOW);
        for (size_t i = size - 1; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], 0xAB) << "byte " << i;
        EXPECT_EQ(api->getChunk(instance, id, bytes.data(), size), RTK_OK);
        RTASKit::SChunkHeader header;
        std::memcpy(&header, bytes.data(), sizeof header);
        EXPECT_EQ(header.GetSize(), size);
        EXPECT_EQ(header.GetID(), id);
    }
    uint8_t tiny[RTK_CHUNK_HEADER_SIZE] = {};
    // Here the capacity cannot hold even the header.
    EXPECT_EQ(api->getChunk(instance, kStateChunkId, tiny, RTK_CHUNK_HEADER_SIZE - 1), RTK_ERR_CHUNK_OVERFLOW);
    EXPECT_EQ(api->getChunk(instance, RTASKit::MakeFourCC('n', 'o', 'n', 'e'), tiny, sizeof tiny),
              RTK_ERR_UNKNOWN_CHUNK);
}

TEST_F(ChunkTest, RefusedChunksNeverReachThePlugIn)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t size;
    };
    auto sizeMismatch = ControlsChunk({{kGainId, 5}});
    std::vector<Case> cases;
    // The size field and the size argument agree on 55 and the id is a known one, which leaves the
    // header minimum as the reason to refuse.
    cases.push_back({"below the header", MakeChunk(55, RTASKit::kControlsChunkId), 55});
    // The bytes are a valid chunk; just the size argument is one less than the size field.
    cases.push_back({"size field differs", sizeMismatch, uint32_t(sizeMismatch.size() - 1)});
    cases.push_back({"id 0", MakeChunk(64, 0), 64});
    cases.push_back({"null buffer", {}, 64});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t* data = c.bytes.empty() ? nullptr : c.bytes.data();
        // Starting at 7 shows that a refused comparison still writes 0.
        int32_t equal = 7;
        EXPECT_EQ(api->setChunk(instance, data, c.size), RTK_ERR_BAD_CHUNK);
        EXPECT_EQ(api->compareChunk(instance, data, c.size, &equal), RTK_ERR_BAD_CHUNK);
        EXPECT_EQ(equal, 0);
    }
    // Over 64 MiB: refused on the size alone, so a small buffer is enough.
    auto huge = MakeChunk(64, RTASKit::kControlsChunkId);
    const uint32_t hugeSize = RTK_CHUNK_MAX_SIZE + 1;
    // The field is made to match the argument, so a mismatch between them cannot be what causes
    // the refusal.
    std::memcpy(huge.data(), &hugeSize, 4);
    EXPECT_EQ(api->setChunk(instance, huge.data(), RTK_CHUNK_MAX_SIZE + 1), RTK_ERR_BAD_CHUNK);
    // SetChunk and CompareChunk of the test process both raise this counter, so 0 covers both
    // calls.
    EXPECT_EQ(process->chunkCalls, 0);
    EXPECT_EQ(Value(2), 0);
}

TEST_F(ChunkTest, ControlsChunkRoundTripsWithoutExcludedControls)
{
    ASSERT_EQ(api->setControlValue(instance, 2, 1234), RTK_OK);
    ASSERT_EQ(api->setControlValue(instance, 3, -99), RTK_OK);
    ASSERT_EQ(api->setControlValue(instance, 4, 77), RTK_OK);
    const auto saved = Get(RTASKit::kControlsChunkId);
    // Bypass (master) and meter (excluded) stay out: gain and drive only.
    ASSERT_EQ(saved.size(), size_t(RTK_CHUNK_HEADER_SIZE + 4 + 2 * 8));
    EXPECT_EQ(saved, ControlsChunk({{kGainId, 1234}, {kDriveId, -99}}));

    int32_t equal = 0;
    EXPECT_EQ(api->compareChunk(instance, saved.data(), uint32_t(saved.size()), &equal), RTK_OK);
    EXPECT_EQ(equal, 1);
    api->setControlValue(instance, 2, 0);
    api->setControlValue(instance, 3, 0);
    EXPECT_EQ(api->compareChunk(instance, saved.data(), uint32_t(saved.size()), &equal), RTK_OK);
    EXPECT_EQ(equal, 0);

    // Empties the queue, so the last check sees just what the restore adds.
    Events();
    const int before = process->Gain().fromHostCalls;
    ASSERT_EQ(api->setChunk(instance, saved.data(), uint32_t(saved.size())), RTK_OK);
    EXPECT_EQ(Value(2), 1234);
    EXPECT_EQ(Value(3), -99);
    EXPECT_EQ(process->Gain().fromHostCalls, before + 1);
    EXPECT_TRUE(Events().empty()) << "a restore is the host's own write";
}

TEST_F(ChunkTest, ControlsChunkIgnoresUnknownAndExcludedIds)
{
    // Gain comes last, so the entries before it must be skipped rather than end the restore.
    // Bypass is sent as on and must stay at INT32_MIN, its off value.
    const auto chunk = ControlsChunk({{RTASKit::MakeFourCC('?', '?', '?', '?'), 5}, {kMeterId, 6},
                                      {kBypassId, INT32_MAX}, {kGainId, 8}});
    ASSERT_EQ(api->setChunk(instance, chunk.data(), uint32_t(chunk.size())), RTK_OK);
    EXPECT_EQ(Value(2), 8);
    EXPECT_EQ(Value(4), 0);
    EXPECT_EQ(Value(1), INT32_MIN);

    auto truncated = ControlsChunk({{kGainId, 9}});
    // Three entries would need 4 + 24 = 28 bytes after the header, and this chunk has 12. Its size
    // field still matches, so the count alone is wrong. Gain keeping 8 instead of 9 shows that the
    // one complete entry was not applied either.
    const uint32_t count = 3;
    std::memcpy(truncated.data() + RTK_CHUNK_HEADER_SIZE, &count, 4);
    EXPECT_EQ(api->setChunk(instance, truncated.data(), uint32_t(truncated.size())), RTK_ERR_BAD_CHUNK);
    EXPECT_EQ(Value(2), 8);
}
