#pragma once

#include "effect/resampling/CHalfBandFilter.h"

#include <vector>

namespace PluginsFilters
{

// The stages of an oversampled non-linearity: each stage doubles the rate
// with its up filter (gain 1) and halves it again with its down filter
// (gain 0.5), which keeps the level. The caller runs the recursion: stage
// L - 1 upsamples, the two samples go through stage L - 2 (or the curve),
// stage L - 1 downsamples. Room for stages and channel memories is made by
// SetChannelCount; changing the stage count or the design never allocates.
class COversampler
{
public:
    struct Stage
    {
        CHalfBandFilter up;
        CHalfBandFilter down;
        int channels = 0;
    };

    COversampler() = default;

    // Makes room for `stageRoom` stages with memories for `channels` channels
    // (negative counts as 0); every stage's filters are then designed at
    // strength 6 in their current mode. The stage count is kept within the
    // room. Allocates.
    void SetChannelCount(int channels, int stageRoom);
    int GetChannelCount() const { return m_channels; }
    int GetStageRoom() const { return static_cast<int>(m_stages.size()); }

    // Uses `count` stages, clamped to the room; stages taken into use are
    // cleared.
    void SetStageCount(int count);
    int GetStageCount() const { return m_stageCount; }

    // Designs both filters of every stage in the room.
    void Design(int strength, EHalfBandMode mode);
    // Clears every stage's memories.
    void Reset();

    Stage& GetStage(int stage) { return m_stages[static_cast<std::size_t>(stage)]; }
    const Stage& GetStage(int stage) const { return m_stages[static_cast<std::size_t>(stage)]; }

private:
    std::vector<Stage> m_stages;
    int m_stageCount = 0;
    int m_channels = 0;
};

} // namespace PluginsFilters
