#include "core/containers/GrowthStrategies.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace Morvo::Core
{

namespace
{
// The largest capacity the exponential strategy rounds to.
constexpr int64_t kLargestMultipleOf4 = INT_MAX / 4 * 4;
} // namespace

// Sizes are computed in 64 bits: near the 32-bit limit the spare growth is
// cut back to what still fits, and only a count that cannot be held at all
// fails, as an exhausted heap would.

int CExpGrowthStrategy::ComputeCapacity(int capacity, int count)
{
    const int64_t c = capacity;
    const int64_t n = count;
    int64_t wanted;
    if (n > c)
        wanted = std::max(std::min(c * 3 / 2, kLargestMultipleOf4), n);
    else if (n >= 2 * c / 3)
        return capacity;
    else
        wanted = n;

    if (wanted <= 0)
        return 0;
    const int64_t rounded = ((wanted - 1) / 4) * 4 + 4;
    if (rounded > INT_MAX)
        throw std::bad_alloc();
    return static_cast<int>(rounded);
}

int CStepGrowthStrategy::ComputeCapacity(int capacity, int count) const
{
    const int64_t c = capacity;
    const int64_t n = count;
    const int64_t s = m_step;
    if (n > c)
        return n >= c + s ? count : static_cast<int>(std::min<int64_t>(c + s, INT_MAX));
    return n < c - s ? count : capacity;
}

} // namespace Morvo::Core
