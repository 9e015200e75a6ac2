#include "effect/resampling/CHalfBandFilter.h"

#include "effect/resampling/HalfBandLanes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace PluginsFilters
{

namespace
{
using Row = double[CHalfBandFilter::MaxStrength];
// Indexed by strength, then chain (A, B). Read across both rows each design
// is increasing: c0 in A, c1 in B, c2 in A, ...
const Row kOversamplingTable[CHalfBandFilter::MaxStrength + 1][2] = {
    {{}, {}},
    {{0.23647102099689224}, {0.7145421497126001}},
    {{0.12073211751675449, 0.6632020224193995}, {0.3903621872345006, 0.890786832653497}},
    {{0.1271414136264853, 0.6528245886369117, 0.9176942834328115},
     {0.40056789819445626, 0.8204163891923343, 0.9763114515836773}},
    {{0.07711507983241622, 0.4820706250610472, 0.7968204713315797, 0.9412514277740471},
     {0.2659685265210946, 0.6651041532634957, 0.8841015085506159, 0.9820054141886075}},
    {{0.051457617441190984, 0.35978656070567017, 0.6725475931034693, 0.8590884928249939, 0.9540209867860787},
     {0.18621906251989334, 0.529951372847964, 0.7810257527489514, 0.9141815687605308, 0.985475023014907}},
    {{0.036681502163648017, 0.2746317593794541, 0.5610989697879195, 0.769741833862266, 0.8922608180038789,
      0.962094548378084},
     {0.13654762463195771, 0.42313861743656667, 0.6775400499741616, 0.839889624849638, 0.9315419599631839,
      0.9878163707328971}},
};
// Row 0 is never used: strength 0 in anti-alias mode falls back like an
// unknown strength.
const Row kAntiAliasTable[CHalfBandFilter::MaxStrength + 1][2] = {
    {{}, {}},
    {{0.23647102099689224}, {0.7145421497126001}},
    {{0.07986642623635751, 0.5453536510711322}, {0.28382934487410993, 0.8344118914807379}},
    {{0.06029739095712437, 0.4125907203610563, 0.7727156537429234},
     {0.21597144456092948, 0.6043586264658363, 0.9238861386532906}},
    {{0.03583278843106211, 0.2720401433964576, 0.5720571972357003, 0.827124761997324},
     {0.1340901419430669, 0.4243248712718685, 0.7062921421386394, 0.9415030941737551}},
    {{0.02366831419883467, 0.18989476227180174, 0.43157318062118555, 0.6632020224193995, 0.860015542499582},
     {0.09056555904993387, 0.3078575723749043, 0.5516782402507934, 0.7652146863779808, 0.9524772837866754}},
    {{0.01677466677723562, 0.13902148819717805, 0.3325011117394731, 0.53766105314488, 0.7214184024215805,
      0.8821858402078155},
     {0.06501319274445962, 0.23094129990840923, 0.4364942348420355, 0.6329609551399348, 0.8037808679411123,
      0.9599687404800694}},
};

constexpr int FallbackStrength = 4;

struct CBlockArgs
{
    const double (*coefficients)[CHalfBandFilter::Lanes];
    double gain;
    CHalfBandFilter::PairMemory* memory;
};

// One section of one lane: u = c x + x1, y = u - c y1, each rounded once.
// Inlined into a function built with fused multiply-adds, std::fma is one
// instruction; elsewhere a library call, with the same result.
[[gnu::always_inline]] inline double Step(double c, double x, double x1, double y1)
{
    return std::fma(-c, y1, std::fma(c, x, x1));
}

[[gnu::always_inline]] inline DoublePair StepPair(DoublePair c, DoublePair x, DoublePair x1, DoublePair y1)
{
    return DoublePair{Step(c[0], x[0], x1[0], y1[0]), Step(c[1], x[1], x1[1], y1[1])};
}

// Lanes `first` and `first` + 1 through the sections.
[[gnu::always_inline]] inline DoublePair ProcessPairs(const CBlockArgs& args, int sections, int first, DoublePair x)
{
    for (int i = 0; i < sections; ++i)
    {
        CHalfBandFilter::SectionMemory& section = args.memory->sections[static_cast<std::size_t>(i)];
        DoublePair c;
        DoublePair x1;
        DoublePair y1;
        std::memcpy(&c, args.coefficients[i] + first, sizeof c);
        std::memcpy(&x1, section.x1 + first, sizeof x1);
        std::memcpy(&y1, section.y1 + first, sizeof y1);
        const DoublePair y = StepPair(c, x, x1, y1);
        std::memcpy(section.x1 + first, &x, sizeof x);
        std::memcpy(section.y1 + first, &y, sizeof y);
        x = y;
    }
    return x;
}

// The end of a block: the tiny memories of the lanes in `lanes` cleared.
[[gnu::always_inline]] inline void ClearTinyLanes(CHalfBandFilter::PairMemory& memory, int sections,
                                                  std::initializer_list<int> lanes)
{
    for (int i = 0; i < sections; ++i)
    {
        CHalfBandFilter::SectionMemory& section = memory.sections[static_cast<std::size_t>(i)];
        for (const int lane : lanes)
        {
            section.x1[lane] = CHalfBandFilter::ClearTiny(section.x1[lane]);
            section.y1[lane] = CHalfBandFilter::ClearTiny(section.y1[lane]);
        }
    }
    // z holds chain B's result of lanes 2 and 3 in its lanes 0 and 1.
    for (const int lane : lanes)
        if (lane >= 2)
            memory.z[lane - 2] = CHalfBandFilter::ClearTiny(memory.z[lane - 2]);
}

template <bool Up>
void RunPairs(int sections, const CBlockArgs& args, const DoublePair* in, int count, DoublePair* out)
{
    const double gain = args.gain;
    if constexpr (Up)
    {
        for (int j = 0; j < count; ++j)
        {
            out[2 * j] = ProcessPairs(args, sections, 0, in[j]) * gain;
            out[2 * j + 1] = ProcessPairs(args, sections, 2, in[j]) * gain;
        }
    }
    else
    {
        DoublePair& z = args.memory->z;
        for (int j = 0; j < count; ++j)
        {
            out[j] = (z + ProcessPairs(args, sections, 0, in[2 * j])) * gain;
            z = ProcessPairs(args, sections, 2, in[2 * j + 1]);
        }
    }
    ClearTinyLanes(*args.memory, sections, {0, 1, 2, 3});
}

// One lane of a pair's memories through the sections.
[[gnu::always_inline]] inline double ProcessLane(const CBlockArgs& args, int sections, double x, int lane)
{
    for (int i = 0; i < sections; ++i)
    {
        CHalfBandFilter::SectionMemory& section = args.memory->sections[static_cast<std::size_t>(i)];
        const double y = Step(args.coefficients[i][lane], x, section.x1[lane], section.y1[lane]);
        section.x1[lane] = x;
        section.y1[lane] = y;
        x = y;
    }
    return x;
}

// A single channel's call, a block of one sample: its lanes' tiny memories
// are cleared at the end, the other channel's are left alone.
[[gnu::always_inline]] inline void UpsampleLaneBody(const CBlockArgs& args, int sections, double x, int lane,
                                                    double& u1, double& u2)
{
    u1 = ProcessLane(args, sections, x, lane) * args.gain;
    u2 = ProcessLane(args, sections, x, lane + 2) * args.gain;
    ClearTinyLanes(*args.memory, sections, {lane, lane + 2});
}

[[gnu::always_inline]] inline double DownsampleLaneBody(const CBlockArgs& args, int sections, double s1, double s2,
                                                        int lane)
{
    DoublePair& z = args.memory->z;
    const double y = (z[lane] + ProcessLane(args, sections, s1, lane)) * args.gain;
    z[lane] = ProcessLane(args, sections, s2, lane + 2);
    ClearTinyLanes(*args.memory, sections, {lane, lane + 2});
    return y;
}

void UpsampleLanePlain(const CBlockArgs& args, int sections, double x, int lane, double& u1, double& u2)
{
    UpsampleLaneBody(args, sections, x, lane, u1, u2);
}

double DownsampleLanePlain(const CBlockArgs& args, int sections, double s1, double s2, int lane)
{
    return DownsampleLaneBody(args, sections, s1, s2, lane);
}

#if defined(__x86_64__) || defined(__i386__)
// The four-lane versions, written once for the 256-bit set: the 512-bit
// version inlines them as they are and only gains registers.
#pragma GCC push_options
#pragma GCC target("avx2,fma")

using HalfBandLanes::Quad;
using HalfBandLanes::TQuadChain;

// x[j] in both halves, loaded so.
[[gnu::always_inline]] inline Quad Twice(const DoublePair* x)
{
    return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(x));
}

// sample(j) for j < count, two a round, so that the registers of one take
// turns with the other's rather than being copied back.
template <class TSample>
[[gnu::always_inline]] inline void InPairs(int count, const TSample& sample)
{
    int j = 0;
    for (; j + 2 <= count; j += 2)
    {
        sample(j);
        sample(j + 1);
    }
    if (j < count)
        sample(j);
}

// Both chains take x: u1 is A's lanes, u2 B's, in the order u stores them.
// A gain of 1 (the oversampler's up filters) leaves the product out: x × 1
// is x.
template <int N, bool UnitGain>
[[gnu::always_inline]] inline void UpsampleLanes(const CBlockArgs& args, const DoublePair* x, int count, DoublePair* u)
{
    TQuadChain<N> chain(args.coefficients, *args.memory);
    const Quad gain = Quad{} + args.gain;
    const auto sample = [&](int j) __attribute__((always_inline))
    {
        Quad y = chain.Process(Twice(x + j));
        if constexpr (!UnitGain)
            y *= gain;
        std::memcpy(u + 2 * j, &y, sizeof(Quad));
    };
    InPairs(count, sample);
    chain.Store(*args.memory);
}

// A takes the first sample of each two, B the second.
template <int N>
[[gnu::always_inline]] inline void DownsampleLanes(const CBlockArgs& args, const DoublePair* u, int count, DoublePair* x)
{
    TQuadChain<N> chain(args.coefficients, *args.memory);
    const DoublePair gain = DoublePair{} + args.gain;
    DoublePair z = args.memory->z;
    const auto sample = [&](int j) __attribute__((always_inline))
    {
        Quad s;
        std::memcpy(&s, u + 2 * j, sizeof(Quad));
        const Quad y = chain.Process(s);
        x[j] = (z + __builtin_shufflevector(y, y, 0, 1)) * gain;
        z = __builtin_shufflevector(y, y, 2, 3);
    };
    InPairs(count, sample);
    args.memory->z = CHalfBandFilter::ClearTiny(z);
    chain.Store(*args.memory);
}

template <bool Up, int N>
[[gnu::always_inline]] inline void RunLanes(const CBlockArgs& args, const DoublePair* in, int count, DoublePair* out)
{
    if constexpr (!Up)
        DownsampleLanes<N>(args, in, count, out);
    else if (args.gain == 1.0)
        UpsampleLanes<N, true>(args, in, count, out);
    else
        UpsampleLanes<N, false>(args, in, count, out);
}

template <bool Up>
[[gnu::always_inline]] inline void RunSections(int sections, const CBlockArgs& args, const DoublePair* in, int count,
                                               DoublePair* out)
{
    switch (sections)
    {
    case 0: RunLanes<Up, 0>(args, in, count, out); break;
    case 1: RunLanes<Up, 1>(args, in, count, out); break;
    case 2: RunLanes<Up, 2>(args, in, count, out); break;
    case 3: RunLanes<Up, 3>(args, in, count, out); break;
    case 4: RunLanes<Up, 4>(args, in, count, out); break;
    case 5: RunLanes<Up, 5>(args, in, count, out); break;
    default: RunLanes<Up, 6>(args, in, count, out); break;
    }
}

// Two filters in one loop, `second` a frame behind `first`, so that their
// recursions overlap; each sees its samples in the order its block would.
// Up: first doubles x[j] into a quad (two pairs), second doubles each pair;
// gains of 1 left out as in UpsampleLanes.
template <int N, bool UnitGains>
[[gnu::always_inline]] inline void UpsampleTwiceLanes(const CBlockArgs& first, const CBlockArgs& second,
                                                      const DoublePair* x, int count, DoublePair* u)
{
    TQuadChain<N> a(first.coefficients, *first.memory);
    TQuadChain<N> b(second.coefficients, *second.memory);
    const Quad gainA = Quad{} + first.gain;
    const Quad gainB = Quad{} + second.gain;
    const auto secondStage = [&](Quad m, DoublePair* out) __attribute__((always_inline))
    {
        Quad y0 = b.Process(__builtin_shufflevector(m, m, 0, 1, 0, 1));
        Quad y1 = b.Process(__builtin_shufflevector(m, m, 2, 3, 2, 3));
        if constexpr (!UnitGains)
        {
            y0 *= gainB;
            y1 *= gainB;
        }
        std::memcpy(out, &y0, sizeof(Quad));
        std::memcpy(out + 2, &y1, sizeof(Quad));
    };
    Quad previous{};
    for (int j = 0; j < count; ++j)
    {
        Quad m = a.Process(Twice(x + j));
        if constexpr (!UnitGains)
            m *= gainA;
        if (j > 0)
            secondStage(previous, u + 4 * (j - 1));
        previous = m;
    }
    if (count > 0)
        secondStage(previous, u + 4 * (count - 1));
    a.Store(*first.memory);
    b.Store(*second.memory);
}

// Down: first halves the four pairs of frame j into a quad, second halves
// that into x[j].
template <int N>
[[gnu::always_inline]] inline void DownsampleTwiceLanes(const CBlockArgs& first, const CBlockArgs& second,
                                                        const DoublePair* u, int count, DoublePair* x)
{
    TQuadChain<N> a(first.coefficients, *first.memory);
    TQuadChain<N> b(second.coefficients, *second.memory);
    const DoublePair gainA = DoublePair{} + first.gain;
    const DoublePair gainB = DoublePair{} + second.gain;
    DoublePair zA = first.memory->z;
    DoublePair zB = second.memory->z;
    const auto secondStage = [&](Quad m) __attribute__((always_inline))
    {
        const Quad y = b.Process(m);
        const DoublePair out = (zB + __builtin_shufflevector(y, y, 0, 1)) * gainB;
        zB = __builtin_shufflevector(y, y, 2, 3);
        return out;
    };
    Quad previous{};
    for (int j = 0; j < count; ++j)
    {
        Quad s0;
        Quad s1;
        std::memcpy(&s0, u + 4 * j, sizeof(Quad));
        std::memcpy(&s1, u + 4 * j + 2, sizeof(Quad));
        const Quad y0 = a.Process(s0);
        const DoublePair m0 = (zA + __builtin_shufflevector(y0, y0, 0, 1)) * gainA;
        zA = __builtin_shufflevector(y0, y0, 2, 3);
        const Quad y1 = a.Process(s1);
        const DoublePair m1 = (zA + __builtin_shufflevector(y1, y1, 0, 1)) * gainA;
        zA = __builtin_shufflevector(y1, y1, 2, 3);
        if (j > 0)
            x[j - 1] = secondStage(previous);
        previous = __builtin_shufflevector(m0, m1, 0, 1, 2, 3);
    }
    if (count > 0)
        x[count - 1] = secondStage(previous);
    first.memory->z = CHalfBandFilter::ClearTiny(zA);
    second.memory->z = CHalfBandFilter::ClearTiny(zB);
    a.Store(*first.memory);
    b.Store(*second.memory);
}

template <bool Up, int N>
[[gnu::always_inline]] inline void RunTwiceLanes(const CBlockArgs& first, const CBlockArgs& second,
                                                 const DoublePair* in, int count, DoublePair* out)
{
    if constexpr (!Up)
        DownsampleTwiceLanes<N>(first, second, in, count, out);
    else if (first.gain == 1.0 && second.gain == 1.0)
        UpsampleTwiceLanes<N, true>(first, second, in, count, out);
    else
        UpsampleTwiceLanes<N, false>(first, second, in, count, out);
}

template <bool Up>
[[gnu::always_inline]] inline void RunTwiceSections(int sections, const CBlockArgs& first, const CBlockArgs& second,
                                                    const DoublePair* in, int count, DoublePair* out)
{
    switch (sections)
    {
    case 0: RunTwiceLanes<Up, 0>(first, second, in, count, out); break;
    case 1: RunTwiceLanes<Up, 1>(first, second, in, count, out); break;
    case 2: RunTwiceLanes<Up, 2>(first, second, in, count, out); break;
    case 3: RunTwiceLanes<Up, 3>(first, second, in, count, out); break;
    case 4: RunTwiceLanes<Up, 4>(first, second, in, count, out); break;
    case 5: RunTwiceLanes<Up, 5>(first, second, in, count, out); break;
    default: RunTwiceLanes<Up, 6>(first, second, in, count, out); break;
    }
}

#pragma GCC pop_options

// One version per instruction set; all give the same results: the same
// operations, lane by lane. Four lanes fit one 256-bit register; the
// 512-bit set adds no width here, only registers.
enum class EWidth : unsigned char
{
    Plain,
    Avx2,
    Avx512,
};

EWidth WidestSet()
{
    // Also right when called from a static constructor.
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("fma"))
        return EWidth::Plain;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
        return EWidth::Avx512;
    return __builtin_cpu_supports("avx2") ? EWidth::Avx2 : EWidth::Plain;
}

