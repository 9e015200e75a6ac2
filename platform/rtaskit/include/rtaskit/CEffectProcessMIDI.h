#pragma once

#include "rtaskit/CEffectProcess.h"
#include "rtaskit/CMIDIProcess.h"

namespace RTASKit
{

// An effect process that takes MIDI from the host and gives MIDI back.
class CEffectProcessMIDI : public virtual CEffectProcess
{
public:
    // 0, or RTK_ERR_NO_MIDI when the host has no MIDI. Called from the
    // control-creation hook.
    int32_t InitMIDI();
    // Unregisters the nodes; after it the kit never touches them. 0, or
    // RTK_ERR_STATE when MIDI was not set up.
    int32_t TearDownMIDI();
    // Null unless MIDI is set up.
    CMIDIProcess* GetMIDIProcess();
    // False when the host connected no MIDI; else the connection state.
    // Render asks every block.
    bool GetMIDIConnectionState(int32_t* state) const
    {
        const RTKInstanceConfig& config = GetConfiguration();
        if ((config.flags & RTK_CFG_NO_MIDI) || config.midiConnected == 0)
            return false;
        if (state)
            *state = config.midiConnected;
        return true;
    }

protected:
    CEffectProcessMIDI();

private:
    friend class detail::CKitInstance;

    CMIDIProcess m_midi;
    bool m_midiUp = false;
};

} // namespace RTASKit
