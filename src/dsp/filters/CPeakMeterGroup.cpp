/*
 * Meters the channels of many CPeakMeters together, so that channels with equal magnitudes,
 * settings and starting states are computed once. Joined meters own lanes; their blocks are stored
 * as columns of magnitudes, and a channel that matches a column stored for the same block reuses
 * it. EndBlock either leaves the block waiting in a batch or calls Run, which gives columns their
 * leading lanes, follows them in passes of kLanes and writes the results into the meters' own
 * states. The shares found by one Run are kept and reused while later blocks are stored alike.
 */
#include "dsp/filters/CPeakMeterGroup.h"

#include "dsp/filters/CPeakMeter.h"
#include "dsp/filters/PeakMeterLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
// For the vector types the mask builtins take.
#include <immintrin.h>
#endif

namespace Morvo::Audio::DSP::Filters
{

using namespace PeakMeterLanes;

namespace
{
// Two views of the same 16 bytes: the casts between them change no bits, so signs can be cleared
// with integer operations.
typedef float Four __attribute__((vector_size(16)));
typedef int32_t FourBits __attribute__((vector_size(16)));

// The magnitudes of four frames of two channels as two rows' pairs: frames
// 0 and 1, then 2 and 3.
[[gnu::always_inline]] inline void PairRows(const float* first, const float* second, Four& low, Four& high)
{
    Four a;
    Four b;
    __builtin_memcpy(&a, first, sizeof a);
    __builtin_memcpy(&b, second, sizeof b);
    // Clears the sign bit of all four floats at once: -0.5 (0xBF000000) becomes 0.5 (0x3F000000).
    a = reinterpret_cast<Four>(reinterpret_cast<FourBits>(a) & INT32_MAX);
    b = reinterpret_cast<Four>(reinterpret_cast<FourBits>(b) & INT32_MAX);
    // Indices 0 to 3 pick from a and 4 to 7 from b, so low becomes a0 b0 a1 b1 and high a2 b2 a3
    // b3.
    low = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    high = __builtin_shufflevector(a, b, 2, 6, 3, 7);
}

// The magnitudes of two channels side by side in rows of kLanes, four
// frames at a time; returns how many frames were stored. The column must
// not be the last of its row.
[[gnu::always_inline]] inline int StoreFours(float* column, const float* first, const float* second, int frames)
{
    // Stops at the last full four: of 10 frames 8 are stored, and the caller has to finish the
    // other 2.
    int f = 0;
    for (; f + 4 <= frames; f += 4)
    {
        Four low;
        Four high;
        PairRows(first + f, second + f, low, high);
        float* row = column + static_cast<std::ptrdiff_t>(f) * kLanes;
        // Exactly two floats go into each row, because the rest of the row belongs to other
        // columns; a full vector store would overwrite them.
        __builtin_memcpy(row, &low, 2 * sizeof(float));
        __builtin_memcpy(row + kLanes, reinterpret_cast<const float*>(&low) + 2, 2 * sizeof(float));
        __builtin_memcpy(row + 2 * kLanes, &high, 2 * sizeof(float));
        __builtin_memcpy(row + 3 * kLanes, reinterpret_cast<const float*>(&high) + 2, 2 * sizeof(float));
    }
    return f;
}

bool SameMagnitude(float a, float b)
{
    // The XOR leaves only the differing bits and the mask drops the sign: 0.5 and -0.5 differ in
    // the top bit alone and count as equal. Unlike a float comparison, a NaN equals another with
    // the same payload.
    return ((std::bit_cast<uint32_t>(a) ^ std::bit_cast<uint32_t>(b)) & INT32_MAX) == 0;
}

// Rows of W floats' bits, and whether any bit but the signs is set: the
// sign mask goes into the test.
template <int W>
struct TRow;

// Uses plain vector operations and two 64-bit halves, so it needs no instructions beyond the
// 16-byte vectors.
template <>
struct TRow<4>
{
    typedef int32_t V __attribute__((vector_size(16)));
    static bool AnyMagnitude(V v)
    {
        typedef int64_t Halves __attribute__((vector_size(16)));
        const Halves h = reinterpret_cast<Halves>(v & INT32_MAX);
        return (h[0] | h[1]) != 0;
    }
};

#if defined(__x86_64__) || defined(__i386__)
template <>
struct TRow<8>
{
    typedef int32_t V __attribute__((vector_size(32)));
    // Has to be inlined into a function built for AVX2, since the file's other functions may be
    // compiled without that instruction set. The test yields 1 when value AND mask is all zero,
    // hence the negation.
    [[gnu::always_inline]] static bool AnyMagnitude(V v)
    {
        return !__builtin_ia32_ptestz256(reinterpret_cast<__v4di>(v), reinterpret_cast<__v4di>(V{} + INT32_MAX));
    }
};

template <>
struct TRow<16>
{
    typedef int32_t V __attribute__((vector_size(64)));
    [[gnu::always_inline]] static bool AnyMagnitude(V v)
    {
        // Returns one bit for each of the 16 floats whose masked bits are not zero; any set bit
        // means a difference in magnitude.
        return __builtin_ia32_ptestmd512(v, V{} + INT32_MAX, 0xFFFF) != 0;
    }
};
#endif

// The bits in which a and b differ, W frames from `f` on.
template <int W>
[[gnu::always_inline]] inline typename TRow<W>::V Differ(const float* a, const float* b, int f)
{
    // Loaded through memcpy because the caller's samples need not be aligned to the vector size.
    typename TRow<W>::V x;
    typename TRow<W>::V y;
    __builtin_memcpy(&x, a + f, sizeof x);
    __builtin_memcpy(&y, b + f, sizeof y);
    return x ^ y;
}

// Whether |a| and |b| of unit stride are equal, bit for bit; stops soon
// after the first difference.
template <int W>
[[gnu::always_inline]] inline bool SameMagnitudesIn(const float* a, const float* b, int frames)
{
    // Three loops of falling width cover any length. With W = 16 and 100 frames, the first tests
    // 64 frames at once, the second takes 64 to 79 and 80 to 95, and the last compares frames 96
    // to 99 singly. With no frames at all the result is true.
    int f = 0;
    for (; f + 4 * W <= frames; f += 4 * W)
        if (TRow<W>::AnyMagnitude(Differ<W>(a, b, f) | Differ<W>(a, b, f + W) | Differ<W>(a, b, f + 2 * W) |
                                  Differ<W>(a, b, f + 3 * W)))
            return false;
    for (; f + W <= frames; f += W)
        if (TRow<W>::AnyMagnitude(Differ<W>(a, b, f)))
            return false;
    for (; f < frames; ++f)
        if (!SameMagnitude(a[f], b[f]))
            return false;
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
// The target attribute lets just this function use AVX-512, so it may be called only after the
// processor was found to support it; Prepare makes that check.
[[gnu::target("avx512f")]] bool SameMagnitudes512(const float* a, const float* b, int frames)
{
    return SameMagnitudesIn<16>(a, b, frames);
}

[[gnu::target("avx2")]] bool SameMagnitudes256(const float* a, const float* b, int frames)
{
    return SameMagnitudesIn<8>(a, b, frames);
}
#endif

// Whether |a0| equals |b0| and |a1| equals |b1|, both of unit stride: one
// test per four registers of each row of a meter pair.
template <int W>
[[gnu::always_inline]] inline bool SamePairIn(const float* a0, const float* b0, const float* a1, const float* b1,
                                              int frames)
{
    // Steps as SameMagnitudesIn does, but folds both channels into each test, so a difference in
    // either one ends the search.
    int f = 0;
    for (; f + 4 * W <= frames; f += 4 * W)
        if (TRow<W>::AnyMagnitude(Differ<W>(a0, b0, f) | Differ<W>(a1, b1, f) | Differ<W>(a0, b0, f + W) |
                                  Differ<W>(a1, b1, f + W) | Differ<W>(a0, b0, f + 2 * W) |
                                  Differ<W>(a1, b1, f + 2 * W) | Differ<W>(a0, b0, f + 3 * W) |
                                  Differ<W>(a1, b1, f + 3 * W)))
            return false;
    for (; f + W <= frames; f += W)
        if (TRow<W>::AnyMagnitude(Differ<W>(a0, b0, f) | Differ<W>(a1, b1, f)))
            return false;
    for (; f < frames; ++f)
        if (!SameMagnitude(a0[f], b0[f]) || !SameMagnitude(a1[f], b1[f]))
            return false;
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx512f")]] bool SamePair512(const float* a0, const float* b0, const float* a1, const float* b1,
                                            int frames)
{
    return SamePairIn<16>(a0, b0, a1, b1, frames);
}

[[gnu::target("avx2")]] bool SamePair256(const float* a0, const float* b0, const float* a1, const float* b1,
                                         int frames)
{
    return SamePairIn<8>(a0, b0, a1, b1, frames);
}
#endif

// A new pair's store in one pass over its samples: the magnitudes side by
// side into `column` (not the last of its row) and the next, the samples
// into their rows; returns whether the two have equal magnitudes.
template <int W>
[[gnu::always_inline]] inline bool StorePairIn(float* column, float* firstRow, float* secondRow,
                                               const float* first, const float* second, int frames)
{
    // Gathers the differing bits of all full vectors, so equality is decided once after the loop
    // instead of with a branch per step.
    typename TRow<W>::V differ{};
    int f = 0;
    if constexpr (W == 8)
        for (; f + 8 <= frames; f += 8)
        {
            typedef float Eight __attribute__((vector_size(32)));
            typedef int32_t EightBits __attribute__((vector_size(32)));
            EightBits a;
            EightBits b;
            __builtin_memcpy(&a, first + f, sizeof a);
            __builtin_memcpy(&b, second + f, sizeof b);
            __builtin_memcpy(firstRow + f, &a, sizeof a);
            __builtin_memcpy(secondRow + f, &b, sizeof b);
            // Taken before the signs are cleared, which does no harm: AnyMagnitude ignores the
            // sign bits.
            differ |= a ^ b;
            a &= INT32_MAX;
            b &= INT32_MAX;
            // Frames 0, 1, 4, 5 and 2, 3, 6, 7, each a pair of floats.
            const Eight low = reinterpret_cast<Eight>(__builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13));
            const Eight high = reinterpret_cast<Eight>(__builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15));
            // The shuffles work within 128-bit halves, so frames come out as 0, 1, 4, 5 and 2, 3,
            // 6, 7. Taking the lower half of low, the lower half of high and then both upper
            // halves restores the order 0 to 7, two frames per entry.
            const Four halves[4] = {__builtin_shufflevector(low, low, 0, 1, 2, 3),
                                    __builtin_shufflevector(high, high, 0, 1, 2, 3),
                                    __builtin_shufflevector(low, low, 4, 5, 6, 7),
                                    __builtin_shufflevector(high, high, 4, 5, 6, 7)};
            float* row = column + static_cast<std::ptrdiff_t>(f) * kLanes;
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
            {
                // Entry k holds frames 2k and 2k + 1: entry 1, for example, fills rows 2 and 3 of
                // these eight.
                __builtin_memcpy(row + (2 * k) * kLanes, &halves[k], 2 * sizeof(float));
                __builtin_memcpy(row + (2 * k + 1) * kLanes, reinterpret_cast<const float*>(&halves[k]) + 2,
                                 2 * sizeof(float));
            }
        }
    else
    {
        // The narrow version makes separate passes for magnitudes, samples and differences, all
        // over the same f frames, so that the tail loop below can go on from f in either case.
        f = StoreFours(column, first, second, frames);
        std::memcpy(firstRow, first, static_cast<size_t>(f) * sizeof(float));
        std::memcpy(secondRow, second, static_cast<size_t>(f) * sizeof(float));
        for (int k = 0; k < f; ++k)
            differ[0] |= (std::bit_cast<int32_t>(first[k]) ^ std::bit_cast<int32_t>(second[k]));
    }
    bool same = !TRow<W>::AnyMagnitude(differ);
    // The last frames, fewer than a vector. They must be stored even when a difference is already
    // known, so only the comparison is cut short, not the loop.
    for (; f < frames; ++f)
    {
        column[static_cast<std::ptrdiff_t>(f) * kLanes] = std::fabs(first[f]);
        column[static_cast<std::ptrdiff_t>(f) * kLanes + 1] = std::fabs(second[f]);
        firstRow[f] = first[f];
        secondRow[f] = second[f];
        same = same && SameMagnitude(first[f], second[f]);
    }
    return same;
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] bool StorePair256(float* column, float* firstRow, float* secondRow, const float* first,
                                          const float* second, int frames)
{
    return StorePairIn<8>(column, firstRow, secondRow, first, second, frames);
}
#endif

bool StorePair128(float* column, float* firstRow, float* secondRow, const float* first, const float* second,
                  int frames)
{
    return StorePairIn<4>(column, firstRow, secondRow, first, second, frames);
}

bool SamePair128(const float* a0, const float* b0, const float* a1, const float* b1, int frames)
{
    return SamePairIn<4>(a0, b0, a1, b1, frames);
}

bool SameMagnitudes128(const float* a, const float* b, int frames)
{
    return SameMagnitudesIn<4>(a, b, frames);
}

// Compares doubles by their bits: 0.0 and -0.0 count as different, which at worst keeps two lanes
// apart that could have shared.
bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Equal hold length and bit-equal coefficients, so that two detectors fed the same input from the
// same state give the same results.
template <class TState>
bool SameDetectorSettings(const TChannelStates<TState>& a, const TChannelStates<TState>& b)
{
    return a.GetHoldLength() == b.GetHoldLength() &&
           SameBits(a.GetAttackCoefficient(), b.GetAttackCoefficient()) &&
           SameBits(a.GetReleaseCoefficient(), b.GetReleaseCoefficient());
}

// Leaves out the maximum and the clip flags: they do not decide whether lanes may share, since
// RunPasses merges them into each lane separately.
bool SameDetectorState(const CEnvelopeState& x, const CEnvelopeState& y)
{
    return SameBits(x.value, y.value) && x.holdCounter == y.holdCounter;
}
} // namespace