// Asked once, when the library loads: a block of a few samples would feel
// a question per call. Before that (a static constructor elsewhere) it
// reads Plain, which gives the same results.
const EWidth kWidestSet = WidestSet();

template <bool Up>
[[gnu::target("avx2,fma")]] void RunWide(int sections, const CBlockArgs& args, const DoublePair* in, int count,
                                         DoublePair* out)
{
    RunSections<Up>(sections, args, in, count, out);
}

template <bool Up>
[[gnu::target("avx512f,avx512vl,fma")]] void RunWide512(int sections, const CBlockArgs& args, const DoublePair* in,
                                                        int count, DoublePair* out)
{
    RunSections<Up>(sections, args, in, count, out);
}

template <bool Up>
[[gnu::target("avx512f,avx512vl,fma")]] void RunTwiceWide512(int sections, const CBlockArgs& first,
                                                             const CBlockArgs& second, const DoublePair* in,
                                                             int count, DoublePair* out)
{
    RunTwiceSections<Up>(sections, first, second, in, count, out);
}

template <bool Up>
void RunPlain(int sections, const CBlockArgs& args, const DoublePair* in, int count, DoublePair* out)
{
    RunPairs<Up>(sections, args, in, count, out);
}

template <bool Up>
void Run(int sections, const CBlockArgs& args, const DoublePair* in, int count, DoublePair* out)
{
    switch (kWidestSet)
    {
    case EWidth::Avx512: RunWide512<Up>(sections, args, in, count, out); break;
    case EWidth::Avx2: RunWide<Up>(sections, args, in, count, out); break;
    case EWidth::Plain: RunPlain<Up>(sections, args, in, count, out); break;
    }
}

