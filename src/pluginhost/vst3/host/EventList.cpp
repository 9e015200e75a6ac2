/*
 * A fixed array and a count form the list: addEvent copies into the next free slot, getEvent
 * copies out.
 */
#include "pluginhost/vst3/host/EventList.h"

namespace Morvo::Audio::VST3Host
{

EventList::EventList(int capacity) : m_events(static_cast<size_t>(capacity > 0 ? capacity : 0)) {}

ABI::tresult EventList::getEvent(ABI::int32 index, ABI::Event& event)
{
    if (index < 0 || index >= m_count)
        return ABI::kInvalidArgument;
    event = m_events[static_cast<size_t>(index)];
    return ABI::kResultOk;
}

ABI::tresult EventList::addEvent(ABI::Event& event)
{
    // The vector's size is the capacity, not the fill level; m_count alone tells which slots hold
    // events.
    if (m_count == static_cast<ABI::int32>(m_events.size()))
        return ABI::kOutOfMemory;
    m_events[static_cast<size_t>(m_count++)] = event;
    return ABI::kResultOk;
}

} // namespace Morvo::Audio::VST3Host
