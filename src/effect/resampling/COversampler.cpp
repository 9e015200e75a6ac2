/*
 * Sizes, designs and clears the up and down filters that the caller's recursion runs.
 * SetChannelCount comes first, as there is no room before it and the room bounds the stage count.
 * Design and Reset cover the whole room, so a stage taken into use later already has the last
 * design.
 */
#include "effect/resampling/COversampler.h"

#include <algorithm>

namespace PluginsFilters
{

void COversampler::SetChannelCount(int channels, int stageRoom)
{
    m_channels = std::max(channels, 0);
    const std::size_t oldRoom = m_stages.size();
    m_stages.resize(static_cast<std::size_t>(std::max(stageRoom, 0)));
    // Only stages new to the vector get their gains here.
    for (std::size_t i = oldRoom; i < m_stages.size(); ++i)
    {
        m_stages[i].up.SetGain(1.0);
        m_stages[i].down.SetGain(0.5);
    }
    for (Stage& stage : m_stages)
    {
        stage.up.SetChannelCount(m_channels);
        stage.down.SetChannelCount(m_channels);
        stage.channels = m_channels;
        // GetMode hands each filter its own mode back, so a strength set by Design is lost here
        // while the mode stays.
        stage.up.Design(CHalfBandFilter::MaxStrength, stage.up.GetMode());
        stage.down.Design(CHalfBandFilter::MaxStrength, stage.down.GetMode());
    }
    m_stageCount = std::min(m_stageCount, GetStageRoom());
}

void COversampler::SetStageCount(int count)
{
    count = std::clamp(count, 0, GetStageRoom());
    // Going from 1 to 3 clears stages 1 and 2 and leaves stage 0 running; lowering the count
    // clears nothing.
    for (int i = m_stageCount; i < count; ++i)
    {
        m_stages[static_cast<std::size_t>(i)].up.Reset();
        m_stages[static_cast<std::size_t>(i)].down.Reset();
    }
    m_stageCount = count;
}

void COversampler::Design(int strength, EHalfBandMode mode)
{
    for (Stage& stage : m_stages)
    {
        stage.up.Design(strength, mode);
        stage.down.Design(strength, mode);
    }
}

void COversampler::Reset()
{
    for (Stage& stage : m_stages)
    {
        stage.up.Reset();
        stage.down.Reset();
    }
}

} // namespace PluginsFilters
