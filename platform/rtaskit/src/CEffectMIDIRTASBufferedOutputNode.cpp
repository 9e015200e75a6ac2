/*
 * Hands single packets from a plug-in to a CMIDIProcess for output. Register claims the process's
 * output slot, PostPacket copies the bytes into a packet and queues it, and the destructor gives
 * the slot back, so the process must outlive the node.
 */
#include "rtaskit/CEffectMIDIRTASBufferedOutputNode.h"

#include "rtaskit/CMIDIProcess.h"

#include <algorithm>
#include <cstring>

namespace RTASKit
{

CEffectMIDIRTASBufferedOutputNode::CEffectMIDIRTASBufferedOutputNode(CMIDIProcess* process, const char* name)
    : m_process(process), m_name(name ? name : "")
{
}

CEffectMIDIRTASBufferedOutputNode::~CEffectMIDIRTASBufferedOutputNode()
{
    if (IsRegistered())
        m_process->UnregisterNode(this);
}

int32_t CEffectMIDIRTASBufferedOutputNode::Register(int32_t)
{
    if (!m_process)
        return RTK_ERR_NO_MIDI;
    return m_process->RegisterOutputNode(this);
}

bool CEffectMIDIRTASBufferedOutputNode::IsRegistered() const
{
    return m_process && m_process->IsRegistered(this);
}

int32_t CEffectMIDIRTASBufferedOutputNode::PostPacket(uint32_t time, uint32_t length, const uint8_t* data)
{
    if (!IsRegistered())
        return RTK_ERR_NO_MIDI;
    SMIDIPacket packet{};
    packet.time = time;
    // Data longer than the packet's array is cut to fit, with no error to the caller.
    packet.length = std::min<uint32_t>(length, sizeof packet.data);
    if (data && packet.length)
        std::memcpy(packet.data, data, packet.length);
    return m_process->PostOutput(packet);
}

} // namespace RTASKit
