/*
 * Lowers the sample rate by a power of two and brings it back up, one sample in and one out per
 * call. Process sends a sample down through the levels until one has only half a pair. When the
 * deepest level completes a pair, a burst of output is built back up through the levels' rings,
 * and later calls draw on it from level 0. The rings all lie in one shared buffer.
 */
#include "effect/resampling/CDecimator.h"

#include <algorithm>

namespace PluginsFilters
{

CDecimator::CDecimator()
{
    int offset = 0;
    for (int h = 0; h < MaxLevels; ++h)
    {
        Level& level = m_levels[static_cast<std::size_t>(h)];
        level.up.SetGain(1.0);
        level.down.SetGain(0.5);
        // The deepest level gets room for 2 samples, the one above for 4, and so on, enough for
        // one burst with all levels in use. Sizes are powers of two so that positions wrap with a
        // mask.
        const int size = 1 << (MaxLevels - h);
        level.outputOffset = offset;
        level.outputMask = size - 1;
        offset += size;
    }
    m_outputs.assign(static_cast<std::size_t>(offset), 0.0);
}

void CDecimator::SetLevelCount(int levels)
{
    levels = std::clamp(levels, 0, MaxLevels);
    // Going from 3 levels to 1 clears levels 1 and 2, so that they start on a fresh pair with no
    // old output if they are used again.
    for (int h = levels; h < m_levelCount; ++h)
    {
        m_levels[static_cast<std::size_t>(h)].phase = 0;
        m_levels[static_cast<std::size_t>(h)].outputCount = 0;
    }
    m_levelCount = levels;
}

void CDecimator::SetStrength(int strength)
{
    strength = std::clamp(strength, 0, CHalfBandFilter::MaxStrength);
    m_antiAlias = strength >= 1;
    // The filters keep their last design, as they are bypassed until a strength of 1 or more
    // redesigns them.
    if (!m_antiAlias)
        return;
    // Levels not in use are designed too, so SetLevelCount can add them without a redesign.
    for (Level& level : m_levels)
    {
        level.up.Design(strength, EHalfBandMode::AntiAlias);
        level.down.Design(strength, EHalfBandMode::AntiAlias);
    }
}

double CDecimator::Process(double x)
{
    const int levels = m_levelCount;
    if (levels == 0)
        return x;

    // Down: each level passes one sample on for every two it takes.
    int produced = 0;
    for (; produced < levels; ++produced)
    {
        Level& level = m_levels[static_cast<std::size_t>(produced)];
        level.input[static_cast<std::size_t>(level.inputWrite)] = x;
        level.inputWrite ^= 1;
        if (++level.phase < 2)
            break;
        level.phase = 0;
        // The write position has just flipped, so it points at the older of the two samples.
        const double older = level.input[static_cast<std::size_t>(level.inputWrite)];
        const double newer = level.input[static_cast<std::size_t>(level.inputWrite ^ 1)];
        x = m_antiAlias ? level.down.Downsample(older, newer, 0) : newer;
    }

    // Up: the deepest level doubles the new sample, every level above
    // doubles all that the one below it holds.
    if (produced == levels)
    {
        // With 2 levels and no filtering, the inputs a, b, c, d pass on only d. Level 1 then holds
        // d twice and level 0 four times, which serves this call and the next three.
        Push(m_levels[static_cast<std::size_t>(levels - 1)], x);
        for (int h = levels - 2; h >= 0; --h)
        {
            Level& below = m_levels[static_cast<std::size_t>(h + 1)];
            Level& level = m_levels[static_cast<std::size_t>(h)];
            while (below.outputCount > 0)
                Push(level, PopOldest(below));
        }
    }

    Level& first = m_levels[0];
    // Before the first burst the ring is empty, and x is returned as the levels passed so far have
    // left it.
    return first.outputCount > 0 ? PopOldest(first) : x;
}

// Clears the signal state only; the level count, the strength and the filter designs stay.
void CDecimator::Reset()
{
    for (Level& level : m_levels)
    {
        level.up.Reset();
        level.down.Reset();
        level.input.fill(0.0);
        level.inputWrite = 0;
        level.outputWrite = 0;
        level.phase = 0;
        level.outputCount = 0;
    }
    std::fill(m_outputs.begin(), m_outputs.end(), 0.0);
}

void CDecimator::Push(Level& level, double x)
{
    // Without filtering both outputs stay equal to x, which holds the sample for two steps.
    double u1 = x;
    double u2 = x;
    if (m_antiAlias)
        level.up.Upsample(x, 0, u1, u2);
    double* ring = m_outputs.data() + level.outputOffset;
    ring[level.outputWrite] = u1;
    level.outputWrite = (level.outputWrite + 1) & level.outputMask;
    ring[level.outputWrite] = u2;
    level.outputWrite = (level.outputWrite + 1) & level.outputMask;
    // A full ring drops its oldest samples rather than reading past them.
    level.outputCount = std::min(level.outputCount + 2, level.outputMask + 1);
}

double CDecimator::PopOldest(Level& level)
{
    const double* ring = m_outputs.data() + level.outputOffset;
    // The mask also wraps a negative difference: position 1 with 4 samples held in a ring of 8
    // gives -3, which becomes 5. Callers make sure that the ring is not empty.
    const double value = ring[(level.outputWrite - level.outputCount) & level.outputMask];
    --level.outputCount;
    return value;
}

} // namespace PluginsFilters
