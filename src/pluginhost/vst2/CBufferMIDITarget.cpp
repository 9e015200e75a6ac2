/*
 * Stores received MIDI events until the owner reads and clears them, refusing more once the
 * capacity is reached unless growth is allowed.
 */
#include "pluginhost/vst2/CBufferMIDITarget.h"

#include <algorithm>

namespace Morvo::Audio::MIDI
{

CBufferMIDITarget::CBufferMIDITarget(int capacity, bool allowGrowth) : m_allowGrowth(allowGrowth)
{
    SetCapacity(capacity);
}

void CBufferMIDITarget::SetCapacity(int count)
{
    // A negative count becomes 0. Lowering the capacity drops no held events, but without growth
    // new ones are refused until there is room.
    m_capacity = std::max(count, 0);
    m_events.reserve(static_cast<size_t>(m_capacity));
}

bool CBufferMIDITarget::ReceiveEvent(const IConstMIDIEvent& event)
{
    if (!m_allowGrowth && GetCount() >= m_capacity)
        return false;
    m_events.emplace_back(event);
    m_sorted = false;
    return true;
}

bool CBufferMIDITarget::ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events)
{
    const int count = events.GetCount();
    for (int i = 0; i < count; ++i)
        if (!ReceiveEvent(events.Get(i)))
            return false;
    return true;
}

void CBufferMIDITarget::Clear()
{
    m_events.clear();
    m_sorted = true;
}

} // namespace Morvo::Audio::MIDI
