#pragma once

#include <cstdint>

// The binary interface between the host and hosted plug-in modules: plain
// records and abstract classes whose virtual slots are the contract. Only
// modules compiled against these headers interoperate; the interface ids
// below are this layer's own.
namespace Morvo::Audio::VST3Host::ABI
{

using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using tresult = std::int32_t;
// A null-terminated ASCII text: platform types, view names, message ids.
using FIDString = const char*;
using TChar = char16_t;
// 128 UTF-16 units; a full array may lack its terminator.
using String128 = TChar[128];
inline constexpr int kString128Units = 128;

inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);

// A class or interface identifier; its bytes are in the order of its text.
struct TUID
{
    std::uint8_t bytes[16];

    constexpr bool operator==(const TUID&) const = default;
};
static_assert(sizeof(TUID) == 16);

// Builds an id from its four 32-bit parts, most significant byte first.
constexpr TUID MakeTUID(uint32 a, uint32 b, uint32 c, uint32 d)
{
    TUID id{};
    const uint32 parts[4] = {a, b, c, d};
    for (int i = 0; i < 16; ++i)
        id.bytes[i] = static_cast<std::uint8_t>(parts[i / 4] >> (24 - 8 * (i % 4)));
    return id;
}

// Every interface derives from it. queryInterface hands out the asked
// interface with one more reference, or sets *object to null and answers
// kNoInterface; addRef and release answer the new count.
class FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000001);

    virtual tresult queryInterface(const TUID& interfaceId, void** object) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;

protected:
    // Objects are deleted by release, never through an interface.
    ~FUnknown() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
