/*
 * Connects a plug-in's MIDI input to a CMIDIProcess, which holds the packets; the node itself
 * keeps only a process pointer and a fallback buffer. Until Register succeeds, ReadPackets returns
 * an error. The process must outlive the node, because the destructor calls back into it.
 */
#include "rtaskit/CEffectMIDIOtherBufferedNode.h"

#include "rtaskit/CMIDIProcess.h"

namespace RTASKit
{

CEffectMIDIOtherBufferedNode::CEffectMIDIOtherBufferedNode(CMIDIProcess* process, const char* name,
                                                           int32_t bufferBytes, SMIDIPacket* packetBuffer)
    : m_process(process), m_name(name ? name : ""), m_bufferBytes(bufferBytes), m_packetBuffer(packetBuffer)
{
}

CEffectMIDIOtherBufferedNode::~CEffectMIDIOtherBufferedNode()
{
    if (IsRegistered())
        m_process->UnregisterNode(this);
}

int32_t CEffectMIDIOtherBufferedNode::Register(int32_t, int32_t)
{
    if (!m_process)
        return RTK_ERR_NO_MIDI;
    return m_process->RegisterInputNode(this);
}

bool CEffectMIDIOtherBufferedNode::IsRegistered() const
{
    return m_process && m_process->IsRegistered(this);
}

int32_t CEffectMIDIOtherBufferedNode::ReadPackets(int32_t, SMIDIPacket* buffer, int32_t capacity)
{
    if (!IsRegistered())
        return RTK_ERR_NO_MIDI;
    // A zero m_setting silences the node without an error; the packets stay unread in the process.
    if (m_setting == 0)
        return 0;
    return m_process->ReadInput(buffer ? buffer : m_packetBuffer, capacity);
}

} // namespace RTASKit
