/*
 * Copies a MIDI event through its read-only interface; the source must expose four readable bytes.
 */
#include "core/midi/CMIDIEvent.h"

#include <cstring>

namespace Morvo::Audio::MIDI
{

CMIDIEvent::CMIDIEvent(const IConstMIDIEvent& other)
{
    m_size = other.GetSize();
    m_time = other.GetTime();
    std::memcpy(m_bytes, other.GetData(), sizeof m_bytes);
}

} // namespace Morvo::Audio::MIDI
