// CTransferFunction::Shape::ApplyPairs: the transfer curve on several
// samples per instruction. Both sides of every choice are computed and the
// choice is a bit mask, with the operations of the one-sample code in the
// same order, so a lane gives the value the branches would. The blend with
// its powers stays one library call per sample.
#include "effect/shaping/CTransferFunction.h"
#include "effect/shaping/TransferLanes.h"

#include <cstring>

namespace PluginsFilters
{

namespace
{
using namespace TransferLanes;

// W lanes at a time, the rest a pair at a time.
template <int W, bool Symmetric, bool Plain>
[[gnu::always_inline]] inline void Run(const CTransferFunction::Shape& shape, double* pairs, int count,
                                       const double* mixes, int shift, bool secondLane, bool identity)
{
    using Wide = TLanes<W>;
    constexpr int kPairs = W / 2;
    const int frames = ((count - 1) >> shift) + 1;
    // At mix 0 every sample is its input, whatever the curve gives.
    if (Wide::All(mixes, frames, 0.0))
    {
        if (!secondLane)
            for (int j = 0; j < count; ++j)
                pairs[2 * j + 1] = 0.0;
        return;
    }
    const bool shaped = Wide::All(mixes, frames, 1.0);
    // The default curve leaves the samples as they are: no need to compute it.
    if (shaped && identity && Wide::PassIdentity(pairs, count, Wide::Active(secondLane)))
        return;
    if constexpr (W == 8)
        if (!shaped)
        {
            // The blends call the library lane by lane, which is slower
            // from eight lanes than from four.
            Run<4, Symmetric, Plain>(shape, pairs, count, mixes, shift, secondLane, false);
            return;
        }
    const typename Wide::template TTransfer<Symmetric, Plain> wide(shape);
    const typename Wide::B active = Wide::Active(secondLane);
    int j = 0;
    if (shaped)
        for (; j + kPairs <= count; j += kPairs)
            wide.StepShaped(pairs, j, active);
    else
        for (; j + kPairs <= count; j += kPairs)
            wide.Step(pairs, j, mixes, shift, active);
    if constexpr (W > 2)
    {
        using Narrow = TLanes<2>;
        const typename Narrow::template TTransfer<Symmetric, Plain> narrow(shape);
        const typename Narrow::B narrowActive = Narrow::Active(secondLane);
        for (; j < count; ++j)
            narrow.Step(pairs, j, mixes, shift, narrowActive);
    }
}

template <bool Symmetric, bool Plain>
void Run2(const CTransferFunction::Shape& shape, double* pairs, int count, const double* mixes, int shift,
          bool secondLane, bool identity)
{
    Run<2, Symmetric, Plain>(shape, pairs, count, mixes, shift, secondLane, identity);
}

#if defined(__x86_64__) || defined(__i386__)
template <bool Symmetric, bool Plain>
[[gnu::target("avx2")]] void Run4(const CTransferFunction::Shape& shape, double* pairs, int count,
                                  const double* mixes, int shift, bool secondLane, bool identity)
{
    Run<4, Symmetric, Plain>(shape, pairs, count, mixes, shift, secondLane, identity);
}

// Eight lanes in one 512-bit register: half the steps of four where the
// processor runs the full width natively.
template <bool Symmetric, bool Plain>
[[gnu::target("avx512f,avx512vl")]] void Run8(const CTransferFunction::Shape& shape, double* pairs, int count,
                                              const double* mixes, int shift, bool secondLane, bool identity)
{
    Run<8, Symmetric, Plain>(shape, pairs, count, mixes, shift, secondLane, identity);
}

template <int W>
[[gnu::always_inline]] inline bool PassIdentityWide(double* pairs, int count, bool secondLane)
{
    return TLanes<W>::PassIdentity(pairs, count, TLanes<W>::Active(secondLane));
}

[[gnu::target("avx2")]] bool PassIdentity4(double* pairs, int count, bool secondLane)
{
    return PassIdentityWide<4>(pairs, count, secondLane);
}

[[gnu::target("avx512f,avx512vl")]] bool PassIdentity8(double* pairs, int count, bool secondLane)
{
    return PassIdentityWide<8>(pairs, count, secondLane);
}

int WidestLanes()
{
    // Also right when called from a static constructor.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
        return 8;
    return __builtin_cpu_supports("avx2") ? 4 : 2;
}
#else
int WidestLanes()
{
    return 2;
}
#endif

const int kWidestLanes = WidestLanes();

template <bool Symmetric, bool Plain>
void RunWith(int lanes, const CTransferFunction::Shape& shape, double* pairs, int count, const double* mixes,
             int shift, bool secondLane, bool identity = false)
{
#if defined(__x86_64__) || defined(__i386__)
    if (lanes == 8)
    {
        Run8<Symmetric, Plain>(shape, pairs, count, mixes, shift, secondLane, identity);
        return;
    }
    if (lanes == 4)
    {
        Run4<Symmetric, Plain>(shape, pairs, count, mixes, shift, secondLane, identity);
        return;
    }
#endif
    Run2<Symmetric, Plain>(shape, pairs, count, mixes, shift, secondLane, identity);
}

} // namespace

bool CTransferFunction::Shape::ApplyPairsWith(int lanes, double* pairs, int count, const double* mixes,
                                              int shift, bool secondLane) const
{
    if ((lanes != 2 && lanes != 4 && lanes != 8) || lanes > kWidestLanes)
        return false;
    if (count <= 0)
        return true;
    // The default curve first, without comparing its halves: where the
    // curve must be computed after all, choosing the half lane by lane is
    // right for any curve.
    if (Identity(*this))
        RunWith<false, true>(lanes, *this, pairs, count, mixes, shift, secondLane, true);
    else if (Symmetric(curve))
    {
        if (Plain(*this))
            RunWith<true, true>(lanes, *this, pairs, count, mixes, shift, secondLane);
        else
            RunWith<true, false>(lanes, *this, pairs, count, mixes, shift, secondLane);
    }
    else if (Plain(*this))
        RunWith<false, true>(lanes, *this, pairs, count, mixes, shift, secondLane);
    else
        RunWith<false, false>(lanes, *this, pairs, count, mixes, shift, secondLane);
    return true;
}

void CTransferFunction::Shape::ApplyPairs(double* pairs, int count, const double* mixes, int shift,
                                          bool secondLane) const
{
    ApplyPairsWith(kWidestLanes, pairs, count, mixes, shift, secondLane);
}

bool CTransferFunction::Shape::IsIdentity() const
{
    return Identity(*this);
}

void CTransferFunction::Shape::PassIdentity(double* pairs, int count, bool secondLane) const
{
    if (count <= 0)
        return;
    bool passed = false;
#if defined(__x86_64__) || defined(__i386__)
    if (kWidestLanes == 8)
        passed = PassIdentity8(pairs, count, secondLane);
    else if (kWidestLanes == 4)
        passed = PassIdentity4(pairs, count, secondLane);
    else
#endif
        passed = PassIdentityWide<2>(pairs, count, secondLane);
    // A sample too large for the identity: the curve computed.
    if (!passed)
    {
        const double full = 1.0;
        ApplyPairs(pairs, count, &full, UniformMix, secondLane);
    }
}

} // namespace PluginsFilters
