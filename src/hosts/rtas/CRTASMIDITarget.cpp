/*
 * Copies each MIDI event into a small local buffer and posts it to the host's output node, which
 * may refuse it when full.
 */
#include "hosts/rtas/CRTASMIDITarget.h"

#include "rtaskit/CEffectMIDIRTASBufferedOutputNode.h"
#include "rtaskit/RTKABI.h"

#include <algorithm>

namespace MorvoExt::RTASPlugin
{

bool CRTASMIDITarget::ReceiveEvent(const Morvo::Audio::MIDI::IConstMIDIEvent& event)
{
    if (!m_node)
        return false;
    const uint32_t length = uint32_t(std::clamp(event.GetSize(), 0, 4));
    const unsigned char* data = event.GetData();
    uint8_t bytes[4] = {};
    if (data && length != 0)
        std::copy(data, data + length, bytes);
    // Truncated; a time outside the packet's range would be no time at all.
    const double time = event.GetTime();
    // The range is checked before the cast, which is undefined outside it: 12.9 gives 12, while a
    // negative time or NaN gives 0.
    const uint32_t offset = time > 0.0 && time < 4294967296.0 ? uint32_t(time) : 0;
    return m_node->PostPacket(offset, length, bytes) != RTK_ERR_MIDI_FULL;
}

bool CRTASMIDITarget::ReceiveEvents(
    const Morvo::Containers::IConstVector<Morvo::Audio::MIDI::IConstMIDIEvent>& events)
{
    for (int i = 0; i < events.GetCount(); ++i)
        if (!ReceiveEvent(events.Get(i)))
            return false;
    return true;
}

} // namespace MorvoExt::RTASPlugin