CPeakMeterGroup::CPeakMeterGroup() = default;

CPeakMeterGroup::~CPeakMeterGroup() = default;

// Gives the meter consecutive lanes at the end, one per channel. The lanes keep pointers to the
// meter's channel states, so those states must stay where they are while the group uses them.
void CPeakMeterGroup::Join(CPeakMeter& meter)
{
    // Waiting blocks are metered first, while the lanes, columns and buffers still have the shape
    // they were stored with.
    Run();
    meter.m_group = this;
    // Set before UpdatePairLanes, which depends on where the meter's lanes lie.
    meter.m_firstLane = static_cast<int>(m_lanes.size());
    meter.m_pending = false;
    meter.m_storedBlock = 0;
    meter.UpdatePairLanes();
    for (int c = 0; c < meter.m_peak.GetChannelsCount(); ++c)
        m_lanes.push_back(CLane{&meter, c, 0, 0, &meter.m_peak.GetState(c), &meter.m_hold.GetState(c), 0, 0});
    m_meters.push_back(&meter);
    // The new lanes have no settings number yet; the next AssignLeaders gives them one before any
    // lanes are compared.
    m_settingsChanged = true;
    m_sharesKept = false;
    m_columns.resize(m_lanes.size());
    m_keptColumns.resize(m_lanes.size());
    m_keptStored.resize(m_lanes.size());
    m_keptMoves.resize(m_lanes.size());
    m_heldLanes.resize(m_lanes.size());
    m_heldColumns.resize(m_lanes.size());
    const size_t passes = (m_lanes.size() + kLanes - 1) / kLanes;
    m_passStates = std::make_unique<CPassState[]>(passes);
    // The pass states were just created anew, so no settings count as loaded; -1 matches no
    // number, as numbers are meter indices from 0.
    m_loadedSettings.assign(passes * kLanes, -1);
    Prepare(m_capacity);
}

