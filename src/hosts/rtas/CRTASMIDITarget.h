#pragma once

#include "dsp/midi/IMIDITarget.h"

namespace RTASKit
{
class CEffectMIDIRTASBufferedOutputNode;
}

namespace MorvoExt::RTASPlugin
{

// Where the effect's MIDI goes during one block: the host's MIDI output
// node, if any. Built on the stack by render.
class CRTASMIDITarget : public Morvo::Audio::MIDI::IMIDITarget
{
public:
    explicit CRTASMIDITarget(RTASKit::CEffectMIDIRTASBufferedOutputNode* node) : m_node(node) {}

    // False without a node or when the block's output is full. At most four
    // bytes of an event travel.
    bool ReceiveEvent(const Morvo::Audio::MIDI::IConstMIDIEvent& event) override;
    // Stops at the first event not taken.
    bool ReceiveEvents(
        const Morvo::Containers::IConstVector<Morvo::Audio::MIDI::IConstMIDIEvent>& events) override;

private:
    RTASKit::CEffectMIDIRTASBufferedOutputNode* m_node;
};

} // namespace MorvoExt::RTASPlugin
