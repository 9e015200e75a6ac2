/*
 * Merges the gestures of several sources by keeping one capturing flag per slot. Listeners made in
 * Attach route each source's begin and end to OnBegin and OnEnd, which fire the owner's events
 * only when the flags go from none set to one, or back to none.
 */
#include "datamodel/objects/CMergedCaptures.h"

#include <cassert>

namespace Morvo::DataModel::Objects
{

// Carries the slot number and the direction, since Execute has no arguments to tell which source
// fired.
class CMergedCaptures::CListener : public virtual Core::ICommand
{
public:
    CListener(CMergedCaptures* owner, int slot, bool begin) : m_owner(owner), m_slot(slot), m_begin(begin) {}
    void Execute() override
    {
        if (m_begin)
            m_owner->OnBegin(m_slot);
        else
            m_owner->OnEnd(m_slot);
    }

private:
    CMergedCaptures* m_owner;
    int m_slot;
    bool m_begin;
};

CMergedCaptures::CMergedCaptures(Core::INotify& begun, Core::INotify& ended) : m_begun(begun), m_ended(ended)
{
}

CMergedCaptures::~CMergedCaptures()
{
    for (int slot = 0; slot < kSlots; ++slot)
        Detach(slot, false);
}

void CMergedCaptures::Attach(int slot, const Core::IConstCapture& source)
{
    assert(slot >= 0 && slot < kSlots && "no such capture slot");
    Detach(slot, false);
    Slot& entry = m_slots[slot];
    entry.source = &source;
    entry.beginListener = new CListener(this, slot, true);
    entry.endListener = new CListener(this, slot, false);
    source.GetBeginCaptureEvent()->AddListener(entry.beginListener);
    source.GetEndCaptureEvent()->AddListener(entry.endListener);
}

void CMergedCaptures::Detach(int slot, bool announce)
{
    assert(slot >= 0 && slot < kSlots && "no such capture slot");
    Slot& entry = m_slots[slot];
    if (!entry.source)
        return;
    entry.source->GetBeginCaptureEvent()->RemoveListener(entry.beginListener, true);
    entry.source->GetEndCaptureEvent()->RemoveListener(entry.endListener, true);
    // The null source marks the slot as free, so a listener of the end event that detaches the
    // same slot again returns early.
    entry.source = nullptr;
    // A source let go mid-gesture will never end it here.
    if (announce)
        OnEnd(slot);
    else
        entry.capturing = false;
}

bool CMergedCaptures::IsCapturing() const
{
    for (const Slot& entry : m_slots)
        if (entry.capturing)
            return true;
    return false;
}

void CMergedCaptures::OnBegin(int slot)
{
    // Taken before the flag is set. If x begins, y begins, x ends and y ends, begin fires at the
    // first step and end at the fourth.
    const bool was = IsCapturing();
    m_slots[slot].capturing = true;
    if (!was)
        m_begun.Notify();
}

void CMergedCaptures::OnEnd(int slot)
{
    const bool was = IsCapturing();
    m_slots[slot].capturing = false;
    // An end without a counted begin, as from a gesture that was running before Attach, finds
    // `was` false if no other slot is capturing, and fires nothing.
    if (was && !IsCapturing())
        m_ended.Notify();
}

} // namespace Morvo::DataModel::Objects