// Sizes the buffers for blocks of up to `frames` frames and chooses the routines by what the
// processor supports. Waiting blocks are run first, because their rows are cleared here.
void CPeakMeterGroup::Prepare(int frames)
{
    Run();
    // The rows move.
    EndStores();
    m_sharesKept = false;
    // Without wide lanes, or with a frame count of 0 or less, the capacity is 0 and both buffers
    // end up empty.
    m_capacity = HasWideLanes() ? std::max(frames, 0) : 0;
    m_samePair = SamePair128;
    m_sameRow = SameMagnitudes128;
    m_storePair = StorePair128;
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx512f"))
    {
        m_samePair = SamePair512;
        m_sameRow = SameMagnitudes512;
        // Storing uses the 256-bit routine here too: StorePairIn has a wide path for W = 8 only.
        m_storePair = StorePair256;
    }
    else if (__builtin_cpu_supports("avx2"))
    {
        m_samePair = SamePair256;
        m_sameRow = SameMagnitudes256;
        m_storePair = StorePair256;
    }
#endif
    // Small blocks wait for several: the group's set-up is paid once for
    // them all.
    m_room = m_capacity > 0 ? std::max(m_capacity, kBatchFrames) : 0;
    const size_t passes = (m_lanes.size() + kLanes - 1) / kLanes;
    // Magnitudes cover the whole batch and samples a single block, since columns are compared only
    // within the block being stored. Passes are rounded up to full rows: if kLanes were 8, 20
    // lanes would take (20 + 7) / 8 = 3 passes.
    m_magnitudes.assign(passes * static_cast<size_t>(m_room) * kLanes, 0.0f);
    m_samples.assign(m_lanes.size() * static_cast<size_t>(m_capacity), 0.0f);
}

