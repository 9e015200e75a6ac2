/*
 * Opens and closes MIDI according to the configuration flags. GetMIDIProcess returns null until
 * InitMIDI succeeds and again after TearDownMIDI, which fails with RTK_ERR_STATE when MIDI isn't
 * up.
 */
#include "rtaskit/CEffectProcessMIDI.h"

namespace RTASKit
{

CEffectProcessMIDI::CEffectProcessMIDI() : m_midi(*this)
{
}

int32_t CEffectProcessMIDI::InitMIDI()
{
    const uint32_t flags = GetConfiguration().flags;
    if (flags & RTK_CFG_NO_MIDI)
        return RTK_ERR_NO_MIDI;
    m_midi.Open((flags & RTK_CFG_REFUSE_MIDI_IN) != 0, (flags & RTK_CFG_REFUSE_MIDI_OUT) != 0);
    m_midiUp = true;
    return RTK_OK;
}

int32_t CEffectProcessMIDI::TearDownMIDI()
{
    if (!m_midiUp)
        return RTK_ERR_STATE;
    m_midi.Close();
    m_midiUp = false;
    return RTK_OK;
}

CMIDIProcess* CEffectProcessMIDI::GetMIDIProcess()
{
    return m_midiUp ? &m_midi : nullptr;
}


} // namespace RTASKit
