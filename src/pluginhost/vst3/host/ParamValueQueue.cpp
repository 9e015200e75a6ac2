/*
 * Keeps points sorted by offset, each offset at most once, in the first m_count slots of a fixed
 * array.
 */
#include "pluginhost/vst3/host/ParamValueQueue.h"

namespace Morvo::Audio::VST3Host
{

// At least one slot is made, since the full case in addPoint overwrites the slot at m_count - 1.
ParamValueQueue::ParamValueQueue(int capacity) : m_points(static_cast<size_t>(capacity > 0 ? capacity : 1)) {}

void ParamValueQueue::Reset(ABI::ParamID id)
{
    m_id = id;
    m_count = 0;
}

ABI::tresult ParamValueQueue::getPoint(ABI::int32 index, ABI::int32& sampleOffset, ABI::ParamValue& value)
{
    if (index < 0 || index >= m_count)
        return ABI::kInvalidArgument;
    sampleOffset = m_points[static_cast<size_t>(index)].offset;
    value = m_points[static_cast<size_t>(index)].value;
    return ABI::kResultOk;
}

ABI::tresult ParamValueQueue::addPoint(ABI::int32 sampleOffset, ABI::ParamValue value, ABI::int32& index)
{
    // Scans from the back, so points arriving in order need no search. It stops at the first point
    // whose offset is not below sampleOffset: with 0, 64, 128 held, 96 gives index 2.
    ABI::int32 at = m_count;
    while (at > 0 && m_points[static_cast<size_t>(at - 1)].offset >= sampleOffset)
        --at;
    if (at < m_count && m_points[static_cast<size_t>(at)].offset == sampleOffset)
    {
        m_points[static_cast<size_t>(at)].value = value;
        index = at;
        return ABI::kResultOk;
    }
    const auto capacity = static_cast<ABI::int32>(m_points.size());
    if (m_count == capacity)
    {
        // A full queue holding 0, 64, 128 refuses 96, but 200 takes the place of 128.
        if (at < m_count)
            return ABI::kOutOfMemory;
        at = m_count - 1;
        m_points[static_cast<size_t>(at)] = {sampleOffset, value};
        index = at;
        return ABI::kResultOk;
    }
    // Shifts from the end downwards so that no point is overwritten before it is moved.
    for (ABI::int32 i = m_count; i > at; --i)
        m_points[static_cast<size_t>(i)] = m_points[static_cast<size_t>(i - 1)];
    m_points[static_cast<size_t>(at)] = {sampleOffset, value};
    ++m_count;
    index = at;
    return ABI::kResultOk;
}

} // namespace Morvo::Audio::VST3Host