// Both filters in one loop where they have as many sections and the
// processor has the 512-bit set: its 32 registers hold both filters'
// coefficients and memories, where 16 would spill them on every sample.
template <bool Up>
bool RunTwice(int sections, int secondSections, const CBlockArgs& first, const CBlockArgs& second,
              const DoublePair* in, int count, DoublePair* out)
{
    if (sections != secondSections || kWidestSet != EWidth::Avx512)
        return false;
    RunTwiceWide512<Up>(sections, first, second, in, count, out);
    return true;
}

// A single channel's call with the fused operations as instructions.
[[gnu::target("fma")]] void UpsampleLaneFma(const CBlockArgs& args, int sections, double x, int lane, double& u1,
                                            double& u2)
{
    UpsampleLaneBody(args, sections, x, lane, u1, u2);
}

[[gnu::target("fma")]] double DownsampleLaneFma(const CBlockArgs& args, int sections, double s1, double s2, int lane)
{
    return DownsampleLaneBody(args, sections, s1, s2, lane);
}

void UpsampleLane(const CBlockArgs& args, int sections, double x, int lane, double& u1, double& u2)
{
    if (kWidestSet != EWidth::Plain)
        UpsampleLaneFma(args, sections, x, lane, u1, u2);
    else
        UpsampleLanePlain(args, sections, x, lane, u1, u2);
}

