#pragma once

namespace Morvo::Core
{

// Lookup-table policy: a cubic between the two samples around the position
// whose slope at each sample is the harmonic mean of the two neighbouring
// differences when they have the same sign, and 0 otherwise (extrema, flat
// runs, both ends). Each segment is monotonic and never overshoots its
// samples. Guards: one copy of the first sample before it, two copies of the
// last after it.
template <class TValue, class TPosition>
struct TConstrainedSplineInterpolator
{
    static constexpr int GuardCount = 3;
    // Storage index of sample 0.
    static constexpr int FirstSample = 1;

    // `p` lies in [0, N - 1].
    static TValue Interpolate(const TValue* storage, TPosition p)
    {
        const TPosition q = p + TPosition(1);
        const int j = static_cast<int>(q);
        const TPosition t = q - static_cast<TPosition>(j);
        const TValue s0 = storage[j - 1];
        const TValue s1 = storage[j];
        const TValue s2 = storage[j + 1];
        const TValue s3 = storage[j + 2];
        const TValue c = TValue(2) / TValue(3);

        const TValue d = s2 - s1;
        const TValue e = (s3 - s2) * d;
        const TValue b = e > TValue(0) ? e * c / (s3 - s1) : TValue(0);
        const TValue f = (s1 - s0) * d;
        const TValue a = f > TValue(0) ? f * c / (s2 - s0) : TValue(0);
        const TValue w = d - (TValue(2) * a + b);
        const TValue v = (TValue(2) * b + a) - d - w;
        return (d - TValue(3) * w - v) * t + (v * t + TValue(3) * w) * t * t + s1;
    }

    // Rewrites the guards of `count` >= 1 samples held from `storage + 1`.
    static void WriteGuards(TValue* storage, int count)
    {
        storage[0] = storage[1];
        storage[count + 1] = storage[count];
        storage[count + 2] = storage[count];
    }
};

} // namespace Morvo::Core
