#include "math/tables/HistogramSlots.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Built with -ffp-contract=off: a fused multiply-add would round the bin
// positions differently at different widths.

namespace Morvo::Math::HistogramSlots
{
namespace
{
// Sixteen values a step at every width (one, two or four vectors of the
// width the caller is built for), so that every step starts the lanes
// afresh.
constexpr int W = 16;
static_assert(W % kLanes == 0 && (kLanes & (kLanes - 1)) == 0);

int Lane(int lane, int index)
{
    return (lane + index) & (kLanes - 1);
}

// Clamping the position rather than the value gives the same bins in fewer
// steps; a NaN fails the first comparison and lands in 0.
int Bin(float value, const CScale& s)
{
    float position = (value - s.min) * s.scale + 0.5f;
    position = position > 0.0f ? position : 0.0f;
    position = position < s.last ? position : s.last;
    return static_cast<int>(position);
}

// The vector types of Run, named outside it: the compiler does not take a
// vector type declared with a template's size for a conversion.
template <int Bytes>
struct Vectors
{
    typedef float Floats __attribute__((vector_size(Bytes)));
    typedef int Ints __attribute__((vector_size(Bytes)));
};

// The slots of whole steps of values with the operations of Bin, in vectors
// of `Bytes`; returns how many values it did. Each vector is as wide as the
// instructions of the caller: the compiler turns the selects of a vector
// wider than its registers into one value at a time.
template <int Bytes>
[[gnu::always_inline]] inline int Run(const float* values, int count, const CScale& s, int lane, int* slots)
{
    using Floats = typename Vectors<Bytes>::Floats;
    using Ints = typename Vectors<Bytes>::Ints;
    constexpr int V = Bytes / static_cast<int>(sizeof(float));
    static_assert(W % V == 0);
    // Lane(lane, k) of each k, a vector at a time: the count ramp is a
    // constant, the rest two operations a vector.
    Ints ramp;
    for (int k = 0; k < V; ++k)
        ramp[k] = k;
    Ints lanes[W / V];
    for (int part = 0; part < W / V; ++part)
        lanes[part] = (ramp + (lane + part * V)) & (kLanes - 1);
    const Floats min = Floats{} + s.min;
    const Floats scale = Floats{} + s.scale;
    const Floats half = Floats{} + 0.5f;
    const Floats zero = Floats{};
    const Floats last = Floats{} + s.last;
    int i = 0;
    for (; i + W <= count; i += W)
        for (int part = 0; part < W / V; ++part)
        {
            Floats position;
            std::memcpy(&position, values + i + part * V, sizeof position);
            position = (position - min) * scale + half;
            position = position > zero ? position : zero;
            position = position < last ? position : last;
            const Ints slot = __builtin_convertvector(position, Ints) * kLanes + lanes[part];
            std::memcpy(slots + i + part * V, &slot, sizeof slot);
        }
    return i;
}

void Tail(const float* values, int from, int count, const CScale& s, int lane, int* slots)
{
    for (int i = from; i < count; ++i)
        slots[i] = Bin(values[i], s) * kLanes + Lane(lane, i);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx512f")]] int Run512(const float* values, int count, const CScale& s, int lane, int* slots)
{
    return Run<64>(values, count, s, lane, slots);
}

[[gnu::target("avx2")]] int Run256(const float* values, int count, const CScale& s, int lane, int* slots)
{
    return Run<32>(values, count, s, lane, slots);
}

// Eight bins a step: each bin's lanes added into eight partial sums, then
// the partials of all eight reduced together by pairwise adds. Integer sums,
// so the order of the adds does not matter.
[[gnu::target("avx2")]] int SumLanes256(const std::uint32_t* counts, int bins, std::uint32_t* sums,
                                        std::uint32_t& largest)
{
    static_assert(kLanes == 16);
    __m256i top = _mm256_setzero_si256();
    int bin = 0;
    for (; bin + 8 <= bins; bin += 8)
    {
        __m256i partial[8];
        for (int k = 0; k < 8; ++k)
        {
            const auto* lanes = reinterpret_cast<const __m256i*>(counts + (bin + k) * kLanes);
            partial[k] = _mm256_add_epi32(_mm256_loadu_si256(lanes), _mm256_loadu_si256(lanes + 1));
        }
        // Adds within 128-bit halves: `low` holds bins 0 to 3, each the sum of
        // its partials 0-3 in the low half and 4-7 in the high one; `high`
        // bins 4 to 7 alike. Adding the halves finishes the sums.
        const __m256i low = _mm256_hadd_epi32(_mm256_hadd_epi32(partial[0], partial[1]),
                                              _mm256_hadd_epi32(partial[2], partial[3]));
        const __m256i high = _mm256_hadd_epi32(_mm256_hadd_epi32(partial[4], partial[5]),
                                               _mm256_hadd_epi32(partial[6], partial[7]));
        const __m256i sum = _mm256_add_epi32(_mm256_permute2x128_si256(low, high, 0x20),
                                             _mm256_permute2x128_si256(low, high, 0x31));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + bin), sum);
        top = _mm256_max_epu32(top, sum);
    }
    alignas(32) std::uint32_t tops[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(tops), top);
    for (const std::uint32_t t : tops)
        largest = t > largest ? t : largest;
    return bin;
}

int SumLanesWidest(const std::uint32_t* counts, int bins, std::uint32_t* sums, std::uint32_t& largest)
{
    return __builtin_cpu_supports("avx2") ? SumLanes256(counts, bins, sums, largest) : 0;
}

int RunWidest(const float* values, int count, const CScale& s, int lane, int* slots)
{
    if (__builtin_cpu_supports("avx512f"))
        return Run512(values, count, s, lane, slots);
    if (__builtin_cpu_supports("avx2"))
        return Run256(values, count, s, lane, slots);
    return Run<16>(values, count, s, lane, slots);
}
#else
int RunWidest(const float* values, int count, const CScale& s, int lane, int* slots)
{
    return Run<16>(values, count, s, lane, slots);
}

int SumLanesWidest(const std::uint32_t*, int, std::uint32_t*, std::uint32_t&)
{
    return 0;
}
#endif

std::uint32_t SumLanesFrom(int bin, const std::uint32_t* counts, int bins, std::uint32_t* sums,
                           std::uint32_t largest)
{
    for (; bin < bins; ++bin)
    {
        std::uint32_t sum = 0;
        for (int lane = 0; lane < kLanes; ++lane)
            sum += counts[bin * kLanes + lane];
        sums[bin] = sum;
        largest = sum > largest ? sum : largest;
    }
    return largest;
}
} // namespace

void ComputePortable(const float* values, int count, const CScale& scale, int lane, int* slots)
{
    Tail(values, Run<16>(values, count, scale, lane, slots), count, scale, lane, slots);
}

void Compute(const float* values, int count, const CScale& scale, int lane, int* slots)
{
    // Single pushes skip the set-up of the vectors.
    const int done = count < W ? 0 : RunWidest(values, count, scale, lane, slots);
    Tail(values, done, count, scale, lane, slots);
}

std::uint32_t SumLanesPortable(const std::uint32_t* counts, int bins, std::uint32_t* sums)
{
    return SumLanesFrom(0, counts, bins, sums, 0);
}

std::uint32_t SumLanes(const std::uint32_t* counts, int bins, std::uint32_t* sums)
{
    std::uint32_t largest = 0;
    const int done = bins < 8 ? 0 : SumLanesWidest(counts, bins, sums, largest);
    return SumLanesFrom(done, counts, bins, sums, largest);
}

} // namespace Morvo::Math::HistogramSlots