double DownsampleLane(const CBlockArgs& args, int sections, double s1, double s2, int lane)
{
    if (kWidestSet != EWidth::Plain)
        return DownsampleLaneFma(args, sections, s1, s2, lane);
    return DownsampleLanePlain(args, sections, s1, s2, lane);
}
#else
template <bool Up>
void Run(int sections, const CBlockArgs& args, const DoublePair* in, int count, DoublePair* out)
{
    RunPairs<Up>(sections, args, in, count, out);
}

template <bool Up>
bool RunTwice(int, int, const CBlockArgs&, const CBlockArgs&, const DoublePair*, int, DoublePair*)
{
    return false;
}

void UpsampleLane(const CBlockArgs& args, int sections, double x, int lane, double& u1, double& u2)
{
    UpsampleLanePlain(args, sections, x, lane, u1, u2);
}

double DownsampleLane(const CBlockArgs& args, int sections, double s1, double s2, int lane)
{
    return DownsampleLanePlain(args, sections, s1, s2, lane);
}
#endif
} // namespace

CHalfBandFilter::CHalfBandFilter(int channels)
{
    const double zeros[MaxStrength] = {};
    m_chainA.SetCoefficients(zeros, MaxStrength);
    m_chainB.SetCoefficients(zeros, MaxStrength);
    m_count = MaxStrength;
    SetChannelCount(channels);
}

