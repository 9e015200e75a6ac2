#pragma once

#include "rtaskit/KitStructs.h"

#include <string>

namespace RTASKit
{

// The MIDI output node a plug-in creates over its MIDI process; posts go to
// the host after the block. Used on the render thread.
class CEffectMIDIRTASBufferedOutputNode
{
public:
    CEffectMIDIRTASBufferedOutputNode(CMIDIProcess* process, const char* name);
    ~CEffectMIDIRTASBufferedOutputNode();
    CEffectMIDIRTASBufferedOutputNode(const CEffectMIDIRTASBufferedOutputNode&) = delete;
    CEffectMIDIRTASBufferedOutputNode& operator=(const CEffectMIDIRTASBufferedOutputNode&) = delete;

    // 0, or an error when the host refuses MIDI output.
    int32_t Register(int32_t channelMask);
    bool IsRegistered() const;

    // 0, or RTK_ERR_MIDI_FULL (-9145) when the block's 1024 packets are
    // taken. At most 4 data bytes are kept.
    int32_t PostPacket(uint32_t time, uint32_t length, const uint8_t* data);

    const std::string& GetName() const { return m_name; }

private:
    CMIDIProcess* m_process;
    std::string m_name;
};

} // namespace RTASKit