// Returns the column of this block whose samples have the same magnitudes, or -1. The length is
// checked first, so a column of another length is not read past its own frames.
int CPeakMeterGroup::FindColumn(const float* data, std::ptrdiff_t stride, int frames) const
{
    // Along a chain a block most often equals the one stored last.
    for (int c = m_columnsCount - 1; c >= 0; --c)
        if (m_columns[static_cast<size_t>(c)].frames == frames && ColumnEquals(c, data, stride, frames))
            return c;
    return -1;
}

// Compares with the contiguous copy of the samples, not with the magnitudes, which lie kLanes
// floats apart. That copy keeps its signs, which the comparison ignores.
bool CPeakMeterGroup::ColumnEquals(int column, const float* data, std::ptrdiff_t stride, int frames) const
{
    const float* samples = SampleData(column);
    if (stride == 1)
        return m_sameRow(samples, data, frames);
    for (int f = 0; f < frames; ++f)
        if (!SameMagnitude(samples[f], data[f * stride]))
            return false;
    return true;
}

// Keeps the samples with unit stride whatever the stride of the source, so later comparisons can
// use the wide routines.
void CPeakMeterGroup::KeepRow(int column, const float* data, std::ptrdiff_t stride, int frames)
{
    float* samples = SampleData(column);
    if (stride == 1)
    {
        std::memcpy(samples, data, static_cast<size_t>(frames) * sizeof(float));
        return;
    }
    for (int f = 0; f < frames; ++f)
        samples[f] = data[f * stride];
}

int CPeakMeterGroup::AddColumn(const float* data, std::ptrdiff_t stride, int frames)
{
    const int c = m_columnsCount++;
    // A stored column is its own origin, which tells it from the copies AssignLeaders makes; a
    // leader of -1 means that no lane leads it yet.
    m_columns[static_cast<size_t>(c)] = CColumn{frames, c, -1};
    float* column = ColumnData(c);
    for (int f = 0; f < frames; ++f)
        column[static_cast<std::ptrdiff_t>(f) * kLanes] = std::fabs(data[f * stride]);
    KeepRow(c, data, stride, frames);
    return c;
}

// Places one channel of the current block: an equal column is reused, otherwise a new one is
// added. The block stamp lets Run tell this lane from those still holding frames of an earlier
// block.
void CPeakMeterGroup::Store(int lane, const float* data, std::ptrdiff_t stride, int frames)
{
    const int found = FindColumn(data, stride, frames);
    CLane& info = m_lanes[static_cast<size_t>(lane)];
    info.column = found >= 0 ? found : AddColumn(data, stride, frames);
    info.frames = frames;
    info.block = m_block;
    NoteStored(lane, info.column);
}

