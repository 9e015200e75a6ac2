#pragma once

#include "core/events/ICommand.h"
#include "core/events/IConstCapture.h"
#include "core/events/IEventProvider.h"

namespace Morvo::DataModel::Objects
{

// The gestures of up to three sources seen as one: begin fires when the
// first source begins, end when the last capturing one ends. Each source has
// a slot; its two listeners are made on attachment and deleted on
// detachment. The owner's begin and end events are borrowed.
class CMergedCaptures
{
public:
    static constexpr int kSlots = 3;

    CMergedCaptures(Core::INotify& begun, Core::INotify& ended);
    CMergedCaptures(const CMergedCaptures&) = delete;
    CMergedCaptures& operator=(const CMergedCaptures&) = delete;
    // Leaves every source and fires nothing.
    ~CMergedCaptures();

    // Listens to the source's gestures from now on (one already running is
    // not counted). Leaves the slot's previous source first, silently.
    void Attach(int slot, const Core::IConstCapture& source);
    // Clears the slot's flag; with `announce`, fires end when that was the
    // last one set.
    void Detach(int slot, bool announce);
    bool IsCapturing() const;

private:
    class CListener;
    struct Slot
    {
        const Core::IConstCapture* source = nullptr;
        bool capturing = false;
        Core::ICommand* beginListener = nullptr;
        Core::ICommand* endListener = nullptr;
    };

    void OnBegin(int slot);
    void OnEnd(int slot);

    Core::INotify& m_begun;
    Core::INotify& m_ended;
    Slot m_slots[kSlots];
};

} // namespace Morvo::DataModel::Objects
