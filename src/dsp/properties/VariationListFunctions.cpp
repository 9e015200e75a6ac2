/*
 * Trims, counts and rescales lists of value vectors. Trimming and counting both scan from the last
 * vector down with HasNonZero, so a zero vector below a non-zero one keeps its place.
 */
#include "dsp/properties/VariationListFunctions.h"

#include <algorithm>

namespace Morvo::Audio::DSP
{

namespace
{
bool HasNonZero(const Containers::IConstValueVector<double>& values, int start, int end)
{
    for (int i = start; i < end; ++i)
        if (!(values.GetValue(i) == 0.0))
            return true;
    return false;
}
} // namespace

void TrimZeroVariations(CVariationsList& list)
{
    int count = list.GetCount();
    while (count > 0 && !HasNonZero(list.Get(count - 1), 0, list.Get(count - 1).GetCount()))
        --count;
    list.SetCount(count);
}

int CountNonZeroVariations(const VariationsList& list, int offset, int count)
{
    if (list.GetCount() == 0)
        return 0;
    const int n = list.Get(0).GetCount();
    if (n == 0)
        return 0;
    // The sum is formed in long long, since start plus a huge count could overflow int. With n 8,
    // offset 6 and count 4 the range is 6 to 8, end excluded.
    const int start = std::max(0, std::min(offset, n - 1));
    const int end = static_cast<int>(std::min<long long>(n, static_cast<long long>(start) + count));
    for (int v = list.GetCount() - 1; v >= 0; --v)
    {
        const Containers::IConstValueVector<double>& values = list.Get(v);
        if (HasNonZero(values, start, std::min(end, values.GetCount())))
            return v + 1;
    }
    return 0;
}

void HalveVariationsStep(CVariationsList& list)
{
    if (list.GetCount() == 2)
    {
        CDynamicParamsValues& first = list.GetItem(0);
        CDynamicParamsValues& second = list.GetItem(1);
        const int n = std::min(first.GetCount(), second.GetCount());
        for (int i = 0; i < n; ++i)
        {
            // S is scaled first because F uses the scaled value: F 4 and S 8 become 3 and 2.
            // Adding S to F before each step, two half steps give 5 + 7, the full step's 12.
            const double s = second.GetValue(i) * 0.25;
            second.SetValue(i, s);
            first.SetValue(i, (first.GetValue(i) + s) * 0.5);
        }
    }
    else if (list.GetCount() == 1)
    {
        CDynamicParamsValues& first = list.GetItem(0);
        for (int i = 0; i < first.GetCount(); ++i)
            first.SetValue(i, first.GetValue(i) * 0.5);
    }
}

} // namespace Morvo::Audio::DSP
