#pragma once

#include "rtaskit/RTASKitFwd.h"
#include "rtaskit/RTKABI.h"

#include <cstddef>
#include <cstring>

namespace RTASKit
{

using SMIDIPacket = RTKMIDIPacket;
static_assert(sizeof(SMIDIPacket) == 14);
static_assert(offsetof(SMIDIPacket, data) == 8);

// The header in front of every chunk: the total size (bytes 0-3) and the id
// (bytes 20-23), native-endian; all other bytes 0. On entry to a getter the
// size field holds the capacity of the host's buffer. The data follows at
// byte 56.
struct SChunkHeader
{
    uint8_t bytes[RTK_CHUNK_HEADER_SIZE];

    uint32_t GetSize() const { return Read(RTK_CHUNK_SIZE_OFFSET); }
    void SetSize(uint32_t size) { Write(RTK_CHUNK_SIZE_OFFSET, size); }
    FourCC GetID() const { return Read(RTK_CHUNK_ID_OFFSET); }
    void SetID(FourCC id) { Write(RTK_CHUNK_ID_OFFSET, id); }
    uint8_t* Data() { return bytes + RTK_CHUNK_HEADER_SIZE; }
    const uint8_t* Data() const { return bytes + RTK_CHUNK_HEADER_SIZE; }

private:
    uint32_t Read(size_t offset) const
    {
        uint32_t value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }
    void Write(size_t offset, uint32_t value) { std::memcpy(bytes + offset, &value, sizeof value); }
};
static_assert(sizeof(SChunkHeader) == 56);

struct SRect16
{
    int16_t top, left, bottom, right;
};
static_assert(sizeof(SRect16) == 8);

struct SPoint16
{
    int16_t v, h;
};
static_assert(sizeof(SPoint16) == 4);

// An opaque 40-byte record for the host's token dispatcher.
struct SHostToken
{
    uint8_t bytes[40];
};
static_assert(sizeof(SHostToken) == 40);

// An auxiliary output stem; its channels follow the main outputs.
struct CAOSInfo
{
    int32_t stem = 0;
    int32_t firstChannel = 0; // 1-based
    char name[256] = {};      // at most 255 characters
    int32_t value = 0;
};

} // namespace RTASKit