void CHalfBandFilter::Design(int strength, EHalfBandMode mode)
{
    if (strength > MaxStrength || strength < 0 || (strength == 0 && mode == EHalfBandMode::AntiAlias))
        strength = FallbackStrength;
    m_mode = mode;
    const auto& table = mode == EHalfBandMode::AntiAlias ? kAntiAliasTable : kOversamplingTable;
    m_chainA.SetCoefficients(table[strength][0], strength);
    m_chainB.SetCoefficients(table[strength][1], strength);
    m_count = strength;
    for (int i = 0; i < strength; ++i)
    {
        const double a = m_chainA.GetCoefficient(i);
        const double b = m_chainB.GetCoefficient(i);
        m_coefficients[i][0] = a;
        m_coefficients[i][1] = a;
        m_coefficients[i][2] = b;
        m_coefficients[i][3] = b;
    }
}

void CHalfBandFilter::SetChannelCount(int channels)
{
    channels = std::max(channels, 0);
    // A channel added to the second lane of a kept pair starts cleared.
    if ((m_channels & 1) != 0 && channels > m_channels)
    {
        PairMemory& memory = m_memories.back();
        for (SectionMemory& section : memory.sections)
            for (int lane : {1, 3})
            {
                section.x1[lane] = 0.0;
                section.y1[lane] = 0.0;
            }
        memory.z[1] = 0.0;
    }
    m_memories.resize(static_cast<std::size_t>(channels + 1) / 2);
    m_channels = channels;
}

