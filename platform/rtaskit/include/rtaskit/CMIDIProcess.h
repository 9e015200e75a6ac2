#pragma once

#include "rtaskit/KitStructs.h"

#include <array>

namespace RTASKit
{

// One instance's MIDI: the packets the host queued for the current block,
// the packets posted for the host during it, and the block's transport
// snapshot. Storage is fixed at creation; the render thread alone touches it
// between the host's setTransport/queueMIDI and its readMIDIOut.
class CMIDIProcess
{
public:
    explicit CMIDIProcess(const CProcess& owner);
    CMIDIProcess(const CMIDIProcess&) = delete;
    CMIDIProcess& operator=(const CMIDIProcess&) = delete;

    const CProcess& GetOwner() const { return m_owner; }
    const RTKTransport& GetTransport() const { return m_transport; }

    // 0, or RTK_ERR_NO_MIDI when the host refuses that direction, or
    // RTK_ERR_STATE when another node holds it.
    int32_t RegisterInputNode(const CEffectMIDIOtherBufferedNode* node);
    int32_t RegisterOutputNode(const CEffectMIDIRTASBufferedOutputNode* node);
    void UnregisterNode(const void* node);
    bool IsRegistered(const void* node) const { return node && (node == m_inputNode || node == m_outputNode); }
    bool HasInputNode() const { return m_inputNode != nullptr; }
    bool HasOutputNode() const { return m_outputNode != nullptr; }

    // Up to capacity (at most 1024) of the block's unread packets; 0 when
    // none are left.
    int32_t ReadInput(SMIDIPacket* packets, int32_t capacity);
    bool HasUnreadInput() const { return m_inRead < m_inCount; }
    // 0, or RTK_ERR_MIDI_FULL when the block's 1024 packets are taken.
    int32_t PostOutput(const SMIDIPacket& packet);

private:
    friend class CEffectProcessMIDI;
    friend class detail::CKitInstance;

    void Open(bool refuseInput, bool refuseOutput);
    void Close();
    void SetTransport(const RTKTransport& transport) { m_transport = transport; }
    // Answers how many packets fit this block.
    int32_t QueueInput(const SMIDIPacket* packets, int32_t count);
    void BeginBlock() { m_outCount = m_outRead = 0; }
    // Packets not read during the block are dropped.
    void EndBlock() { m_inCount = m_inRead = 0; }
    int32_t ReadOutput(SMIDIPacket* packets, int32_t max);

    const CProcess& m_owner;
    bool m_refuseInput = true;
    bool m_refuseOutput = true;
    const void* m_inputNode = nullptr;
    const void* m_outputNode = nullptr;
    RTKTransport m_transport{};
    std::array<SMIDIPacket, RTK_MIDI_IN_PACKETS> m_in{};
    int32_t m_inCount = 0;
    int32_t m_inRead = 0;
    std::array<SMIDIPacket, RTK_MIDI_OUT_PACKETS> m_out{};
    int32_t m_outCount = 0;
    int32_t m_outRead = 0;
};

} // namespace RTASKit
