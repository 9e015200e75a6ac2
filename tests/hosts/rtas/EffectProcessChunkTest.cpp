/*
 * Checks how the host API saves, restores and compares an instance's state as a chunk: a 56-byte
 * header with the total size at offset 0, then XML text without line breaks and a closing NUL. A
 * chunk read from one instance is handed to a second, and control 2 shows whether the state
 * arrived. Damaged chunks must leave the receiver as it was, and short buffers must get no text.
 * The last two tests swap in a fake effect for a failing write and for a preset without saved
 * state.
 */
#include "RTASFakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace RTASTests;

namespace
{

constexpr RTASKit::FourCC kStateId = RTASKit::MakeFourCC('o', 'm', 'v', 'r');

uint32_t Read32(const std::vector<uint8_t>& chunk, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, chunk.data() + offset, 4);
    return value;
}

void Write32(std::vector<uint8_t>& chunk, size_t offset, uint32_t value)
{
    std::memcpy(chunk.data() + offset, &value, 4);
}

std::string Text(const std::vector<uint8_t>& chunk)
{
    // The string ends at the first NUL after the header, so the chunk must hold one; without it
    // the read would run past the vector.
    return reinterpret_cast<const char*>(chunk.data() + RTK_CHUNK_HEADER_SIZE);
}

class StateChunkTest : public ::testing::Test
{
protected:
    StateChunkTest() : first(host.Create(1)), second(host.Create(1)) {}

    std::vector<uint8_t> State(RTKInstance* instance)
    {
        uint32_t size = 0;
        EXPECT_EQ(host.api->chunkSize(instance, kStateId, &size), RTK_OK);
        std::vector<uint8_t> chunk(size);
        EXPECT_EQ(host.api->getChunk(instance, kStateId, chunk.data(), size), RTK_OK);
        return chunk;
    }
    int32_t Drive(RTKInstance* instance)
    {
        int32_t L = 0;
        host.api->getControlValue(instance, 2, &L);
        return L;
    }
    bool Equal(RTKInstance* instance, const std::vector<uint8_t>& chunk)
    {
        int32_t equal = -1;
        EXPECT_EQ(host.api->compareChunk(instance, chunk.data(), uint32_t(chunk.size()), &equal), RTK_OK);
        return equal != 0;
    }

    // Declared before the instances, because members are built in this order and both come from
    // host.Create.
    CKitHost host;
    RTKInstance* first;
    RTKInstance* second;
};

} // namespace

TEST_F(StateChunkTest, SizeQueriesAndTheChunkAgree)
{
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    ASSERT_EQ(host.api->chunkSize(first, kStateId, &size1), RTK_OK);
    ASSERT_EQ(host.api->chunkSize(first, kStateId, &size2), RTK_OK);
    EXPECT_EQ(size1, size2);
    std::vector<uint8_t> chunk(size1);
    ASSERT_EQ(host.api->getChunk(first, kStateId, chunk.data(), size1), RTK_OK);
    EXPECT_EQ(Read32(chunk, 0), size1);
    EXPECT_EQ(Read32(chunk, 20), kStateId);
    EXPECT_EQ(chunk.back(), 0);
    // 57 is the 56-byte header plus the NUL. Text stops at the first NUL, so equality also rules
    // out an earlier one: a 257-byte chunk must give 200 characters.
    EXPECT_EQ(Text(chunk).size() + 57, size1);
    EXPECT_EQ(Text(chunk).rfind("<?xml", 0), 0u);
    EXPECT_NE(Text(chunk).find("<Preset"), std::string::npos);
    EXPECT_EQ(Text(chunk).find('\n'), std::string::npos);
}

TEST_F(StateChunkTest, GetterWorksWithoutASizeQuery)
{
    std::vector<uint8_t> chunk(1 << 20);
    ASSERT_EQ(host.api->getChunk(first, kStateId, chunk.data(), uint32_t(chunk.size())), RTK_OK);
    // The size field cuts the 1 MiB buffer down to what was written, so it can be compared byte
    // for byte with a chunk fetched through a size query.
    chunk.resize(Read32(chunk, 0));
    EXPECT_EQ(chunk, State(first));
}

TEST_F(StateChunkTest, SetterRestoresAnotherInstancesParameters)
{
    ASSERT_EQ(host.api->setControlValue(first, 2, 123456789), RTK_OK);
    // Without a difference to begin with, the final comparison would pass even if setChunk did
    // nothing.
    ASSERT_NE(Drive(second), Drive(first));
    const std::vector<uint8_t> chunk = State(first);
    ASSERT_EQ(host.api->setChunk(second, chunk.data(), uint32_t(chunk.size())), RTK_OK);
    EXPECT_EQ(Drive(second), Drive(first));
}