// Chooses the columns for two channels of unit stride and sets nothing else in the lanes; frames
// and block stamp are left to the caller.
void CPeakMeterGroup::PlacePair(CLane& a, CLane& b, const float* first, const float* second, int frames)
{
    const int firstAt = FindColumn(first, 1, frames);
    // Most often both channels equal those of a meter before. Where the
    // first equals that of the pair stored last, the second does not.
    if (firstAt >= 0 && firstAt != m_lastPair && firstAt % kLanes != kLanes - 1 && firstAt + 1 < m_columnsCount &&
        m_columns[static_cast<size_t>(firstAt) + 1].frames == frames &&
        ColumnEquals(firstAt + 1, second, 1, frames))
    {
        a.column = firstAt;
        b.column = firstAt + 1;
        SetLastPair(firstAt, frames);
        return;
    }
    // Searched before the first channel is added, so two new channels of equal magnitude do not
    // find each other here; the mirrored test below or the pair store catches that.
    const int secondAt = FindColumn(second, 1, frames);
    const int c = m_columnsCount;
    if (firstAt >= 0 || secondAt >= 0 || c % kLanes == kLanes - 1)
    {
        // Reached with both channels new only when the next column ends its row, where a pair
        // would spill into the following row. Equal channels then share one column; otherwise each
        // gets its own.
        const bool mirrored = firstAt < 0 && secondAt < 0 && m_sameRow(first, second, frames);
        a.column = firstAt >= 0 ? firstAt : AddColumn(first, 1, frames);
        b.column = secondAt >= 0 ? secondAt : mirrored ? a.column : AddColumn(second, 1, frames);
        return;
    }
    // Both new: stored as a pair, also where the two are of one signal;
    // then the second column is left unused.
    m_columns[static_cast<size_t>(c)] = CColumn{frames, c, -1};
    if (m_storePair(ColumnData(c), SampleData(c), SampleData(c + 1), first, second, frames))
    {
        // Counting one column lets the next store reuse the second one's space. Its magnitudes and
        // samples were written, but no lane refers to them.
        m_columnsCount += 1;
        a.column = c;
        b.column = c;
        return;
    }
    m_columnsCount += 2;
    m_columns[static_cast<size_t>(c) + 1] = CColumn{frames, c + 1, -1};
    a.column = c;
    b.column = c + 1;
    SetLastPair(c, frames);
}

// Inlined: asked for nearly every lane of every block.
[[gnu::always_inline]] inline bool CPeakMeterGroup::StartEqual(const CLane& a, const CLane& b) const
{
    // Lanes alike in all of this end the block alike if their magnitudes are equal too, which is
    // what lets one column serve several lanes.
    return a.settings == b.settings && SameDetectorState(*a.peak, *b.peak) &&
           SameDetectorState(*a.hold, *b.hold);
}

// Numbers the settings so that StartEqual compares one integer. Each meter takes the number of the
// first earlier meter with the same detector settings, or else its own index: settings A, B, A
// give 0, 1, 0.
void CPeakMeterGroup::NumberSettings()
{
    m_settingsChanged = false;
    // A number may stand for other settings now.
    std::fill(m_loadedSettings.begin(), m_loadedSettings.end(), -1);
    for (size_t i = 0; i < m_meters.size(); ++i)
    {
        const CPeakMeter& meter = *m_meters[i];
        int number = static_cast<int>(i);
        for (size_t j = 0; j < i; ++j)
        {
            const CPeakMeter& other = *m_meters[j];
            if (SameDetectorSettings(meter.m_peak, other.m_peak) &&
                SameDetectorSettings(meter.m_hold, other.m_hold))
            {
                number = m_lanes[static_cast<size_t>(other.m_firstLane)].settings;
                break;
            }
        }
        for (int c = 0; c < meter.m_peak.GetChannelsCount(); ++c)
            m_lanes[static_cast<size_t>(meter.m_firstLane + c)].settings = number;
    }
}

// Applies the kept result of an earlier AssignLeaders to a block stored in the same way. This
// holds because lanes that shared a column left it with equal detector states and so start the
// next block equal.
void CPeakMeterGroup::ReuseShares()
{
    for (int c = 0; c < m_columnsCount; ++c)
        m_columns[static_cast<size_t>(c)].leader = m_keptColumns[static_cast<size_t>(c)].leader;
    for (int m = 0; m < m_keptMovesCount; ++m)
    {
        const CMove& move = m_keptMoves[static_cast<size_t>(m)];
        m_lanes[static_cast<size_t>(move.lane)].column = move.column;
    }
    // Comes last, as it raises m_columnsCount from the stored columns to all of them, copies
    // included.
    CopyKeptColumns();
}

