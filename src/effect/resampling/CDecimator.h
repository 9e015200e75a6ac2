#pragma once

#include "effect/resampling/CHalfBandFilter.h"

#include <array>
#include <vector>

namespace PluginsFilters
{

// Reduces the effective sample rate of one channel by 2^levels and brings it
// back to the full rate: each level halves the rate (taking the newer of
// every two samples, or with anti-aliasing the half-band filtered one), then
// each level on the way back doubles it (repeating every sample, or with
// anti-aliasing interpolating it). The result lags by about 2^levels
// samples; until the first full cycle after a reset the input passes.
// Every ring and filter memory is made when the decimator is built, so
// changing the level count or the strength, Process and Reset never
// allocate.
class CDecimator
{
public:
    static constexpr int MaxLevels = 8;

    CDecimator();

    // Clamped to 0..MaxLevels. Levels given up lose their pending samples.
    void SetLevelCount(int levels);
    int GetLevelCount() const { return m_levelCount; }
    // 0 turns the anti-aliasing off; 1..6 (clamped) designs every level's
    // filters at that anti-alias strength.
    void SetStrength(int strength);
    bool IsAntiAliased() const { return m_antiAlias; }

    double Process(double x);
    // Empties every ring and clears the filter memories.
    void Reset();

private:
    // Level h's output ring holds 2^(8-h) samples: level 0 takes every
    // sample of a full cycle at the deepest setting.
    struct Level
    {
        CHalfBandFilter up;
        CHalfBandFilter down;
        std::array<double, 2> input{};
        int inputWrite = 0;
        int outputOffset = 0; // into m_outputs
        int outputMask = 0;
        int outputWrite = 0;
        int phase = 0;
        int outputCount = 0;
    };

    void Push(Level& level, double x);
    double PopOldest(Level& level);

    std::array<Level, MaxLevels> m_levels;
    // The output rings of all levels, one after the other.
    std::vector<double> m_outputs;
    int m_levelCount = 0;
    bool m_antiAlias = false;
};

} // namespace PluginsFilters
