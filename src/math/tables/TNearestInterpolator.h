#pragma once

namespace Morvo::Core
{

// Lookup-table policy: the sample nearest to the position, the upper one at a
// tie. Needs no guard entries.
template <class TValue, class TPosition>
struct TNearestInterpolator
{
    static constexpr int GuardCount = 0;
    // Storage index of sample 0.
    static constexpr int FirstSample = 0;

    // `p` lies in [0, N - 1].
    static TValue Interpolate(const TValue* storage, TPosition p)
    {
        return storage[static_cast<int>(p + TPosition(0.5))];
    }

    // Nothing to write for `count` >= 1 samples.
    static void WriteGuards(TValue*, int) {}
};

} // namespace Morvo::Core