// Makes the copies the kept shares call for, filling them with this block's magnitudes.
void CPeakMeterGroup::CopyKeptColumns()
{
    for (int c = m_columnsCount; c < m_keptColumnsCount; ++c)
    {
        const CColumn& kept = m_keptColumns[static_cast<size_t>(c)];
        // The length comes from the current block's origin column, not from the kept one, since
        // blocks stored alike may still differ in length.
        const int frames = m_columns[static_cast<size_t>(kept.origin)].frames;
        m_columns[static_cast<size_t>(c)] = CColumn{frames, kept.origin, kept.leader};
        const float* from = ColumnData(kept.origin);
        float* to = ColumnData(c);
        for (int f = 0; f < frames; ++f)
            to[static_cast<std::ptrdiff_t>(f) * kLanes] = from[static_cast<std::ptrdiff_t>(f) * kLanes];
    }
    m_columnsCount = m_keptColumnsCount;
}

// Records the shares for later blocks: the lanes that moved to a copy, the columns with their
// leaders, and the column count before copies were made.
void CPeakMeterGroup::KeepShares(int stored)
{
    m_keptMovesCount = 0;
    m_keptLanes = 0;
    for (size_t lane = 0; lane < m_lanes.size(); ++lane)
    {
        const CLane& info = m_lanes[lane];
        if (info.frames == 0)
            continue;
        ++m_keptLanes;
        // m_keptStored holds the column before any move, so only lanes that were given a copy are
        // listed.
        if (info.column != m_keptStored[lane])
            m_keptMoves[static_cast<size_t>(m_keptMovesCount++)] = CMove{static_cast<int>(lane), info.column};
    }
    std::copy(m_columns.begin(), m_columns.begin() + m_columnsCount, m_keptColumns.begin());
    m_keptStoredCount = stored;
    m_keptColumnsCount = m_columnsCount;
    m_sharesKept = true;
}

// Decides which lanes share a column. For example, lanes 0, 1 and 2 all hold column 0, but lane 2
// starts from another level: lane 0 leads, lane 1 stays with it, and lane 2 gets column 1, a copy
// of column 0 that it leads. The move of lane 2 to column 1 is then kept.
void CPeakMeterGroup::AssignLeaders()
{
    if (m_settingsChanged)
    {
        NumberSettings();
        m_sharesKept = false;
    }
    // Every lane stored now was stored before in the same column, and as
    // many: the same lanes.
    if (m_sharesKept && m_storeMisses == 0 && m_storedLanes == m_keptLanes && m_columnsCount == m_keptStoredCount)
    {
        ReuseShares();
        return;
    }
    const int stored = m_columnsCount;
    // Taken before lanes move to copies: ReuseShares and MeterBatch start from the stored columns
    // and apply the moves on top.
    for (size_t lane = 0; lane < m_lanes.size(); ++lane)
        m_keptStored[lane] = m_lanes[lane].frames == 0 ? -1 : m_lanes[lane].column;
    for (int lane = 0; lane < static_cast<int>(m_lanes.size()); ++lane)
    {
        CLane& info = m_lanes[static_cast<size_t>(lane)];
        if (info.frames == 0)
            continue;
        CColumn& own = m_columns[static_cast<size_t>(info.column)];
        if (own.leader < 0)
        {
            own.leader = lane;
            continue;
        }
        // Most often the lane starts as the column's leader does.
        if (StartEqual(m_lanes[static_cast<size_t>(own.leader)], info))
            continue;
        // Equal magnitudes from another start: a copy of the column led by
        // a lane that starts alike, or a new copy. Copies come after every
        // stored column.
        int match = -1;
        // Checking the origin skips the other stored columns, which are their own origin, so only
        // copies of this column are considered.
        for (int c = info.column + 1; c < m_columnsCount && match < 0; ++c)
        {
            const CColumn& other = m_columns[static_cast<size_t>(c)];
            if (other.origin == info.column && other.leader >= 0 &&
                StartEqual(m_lanes[static_cast<size_t>(other.leader)], info))
                match = c;
        }
        if (match < 0)
        {
            // The copy is needed because a column runs from one starting state only, though the
            // magnitudes are the same.
            match = m_columnsCount++;
            m_columns[static_cast<size_t>(match)] = CColumn{info.frames, info.column, lane};
            const float* from = ColumnData(info.column);
            float* to = ColumnData(match);
            for (int f = 0; f < info.frames; ++f)
                to[static_cast<std::ptrdiff_t>(f) * kLanes] = from[static_cast<std::ptrdiff_t>(f) * kLanes];
        }
        info.column = match;
    }
    KeepShares(stored);
}

// Inlined: asked at the end of every block.
[[gnu::always_inline]] inline bool CPeakMeterGroup::ExtendsBatch() const
{
    // Lanes stored as at the last Run that assigned leaders, nothing changed
    // in between, every column of the same length.
    if (!m_sharesKept || m_settingsChanged || m_storeMisses != 0 || m_storedLanes != m_keptLanes ||
        m_columnsCount != m_keptStoredCount || m_columnsCount == 0)
        return false;
    // The batch has a single frame count for all its columns, so blocks with columns of unequal
    // length cannot wait in it.
    const int frames = m_columns[0].frames;
    for (int c = 1; c < m_columnsCount; ++c)
        if (m_columns[static_cast<size_t>(c)].frames != frames)
            return false;
    return true;
}

