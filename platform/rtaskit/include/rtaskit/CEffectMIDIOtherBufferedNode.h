#pragma once

#include "rtaskit/CMIDIProcess.h"
#include "rtaskit/KitStructs.h"

#include <string>

namespace RTASKit
{

// The MIDI input node a plug-in creates over its MIDI process. It reaches
// the process only while registered; the process's MIDI tear-down
// unregisters it. Read on the render thread.
class CEffectMIDIOtherBufferedNode
{
public:
    // The packet buffer (not owned) receives reads that name no buffer of
    // their own; bufferBytes is stored.
    CEffectMIDIOtherBufferedNode(CMIDIProcess* process, const char* name, int32_t bufferBytes,
                                 SMIDIPacket* packetBuffer);
    ~CEffectMIDIOtherBufferedNode();
    CEffectMIDIOtherBufferedNode(const CEffectMIDIOtherBufferedNode&) = delete;
    CEffectMIDIOtherBufferedNode& operator=(const CEffectMIDIOtherBufferedNode&) = delete;

    // 0, or an error when the host refuses MIDI input.
    int32_t Register(int32_t channelMask, int32_t ports);
    bool IsRegistered() const;

    // A node whose setting is 0 delivers nothing.
    int32_t GetSetting() const { return m_setting; }
    void SetSetting(int32_t setting) { m_setting = setting; }

    // Up to capacity packets of the current block (n samples) into buffer,
    // or into the node's packet buffer when buffer is null; 0 when the
    // block has no more, negative on error.
    int32_t ReadPackets(int32_t n, SMIDIPacket* buffer, int32_t capacity);
    // True when ReadPackets would deliver some: render asks before it
    // readies itself for them.
    bool HasPackets() const
    {
        return m_setting != 0 && m_process && m_process->HasUnreadInput() && m_process->IsRegistered(this);
    }

    const std::string& GetName() const { return m_name; }
    int32_t GetBufferBytes() const { return m_bufferBytes; }

private:
    CMIDIProcess* m_process;
    std::string m_name;
    int32_t m_bufferBytes;
    SMIDIPacket* m_packetBuffer;
    int32_t m_setting = 0;
};

} // namespace RTASKit
