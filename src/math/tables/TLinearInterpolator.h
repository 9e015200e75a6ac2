#pragma once

namespace Morvo::Core
{

// Lookup-table policy: straight line between the two samples around the
// position. One guard after the last sample repeats it, so position N - 1
// reads a pair like every other.
template <class TValue, class TPosition>
struct TLinearInterpolator
{
    static constexpr int GuardCount = 1;
    // Storage index of sample 0.
    static constexpr int FirstSample = 0;

    // `p` lies in [0, N - 1].
    static TValue Interpolate(const TValue* storage, TPosition p)
    {
        const int k = static_cast<int>(p);
        return (storage[k + 1] - storage[k]) * (p - static_cast<TPosition>(k)) + storage[k];
    }

    // Rewrites the guard of `count` >= 1 samples held from `storage`.
    static void WriteGuards(TValue* storage, int count) { storage[count] = storage[count - 1]; }
};

} // namespace Morvo::Core