// Ends the block: it joins the batch if it was stored like the kept shares and leaves space for
// more, and is metered at once otherwise. The first block after the settings changed is therefore
// run directly.
void CPeakMeterGroup::EndBlock()
{
    if (!m_pending)
        return;
    const int frames = m_columnsCount > 0 ? m_columns[0].frames : 0;
    // Another block of full capacity must still fit behind this one. With room for 512 frames and
    // blocks and capacity of 128, the third gives 256 + 128 + 128 = 512 and waits; the fourth
    // gives 384 + 128 + 128 = 640 and all four are run.
    if (m_batched + frames + m_capacity > m_room || !ExtendsBatch())
    {
        Run();
        return;
    }
    // The batch is metered with the kept shares: only the copies of this
    // block's columns are made now.
    if (m_columnsCount < m_keptColumnsCount)
        CopyKeptColumns();
    m_batched += frames;
    // Only readies the stores for the next block. m_pending stays set, so the next Run still
    // meters what waits here.
    EndStores();
}

// Brings the states of all meters up to date with everything stored, the batch first and then the
// current block. It does nothing when no block is pending, so it can be called at any time between
// stores.
void CPeakMeterGroup::Run()
{
    if (!m_pending)
        return;
    m_pending = false;
    for (CPeakMeter* meter : m_meters)
        meter->m_pending = false;
    // Lanes still holding frames of a block kept earlier.
    for (CLane& lane : m_lanes)
        if (lane.block != m_block)
            lane.frames = 0;
    if (m_batched > 0 && ExtendsBatch())
    {
        // This block continues the waiting ones: all in one go.
        ReuseShares();
        // Raised only after ReuseShares, which copies this block's frames alone; the copies for
        // the earlier blocks were made when those were added to the batch.
        const int frames = m_batched + m_columns[0].frames;
        for (int c = 0; c < m_columnsCount; ++c)
            m_columns[static_cast<size_t>(c)].frames = frames;
        for (CLane& lane : m_lanes)
            if (lane.frames != 0)
                lane.frames = frames;
        Meter(0);
    }
    else
    {
        // The batch goes first: AssignLeaders compares the states that this block starts from, and
        // it also overwrites the kept shares that the batch still needs.
        if (m_batched > 0)
            MeterBatch();
        if (m_columnsCount > 0)
        {
            AssignLeaders();
            // This block's rows lie behind those of the batch, so metering starts m_batched frames
            // in.
            Meter(m_batched);
        }
    }
    m_batched = 0;
    EndStores();
}

void CPeakMeterGroup::EndStores()
{
    m_columnsCount = 0;
    m_lastPair = -1;
    m_lastPairFrames = 0;
    m_storedLanes = 0;
    m_storeMisses = 0;
    // The lanes' block stamps no longer match, so lanes that are not stored again count as empty
    // in the next Run.
    ++m_block;
}

// Goes through the columns in groups of at most kPasses passes. `from` is the row at which the
// columns' frames begin.
void CPeakMeterGroup::Meter(int from)
{
    const int passes = (m_columnsCount + kLanes - 1) / kLanes;
    for (int pass = 0; pass < passes; pass += kPasses)
        RunPasses(pass, std::min(passes - pass, kPasses), from);
}

// Meters the waiting blocks as one long block by putting lanes and columns back as the kept shares
// had them.
void CPeakMeterGroup::MeterBatch()
{
    // This block's lanes and columns wait aside while the batch takes the
    // shares it was stored with; a run between blocks (outputs read) has
    // none: Meter leaves every lane without frames.
    const bool holds = m_storedLanes > 0 || m_columnsCount > 0;
    if (holds)
    {
        for (size_t lane = 0; lane < m_lanes.size(); ++lane)
            m_heldLanes[lane] = CHeldLane{m_lanes[lane].frames, m_lanes[lane].column};
        std::copy(m_columns.begin(), m_columns.begin() + m_columnsCount, m_heldColumns.begin());
    }
    const int held = m_columnsCount;
    for (size_t lane = 0; lane < m_lanes.size(); ++lane)
    {
        const int stored = m_keptStored[lane];
        // A kept column of -1 marks a lane that had no part in the batch; without frames it is
        // passed over when results are written.
        m_lanes[lane].frames = stored >= 0 ? m_batched : 0;
        m_lanes[lane].column = stored;
    }
    for (int m = 0; m < m_keptMovesCount; ++m)
    {
        const CMove& move = m_keptMoves[static_cast<size_t>(m)];
        m_lanes[static_cast<size_t>(move.lane)].column = move.column;
    }
    for (int c = 0; c < m_keptColumnsCount; ++c)
    {
        const CColumn& kept = m_keptColumns[static_cast<size_t>(c)];
        m_columns[static_cast<size_t>(c)] = CColumn{m_batched, kept.origin, kept.leader};
    }
    m_columnsCount = m_keptColumnsCount;
    Meter(0);
    if (holds)
    {
        for (size_t lane = 0; lane < m_lanes.size(); ++lane)
        {
            m_lanes[lane].frames = m_heldLanes[lane].frames;
            m_lanes[lane].column = m_heldLanes[lane].column;
        }
        std::copy(m_heldColumns.begin(), m_heldColumns.begin() + held, m_columns.begin());
    }
    // Restores the count even when nothing was set aside; it is then 0, so Run finds no block left
    // to meter.
    m_columnsCount = held;
}

