/*
 * Keeps two packet arrays, one for input and one for output, each with a write count and a read
 * position. QueueInput fills what ReadInput drains, and PostOutput fills what ReadOutput drains.
 * One node of each kind can be registered at a time; Close drops both and refuses new ones until
 * Open allows them.
 */
#include "rtaskit/CMIDIProcess.h"

#include <algorithm>
#include <cstring>

namespace RTASKit
{

CMIDIProcess::CMIDIProcess(const CProcess& owner) : m_owner(owner)
{
}

void CMIDIProcess::Open(bool refuseInput, bool refuseOutput)
{
    m_refuseInput = refuseInput;
    m_refuseOutput = refuseOutput;
}

void CMIDIProcess::Close()
{
    m_inputNode = nullptr;
    m_outputNode = nullptr;
    m_refuseInput = m_refuseOutput = true;
}

int32_t CMIDIProcess::RegisterInputNode(const CEffectMIDIOtherBufferedNode* node)
{
    if (!node)
        return RTK_ERR_ARG;
    if (m_refuseInput)
        return RTK_ERR_NO_MIDI;
    // Registering the same node again succeeds; a different node is refused while the slot is
    // held.
    if (m_inputNode && m_inputNode != node)
        return RTK_ERR_STATE;
    m_inputNode = node;
    return RTK_OK;
}

int32_t CMIDIProcess::RegisterOutputNode(const CEffectMIDIRTASBufferedOutputNode* node)
{
    if (!node)
        return RTK_ERR_ARG;
    if (m_refuseOutput)
        return RTK_ERR_NO_MIDI;
    if (m_outputNode && m_outputNode != node)
        return RTK_ERR_STATE;
    m_outputNode = node;
    return RTK_OK;
}

void CMIDIProcess::UnregisterNode(const void* node)
{
    // The untyped pointer lets one method serve both node classes; a node that holds neither slot
    // is ignored.
    if (node && m_inputNode == node)
        m_inputNode = nullptr;
    if (node && m_outputNode == node)
        m_outputNode = nullptr;
}

int32_t CMIDIProcess::QueueInput(const SMIDIPacket* packets, int32_t count)
{
    // Takes what still fits and returns that number: with 3 places free and 5 packets given, the
    // first 3 are kept.
    const int32_t accepted = std::min(count, int32_t(m_in.size()) - m_inCount);
    if (accepted <= 0)
        return 0;
    std::memcpy(&m_in[size_t(m_inCount)], packets, size_t(accepted) * sizeof(SMIDIPacket));
    m_inCount += accepted;
    return accepted;
}

int32_t CMIDIProcess::ReadInput(SMIDIPacket* packets, int32_t capacity)
{
    if (!packets || capacity < 0)
        return RTK_ERR_ARG;
    // One call returns at most RTK_MIDI_READ_PACKETS, so draining the input means calling until
    // the result is 0.
    const int32_t count = std::min({capacity, int32_t(RTK_MIDI_READ_PACKETS), m_inCount - m_inRead});
    if (count <= 0)
        return 0;
    std::memcpy(packets, &m_in[size_t(m_inRead)], size_t(count) * sizeof(SMIDIPacket));
    m_inRead += count;
    return count;
}

int32_t CMIDIProcess::PostOutput(const SMIDIPacket& packet)
{
    if (m_outCount >= int32_t(m_out.size()))
        return RTK_ERR_MIDI_FULL;
    m_out[size_t(m_outCount++)] = packet;
    return RTK_OK;
}

int32_t CMIDIProcess::ReadOutput(SMIDIPacket* packets, int32_t max)
{
    const int32_t count = std::min(max, m_outCount - m_outRead);
    if (count <= 0)
        return 0;
    std::memcpy(packets, &m_out[size_t(m_outRead)], size_t(count) * sizeof(SMIDIPacket));
    m_outRead += count;
    return count;
}

} // namespace RTASKit
