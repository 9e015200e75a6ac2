#include "dsp/filters/PeakMeterLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace Morvo::Audio::DSP::Filters::PeakMeterLanes;

namespace
{
// Whether any level of the passes may hold (lanes without a block are 0).
bool PeakHolds(const CPassState* passes)
{
    for (int k = 0; k < kPasses; ++k)
        for (int lane = 0; lane < kLanes; ++lane)
            if (passes[k].peak.hold[lane] != 0.0 || passes[k].peak.counter[lane] != 0.0)
                return true;
    return false;
}

// Coefficient for a fall by a decade over `samples`; 0 at once.
double Decade(double samples)
{
    return samples == 0.0 ? 0.0 : std::exp(-2.302585092994045684 / samples);
}

enum ESignal
{
    kNoise,
    // A burst, then zeros: levels fall toward 0.
    kBurstThenZeros,
    // Noise with one infinite magnitude in lane 0.
    kInfinite,
    // Noise with a NaN in lane 1.
    kNaN,
    kZeros,
};

struct Case
{
    const char* name;
    double peakAttack;
    double peakRelease;
    double peakHold;
    double indicatorHold;
    double indicatorRelease;
    // Start of every lane: level, indicator, its counter.
    double level;
    double indicator;
    double counter;
    ESignal signal;
    int frames;
    int blocks;
    // Saved lanes; the others get other settings and any magnitudes.
    int lanes;
    double indicatorAttack = 0.0;
};

// The meter's defaults at 44.1 kHz: 400 ms release, 1.5 s indicator hold
// falling 15 dB/s.
const double kRelease = Decade(17640.0);
const double kFall = std::exp(-2.302585092994045684 * 15.0 / (44100.0 * 20.0));

const Case kCases[] = {
    {"defaults", 0.0, kRelease, 0, 66150, kFall, 0.0, 0.0, 0, kNoise, 512, 3, 8},
    {"two saved lanes, runs of several stretches", 0.0, kRelease, 0, 66150, kFall, 0.25, 0.5, 17, kNoise,
     1100, 2, 2},
    {"indicator hold runs out", 0.0, kRelease, 0, 300, kFall, 0.0, 0.0, 0, kBurstThenZeros, 256, 4, 8},
    {"long runs in stretches", 0.0, kRelease, 0, 900, Decade(50), 0.0, 0.0, 0, kBurstThenZeros, 1300, 2, 8},
    {"indicator falling and rising again in stretches", 0.0, kRelease, 0, 40, Decade(30), 0.0, 0.0, 0, kNoise,
     700, 3, 8},
    {"indicator without hold falling from the lowest level", 0.0, 0.5, 0, 0, 0.5, 0x1p-200, 0x1p-200, 0,
     kZeros, 512, 1, 8},
    {"indicator release too fast for short steps", 0.0, kRelease, 0, 0, Decade(1), 1.0, 1.0, 0, kZeros, 315,
     1, 8},
    {"counter near the end of the hold", 0.0, kRelease, 0, 1000, kFall, 0.5, 0.9, 600, kNoise, 512, 1, 8},
    {"attack", Decade(3), kRelease, 0, 66150, kFall, 0.0, 0.0, 0, kNoise, 512, 2, 8},
    {"indicator attack", 0.0, kRelease, 0, 66150, kFall, 0.0, 0.0, 0, kNoise, 512, 2, 8, Decade(2)},
    // Runs that end while the level would be below the flushing limit.
    {"fast release to the flushing limit", 0.0, Decade(1), 0, 66150, Decade(2), 0.0, 0.0, 0, kBurstThenZeros,
     112, 4, 8},
    {"slowest release taken from the lowest level", 0.0, 0.5, 0, 66150, kFall, 0x1p-200, 0x1p-200, 0, kZeros,
     512, 1, 8},
    {"release too fast for short steps", 0.0, Decade(1), 0, 66150, kFall, 1.0, 1.0, 0, kZeros, 315, 1, 8},
    {"level near the flushing limit", 0.0, 0.5, 0, 66150, kFall, 0x1p-1000, 0.0, 0, kZeros, 30, 2, 8},
    {"infinite magnitude", 0.0, kRelease, 0, 66150, kFall, 0.0, 0.0, 0, kInfinite, 512, 2, 8},
    {"NaN magnitude", 0.0, kRelease, 0, 66150, kFall, 0.0, 0.0, 0, kNaN, 512, 2, 8},
    {"peak hold", 0.0, kRelease, 20, 66150, kFall, 0.0, 0.0, 0, kNoise, 512, 2, 8},
    {"indicator that never falls", 0.0, kRelease, 0, 0, 1.0, 0.0, 0.0, 0, kNoise, 512, 1, 8},
};

void Fill(CFollower& follower, int lane, double attack, double release, double hold, double value,
          double counter)
{
    follower.attack[lane] = attack;
    follower.release[lane] = release;
    follower.hold[lane] = hold;
    follower.value[lane] = value;
    follower.counter[lane] = counter;
}

// Two passes of the case's settings and magnitudes, blocks after blocks.
class Passes
{
public:
    explicit Passes(const Case& c) : m_case(c)
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> noise(0.0f, 1.0f);
        const size_t frames = static_cast<size_t>(c.frames) * c.blocks;
        for (int k = 0; k < kPasses; ++k)
        {
            m_rows[k].resize(frames * kLanes);
            for (size_t f = 0; f < frames; ++f)
                for (int lane = 0; lane < kLanes; ++lane)
                {
                    const float loud = (f / 37 + lane + k) % 5 == 0 ? 1.5f : 0.5f;
                    float m = (f / 60) % 4 == 3 ? 0.0f : loud * noise(random);
                    if (c.signal == kBurstThenZeros)
                        m = f < 20 ? m + 0.5f : 0.0f;
                    if (c.signal == kZeros)
                        m = 0.0f;
                    m_rows[k][f * kLanes + lane] = m;
                }
            if (c.signal == kInfinite)
                m_rows[k][(frames / 2) * kLanes] = std::numeric_limits<float>::infinity();
            if (c.signal == kNaN)
                m_rows[k][(frames / 3) * kLanes + 1] = std::numeric_limits<float>::quiet_NaN();
            for (int lane = 0; lane < kLanes; ++lane)
            {
                const bool saved = lane < c.lanes;
                CPassState& pass = m_passes[k];
                Fill(pass.peak, lane, saved ? c.peakAttack : 0.5, c.peakRelease, saved ? c.peakHold : 0.0,
                     c.level, 0.0);
                Fill(pass.hold, lane, c.indicatorAttack, c.indicatorRelease, saved ? c.indicatorHold : 0.0,
                     c.indicator, c.counter);
                pass.lanes = c.lanes;
            }
        }
    }

