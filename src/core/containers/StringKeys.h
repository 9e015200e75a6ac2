#pragma once

#include "core/strings/CCharString.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <cstring>

namespace Morvo::CoreUtilities
{

// Hash and equality of string keys. Keys are compared and hashed by their
// text, never by their address: 32-bit FNV-1a over the bytes before the
// terminator.

inline uint32_t HashText(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const char* p = text ? text : ""; *p; ++p)
    {
        hash ^= static_cast<unsigned char>(*p);
        hash *= 16777619u;
    }
    return hash;
}

struct CCharStringHash
{
    size_t operator()(const Core::CCharString& key) const { return HashText(key.GetString()); }
};

struct CCharStringEquals
{
    bool operator()(const Core::CCharString& a, const Core::CCharString& b) const { return a == b; }
};

struct CCharHash
{
    size_t operator()(const char* key) const { return HashText(key); }
};

struct CCharEquals
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) == 0; }
};

// Map keyed by framework strings; it holds its own copy of each key.
template <class V>
using TCharStringMap = boost::unordered_map<Core::CCharString, V, CCharStringHash, CCharStringEquals>;

// Map keyed by C strings that the caller keeps alive.
template <class V>
using TCharMap = boost::unordered_map<const char*, V, CCharHash, CCharEquals>;

} // namespace Morvo::CoreUtilities
