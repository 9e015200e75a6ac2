#pragma once

#include "core/midi/CMIDIEvent.h"
#include "dsp/midi/IMIDITarget.h"

#include <cstddef>
#include <vector>

namespace Morvo::Audio::MIDI
{

// Keeps copies of the events it receives, in order, for a later hand-over.
// Without growth the capacity reserved up front is a hard limit, so that
// receiving never allocates and a full buffer refuses. Not thread-safe: the
// owner serialises its use.
class CBufferMIDITarget : public virtual IMIDITarget, public virtual Containers::IConstVector<IConstMIDIEvent>
{
public:
    explicit CBufferMIDITarget(int capacity, bool allowGrowth = false);

    bool ReceiveEvent(const IConstMIDIEvent& event) override;
    // As many as fit, in order; false when some did not.
    bool ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events) override;

    // Reserves room for `count` events; the events held stay.
    void SetCapacity(int count);
    int GetCapacity() const { return m_capacity; }
    void Clear();
    // True when empty or not added to since it was emptied.
    bool IsSorted() const { return m_sorted; }

    int GetCount() const override { return static_cast<int>(m_events.size()); }
    const IConstMIDIEvent& Get(int index) const override { return m_events[static_cast<size_t>(index)]; }

private:
    bool m_allowGrowth;
    int m_capacity = 0;
    std::vector<CMIDIEvent> m_events;
    bool m_sorted = true;
};

} // namespace Morvo::Audio::MIDI