namespace
{
// What a column's block left its lanes.
struct CPeakColumnResult
{
    // Level, counters and hold value replace those of a lane, while maximum and clip flags are
    // merged with what the lane already had.
    double value;
    double maximum;
    double holdValue;
    int32_t counter;
    int32_t holdCounter;
    bool clipped;
    bool holdClipped;
};
} // namespace

// Runs up to kPasses passes: it loads each column's starting state from its leader, follows the
// frames all columns have in common, finishes longer columns frame by frame and hands the results
// to every lane that shares them.
void CPeakMeterGroup::RunPasses(int firstPass, int count, int from)
{
    CPassState* state = m_passStates.get() + firstPass;
    const int first = firstPass * kLanes;
    const int last = std::min(first + count * kLanes, m_columnsCount);
    // The shortest column sets how far all can run side by side.
    int common = m_room;
    for (int c = first; c < last; ++c)
        common = std::min(common, m_columns[static_cast<size_t>(c)].frames);

    // Lanes without a column run on what their rows hold and are not saved:
    // whatever they held before, their results are left alone. Whether any
    // level may hold shows in the columns' leaders.
    for (int k = 0; k < count; ++k)
    {
        // The rows start at `from`, and a last pass that is not full counts only the lanes it has:
        // with 10 columns and kLanes of 8, the second would have 2.
        state[k].rows = m_magnitudes.data() + Offset(firstPass + k, from);
        state[k].lanes = std::clamp(last - first - k * kLanes, 0, kLanes);
    }
    bool peakHolds = false;
    for (int c = first; c < last; ++c)
    {
        const CLane& leader = m_lanes[static_cast<size_t>(m_columns[static_cast<size_t>(c)].leader)];
        const CPeakMeter& meter = *leader.meter;
        CPassState& pass = state[(c - first) / kLanes];
        // The group starts on a multiple of kLanes, so this is also the column's place within its
        // pass.
        const int k = c % kLanes;
        pass.peak.LoadState(k, *leader.peak);
        pass.hold.LoadState(k, *leader.hold);
        // The lane's settings stay while its leaders' settings are the same.
        int& loaded = m_loadedSettings[static_cast<size_t>(c)];
        if (loaded != leader.settings)
        {
            loaded = leader.settings;
            pass.peak.LoadSettings(k, meter.m_peak);
            pass.hold.LoadSettings(k, meter.m_hold);
        }
        // A counter still running counts too, even where the hold setting itself is 0.
        peakHolds = peakHolds || pass.peak.hold[k] != 0.0 || leader.peak->holdCounter != 0;
    }
    Follow(state, count, common, peakHolds);

    // Each column's block from 0: its maximum and clips, then shared by its
    // lanes. The first of equal values stays, as frame by frame.
    CPeakColumnResult results[kPasses * kLanes];
    for (int c = first; c < last; ++c)
    {
        const CColumn& column = m_columns[static_cast<size_t>(c)];
        const CPassState& pass = state[(c - first) / kLanes];
        const int k = c % kLanes;
        // Starts from a fresh state rather than the leader's, so that the leader's own earlier
        // maximum does not reach the other lanes of the column.
        CPeakState p;
        CEnvelopeState h;
        pass.peak.Save(k, p);
        pass.hold.Save(k, h);
        p.maximum = pass.top[k];
        // Strictly above 1.0: a value of exactly 1.0 leaves the flag unset.
        p.clipped = pass.input[k] > 1.0;
        h.clipped = pass.top[k] > 1.0;
        if (common < column.frames)
        {
            const CPeakMeter& meter = *m_lanes[static_cast<size_t>(column.leader)].meter;
            // Continues from the state the passes ended in. With 64 frames in common and a column
            // of 100, frames 64 to 99 are stepped singly.
            for (int f = common; f < column.frames; ++f)
                meter.Step(p, h, Magnitude(c, from + f));
        }
        results[c - first] = CPeakColumnResult{p.value,       p.maximum, h.value,  p.holdCounter,
                                               h.holdCounter, p.clipped, h.clipped};
    }
    for (CLane& info : m_lanes)
    {
        // Skips lanes without a block and lanes whose column belongs to another group of passes,
        // which is handled by its own call.
        if (info.frames == 0 || info.column < first || info.column >= last)
            continue;
        const CPeakColumnResult& from = results[info.column - first];
        CPeakState& p = *info.peak;
        CEnvelopeState& h = *info.hold;
        p.value = from.value;
        p.holdCounter = from.counter;
        if (from.maximum > p.maximum)
            p.maximum = from.maximum;
        p.clipped = p.clipped | from.clipped;
        h.value = from.holdValue;
        h.holdCounter = from.holdCounter;
        h.clipped = h.clipped | from.holdClipped;
        // Marks the lane as done, so the same frames are not applied to it a second time.
        info.frames = 0;
    }
}

} // namespace Morvo::Audio::DSP::Filters