    // The next block through `count` passes; false where the width is
    // missing.
    bool Run(int block, int count, int width, bool shortcuts)
    {
        for (int k = 0; k < kPasses; ++k)
            m_passes[k].rows = m_rows[k].data() + static_cast<size_t>(block) * m_case.frames * kLanes;
        return FollowWith(m_passes, count, m_case.frames, PeakHolds(m_passes), width, shortcuts);
    }

    // The saved lanes' results, bit for bit.
    std::vector<uint64_t> Results(int count) const
    {
        std::vector<uint64_t> bits;
        for (int k = 0; k < count; ++k)
            for (int lane = 0; lane < m_case.lanes; ++lane)
            {
                const CPassState& p = m_passes[k];
                for (double x : {p.peak.value[lane], p.peak.counter[lane], p.hold.value[lane],
                                 p.hold.counter[lane], p.top[lane], p.input[lane]})
                    bits.push_back(std::bit_cast<uint64_t>(x));
            }
        return bits;
    }

private:
    const Case& m_case;
    std::vector<float> m_rows[kPasses];
    CPassState m_passes[kPasses];
};
} // namespace

// Every register width, with and without the short steps for the common
// case, gives what the two-lane registers give with the full step on every
// frame: where the short steps apply (defaults, few saved lanes, a counter
// that stays within its hold or runs out of it, the lowest level they take)
// and where they must not (attack, fast releases to the flushing limit, an
// infinite magnitude, peak hold).
TEST(PeakMeterLanesTest, EveryWidthAndShortStepsMatchTheFullStep)
{
    for (const Case& c : kCases)
        for (int count = 1; count <= kPasses; ++count)
        {
            Passes reference(c);
            std::vector<std::vector<uint64_t>> expected;
            for (int block = 0; block < c.blocks; ++block)
            {
                ASSERT_TRUE(reference.Run(block, count, 2, false));
                expected.push_back(reference.Results(count));
            }
            for (const int width : {8, 4, 2})
                for (const bool shortcuts : {true, false})
                {
                    Passes passes(c);
                    for (int block = 0; block < c.blocks && passes.Run(block, count, width, shortcuts);
                         ++block)
                        EXPECT_EQ(passes.Results(count), expected[static_cast<size_t>(block)])
                            << c.name << ", " << count << " passes, width " << width
                            << (shortcuts ? "" : " without shortcuts") << ", block " << block;
                }
        }
}