void CHalfBandFilter::Reset()
{
    for (PairMemory& memory : m_memories)
        memory = PairMemory();
}

// At the high rate the stuffed zeros reach only the phases whose outputs
// stay 0 (x, 0 in: A sees x on the even phase, B's odd-phase output that
// reaches u1 is 0); the input to Downsample's discarded phases never reaches
// an output. Each chain therefore runs once a call, on one phase.
void CHalfBandFilter::Upsample(double x, int channel, double& u1, double& u2)
{
    assert(channel >= 0 && channel < GetChannelCount() && "channel without memory");
    const CBlockArgs args{m_coefficients, m_gain, &m_memories[static_cast<std::size_t>(channel / 2)]};
    UpsampleLane(args, m_count, x, channel & 1, u1, u2);
}

double CHalfBandFilter::Downsample(double s1, double s2, int channel)
{
    assert(channel >= 0 && channel < GetChannelCount() && "channel without memory");
    const CBlockArgs args{m_coefficients, m_gain, &m_memories[static_cast<std::size_t>(channel / 2)]};
    return DownsampleLane(args, m_count, s1, s2, channel & 1);
}

void CHalfBandFilter::UpsamplePair(DoublePair x, int pair, DoublePair& u1, DoublePair& u2)
{
    DoublePair u[2];
    UpsampleBlock(&x, 1, pair, u);
    u1 = u[0];
    u2 = u[1];
}