TEST_F(StateChunkTest, BrokenChunksRestoreOrLeaveTheState)
{
    ASSERT_EQ(host.api->setControlValue(first, 2, 123456789), RTK_OK);
    const std::vector<uint8_t> good = State(first);
    const int32_t before = Drive(second);
    struct SCase
    {
        const char* what;
        std::vector<uint8_t> chunk;
        bool restores;
    };
    std::vector<SCase> cases;
    cases.push_back({"NUL only at the last byte", good, true});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 56), false});
    cases.push_back({"empty text", std::vector<uint8_t>(good.begin(), good.begin() + 57), false});
    // The whole text without its NUL: valid XML that runs to the chunk's end.
    cases.push_back({"no NUL", std::vector<uint8_t>(good.begin(), good.end() - 1), false});
    std::vector<uint8_t> early = good;
    // Halfway through the text: a 257-byte chunk has 200 characters, so the NUL lands on byte 56 +
    // 100 = 156 and leaves XML that is cut short.
    early[56 + (good.size() - 57) / 2] = 0;
    cases.push_back({"an early NUL", early, false});
    std::vector<uint8_t> unterminated = good;
    unterminated.back() = '>';
    cases.push_back({"last byte not NUL", unterminated, false});
    for (SCase& c : cases) {
        // A case that restores leaves the second instance changed, so each round starts again from
        // the old value.
        ASSERT_EQ(host.api->setControlValue(second, 2, before), RTK_OK);
        // The size field is made to match the shortened chunk; otherwise a case could be refused
        // for its size and tell nothing about its text.
        Write32(c.chunk, 0, uint32_t(c.chunk.size()));
        host.api->setChunk(second, c.chunk.data(), uint32_t(c.chunk.size()));
        EXPECT_EQ(Drive(second), c.restores ? Drive(first) : before) << c.what;
    }
}

TEST_F(StateChunkTest, ABufferOneByteShortGetsNothing)
{
    uint32_t size = 0;
    ASSERT_EQ(host.api->chunkSize(first, kStateId, &size), RTK_OK);
    std::vector<uint8_t> chunk(size, 0xAB);
    EXPECT_NE(host.api->getChunk(first, kStateId, chunk.data(), size - 1), RTK_OK);
    EXPECT_EQ(chunk[56], 0xAB);
    // The text waits for the next call.
    ASSERT_EQ(host.api->getChunk(first, kStateId, chunk.data(), size), RTK_OK);
    EXPECT_EQ(chunk, State(first));
}

TEST_F(StateChunkTest, GrownStateDoesNotOverflowAnEarlierSize)
{
    const std::vector<uint8_t> small = State(first);
    bool grew = false;
    // L runs through 1, 12352, 98809 and on to 242178409; the next value, 1695261208, ends the
    // loop and still fits in int32_t.
    for (int32_t L = 1; !grew && L < 1 << 30; L = L * 7 + 12345) {
        host.api->setControlValue(first, 2, L);
        uint32_t size = 0;
        host.api->chunkSize(first, kStateId, &size);
        std::vector<uint8_t> scratch(size);
        // Fetching after each size query means the short call below does not follow an unanswered
        // query, so it meets the grown state on its own.
        host.api->getChunk(first, kStateId, scratch.data(), size);
        grew = size > small.size();
    }
    ASSERT_TRUE(grew);
    std::vector<uint8_t> chunk(small.size() + 64, 0xAB);
    EXPECT_NE(host.api->getChunk(first, kStateId, chunk.data(), uint32_t(small.size())), RTK_OK);
    EXPECT_EQ(chunk[56], 0xAB);
}

TEST_F(StateChunkTest, ComparisonSeesTheCurrentState)
{
    const std::vector<uint8_t> chunk = State(first);
    EXPECT_TRUE(Equal(first, chunk));
    EXPECT_TRUE(Equal(second, chunk));
    std::vector<uint8_t> unterminated = chunk;
    unterminated.back() = ' ';
    EXPECT_FALSE(Equal(first, unterminated));
    ASSERT_EQ(host.api->setControlValue(first, 2, 123456789), RTK_OK);
    EXPECT_FALSE(Equal(first, chunk));
}

TEST(EffectProcessChunkTest, AFailedWriteIsAFailure)
{
    SFakeEffectSetup setup;
    setup.failWrite = true;
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    // Not zero, so the check below proves that the failing call clears it.
    uint32_t size = 1234;
    EXPECT_NE(host.api->chunkSize(instance, kStateId, &size), RTK_OK);
    EXPECT_EQ(size, 0u);
    std::vector<uint8_t> chunk(4096, 0xAB);
    EXPECT_NE(host.api->getChunk(instance, kStateId, chunk.data(), uint32_t(chunk.size())), RTK_OK);
    EXPECT_EQ(chunk[56], 0xAB);
}

TEST(EffectProcessChunkTest, AnEmptyPresetWithoutStateSavingIsASuccess)
{
    SFakeEffectSetup setup;
    setup.saveState = false;
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    uint32_t size = 0;
    ASSERT_EQ(host.api->chunkSize(instance, kStateId, &size), RTK_OK);
    std::vector<uint8_t> chunk(size);
    ASSERT_EQ(host.api->getChunk(instance, kStateId, chunk.data(), size), RTK_OK);
    EXPECT_NE(Text(chunk).find("<Preset/>"), std::string::npos) << Text(chunk);
}
