#pragma once

#include "effect/resampling/CAllPassChain.h"
#include "effect/resampling/DoublePair.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace PluginsFilters
{

// Which coefficient table a half-band filter is designed from.
enum class EHalfBandMode : unsigned char
{
    AntiAlias = 0,
    Oversampling = 1,
};

// A polyphase IIR half-band filter, gain * (A(z^2) + z^-1 B(z^2)) with two
// all-pass chains, used to double the sample rate (Upsample: x, 0 filtered)
// or to halve it (Downsample: two samples in, the filtered even one out).
// Chain A takes the even-numbered coefficients of a design, chain B the odd
// ones. Channel memories are sized for the longest chains when the channel
// count is set, so designing never allocates and Upsample and Downsample
// neither allocate nor lock. Two channels share one memory, one in each
// lane, and both chains run side by side, so that one wide register
// filters four lanes at once.
//
// A section is u = c x + x1, y = u - c y1, each a fused multiply-add: the
// recursion through y1 waits for one operation a sample. Values are not
// flushed within a block (a call of any of the functions below); at its end
// every memory below MemoryFloor in magnitude becomes +0, so that a tail
// decaying towards silence ends in zero rather than in slow subnormals.
class CHalfBandFilter
{
public:
    static constexpr int MaxStrength = CAllPassChain::MaxSections;
    // Far enough above the subnormals that a memory kept at the end of a
    // block does not decay into them within the next few hundred samples.
    static constexpr double MemoryFloor = 0x1p-1000;
    // A memory at the end of a block: +0 below the floor, else itself (NaN
    // too).
    static double ClearTiny(double value) { return std::fabs(value) < MemoryFloor ? 0.0 : value; }
    static DoublePair ClearTiny(DoublePair value)
    {
        const DoublePairBits bits = std::bit_cast<DoublePairBits>(value);
        const DoublePairBits tiny = std::bit_cast<DoublePair>(bits & INT64_MAX) < MemoryFloor;
        return std::bit_cast<DoublePair>(bits & ~tiny);
    }

    // Six zero coefficients a chain, gain 0.5, oversampling mode.
    explicit CHalfBandFilter(int channels = 1);

    // `strength` coefficients a chain from the table of `mode`. A strength
    // above 6 or below 0, and 0 in anti-alias mode, fall back to 4; 0 in
    // oversampling mode leaves both chains empty. Memories are kept.
    void Design(int strength, EHalfBandMode mode);
    EHalfBandMode GetMode() const { return m_mode; }
    const CAllPassChain& GetChainA() const { return m_chainA; }
    const CAllPassChain& GetChainB() const { return m_chainB; }

    void SetGain(double gain) { m_gain = gain; }
    double GetGain() const { return m_gain; }

    // Memories for that many channels (negative counts as 0); new ones are
    // cleared, kept ones keep their values. May allocate.
    void SetChannelCount(int channels);
    int GetChannelCount() const { return m_channels; }
    // Clears every channel's memories.
    void Reset();

    // The two samples at twice the rate that x and a stuffed 0 become.
    void Upsample(double x, int channel, double& u1, double& u2);
    // The filtered first of two samples at twice the rate; the second only
    // feeds the memories.
    double Downsample(double s1, double s2, int channel);

    // The same for channels 2 pair and 2 pair + 1 in the two lanes; with an
    // odd channel count the last pair's second lane is free to use.
    void UpsamplePair(DoublePair x, int pair, DoublePair& u1, DoublePair& u2);
    DoublePair DownsamplePair(DoublePair s1, DoublePair s2, int pair);

    // UpsamplePair for `count` pairs of x in order; u takes 2 count pairs,
    // u1 and u2 of each in turn. Same results, faster.
    void UpsampleBlock(const DoublePair* x, int count, int pair, DoublePair* u);
    // DownsamplePair for u[2 j], u[2 j + 1] into x[j], j < count.
    void DownsampleBlock(const DoublePair* u, int count, int pair, DoublePair* x);

    // first.UpsampleBlock of x (count pairs), then second.UpsampleBlock of
    // those 2 count pairs into u (4 count pairs); DownsampleTwice the way
    // back: first halves u (4 count pairs), second halves that into x. The
    // results of the blocks one after the other, in one loop, so that the
    // two filters' recursions overlap. False, with nothing done, where that
    // does not pay: filters of different lengths, or a processor without
    // the registers for both (the 512-bit set).
    static bool UpsampleTwice(CHalfBandFilter& first, CHalfBandFilter& second, const DoublePair* x, int count,
                              int pair, DoublePair* u);
    static bool DownsampleTwice(CHalfBandFilter& first, CHalfBandFilter& second, const DoublePair* u, int count,
                                int pair, DoublePair* x);

    // Memories of channels 2k and 2k + 1. Chain A's lanes come first, chain
    // B's follow, so both chains of both channels share one wide register.
    static constexpr int Lanes = 4;
    struct SectionMemory
    {
        double x1[Lanes]{};
        double y1[Lanes]{};
    };
    struct PairMemory
    {
        std::array<SectionMemory, MaxStrength> sections{};
        // Chain B's result for the previous call's second sample: the z^-1
        // of the B branch when downsampling.
        DoublePair z{};
    };

    // The memories of channels 2 pair and 2 pair + 1.
    const PairMemory& GetPairMemory(int pair) const;

private:
    CAllPassChain m_chainA;
    CAllPassChain m_chainB;
    // Each section's coefficient per lane: A's twice, then B's twice.
    double m_coefficients[MaxStrength][Lanes]{};
    int m_count = 0;
    double m_gain = 0.5;
    EHalfBandMode m_mode = EHalfBandMode::Oversampling;
    std::vector<PairMemory> m_memories;
    int m_channels = 0;
};

} // namespace PluginsFilters