DoublePair CHalfBandFilter::DownsamplePair(DoublePair s1, DoublePair s2, int pair)
{
    const DoublePair u[2] = {s1, s2};
    DoublePair x;
    DownsampleBlock(u, 1, pair, &x);
    return x;
}

void CHalfBandFilter::UpsampleBlock(const DoublePair* x, int count, int pair, DoublePair* u)
{
    assert(pair >= 0 && 2 * pair < GetChannelCount() && "pair without memory");
    const CBlockArgs args{m_coefficients, m_gain, &m_memories[static_cast<std::size_t>(pair)]};
    Run<true>(m_count, args, x, count, u);
}

void CHalfBandFilter::DownsampleBlock(const DoublePair* u, int count, int pair, DoublePair* x)
{
    assert(pair >= 0 && 2 * pair < GetChannelCount() && "pair without memory");
    const CBlockArgs args{m_coefficients, m_gain, &m_memories[static_cast<std::size_t>(pair)]};
    Run<false>(m_count, args, u, count, x);
}

bool CHalfBandFilter::UpsampleTwice(CHalfBandFilter& first, CHalfBandFilter& second, const DoublePair* x, int count,
                                    int pair, DoublePair* u)
{
    assert(pair >= 0 && 2 * pair < first.GetChannelCount() && 2 * pair < second.GetChannelCount() &&
           "pair without memory");
    const CBlockArgs a{first.m_coefficients, first.m_gain, &first.m_memories[static_cast<std::size_t>(pair)]};
    const CBlockArgs b{second.m_coefficients, second.m_gain, &second.m_memories[static_cast<std::size_t>(pair)]};
    return RunTwice<true>(first.m_count, second.m_count, a, b, x, count, u);
}

bool CHalfBandFilter::DownsampleTwice(CHalfBandFilter& first, CHalfBandFilter& second, const DoublePair* u, int count,
                                      int pair, DoublePair* x)
{
    assert(pair >= 0 && 2 * pair < first.GetChannelCount() && 2 * pair < second.GetChannelCount() &&
           "pair without memory");
    const CBlockArgs a{first.m_coefficients, first.m_gain, &first.m_memories[static_cast<std::size_t>(pair)]};
    const CBlockArgs b{second.m_coefficients, second.m_gain, &second.m_memories[static_cast<std::size_t>(pair)]};
    return RunTwice<false>(first.m_count, second.m_count, a, b, u, count, x);
}

const CHalfBandFilter::PairMemory& CHalfBandFilter::GetPairMemory(int pair) const
{
    assert(pair >= 0 && 2 * pair < GetChannelCount() && "pair without memory");
    return m_memories[static_cast<std::size_t>(pair)];
}

} // namespace PluginsFilters
