#pragma once

#include <cstdint>

namespace Morvo::Serialization
{

// Counts read from stored data are untrusted: more elements than this is not
// data the system wrote, and is refused rather than looped over or allocated.
inline constexpr int64_t kMaxStoredCount = int64_t(1) << 20;

inline bool IsPlausibleStoredCount(int64_t count)
{
    return count >= 0 && count <= kMaxStoredCount;
}

} // namespace Morvo::Serialization
