#pragma once

#include "core/threads/CMTEventProvider.h"
#include "plugin/midi/IMIDICCMessage.h"

#include <atomic>

namespace Morvo::Audio::Plugin
{

// Written on the audio thread and read by the editor's timer, so the numbers
// are relaxed atomics and the events lock their listener lists.
class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    CMIDICCMessage() = default;
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;

    int GetChannel() const override { return m_channel.load(kRelaxed); }
    int GetNumber() const override { return m_number.load(kRelaxed); }
    int GetValue() const override { return m_value.load(kRelaxed); }
    Core::IEventProvider* GetChangedEvent() const override { return &m_changed; }
    Core::IEventProvider* GetReceivedEvent() const override { return &m_received; }

    void SetChannel(int channel) override;
    void SetNumber(int number) override;
    void SetValue(int value) override;
    void Set(const IConstMIDICCMessage& message, bool force) override;

private:
    static constexpr auto kRelaxed = std::memory_order_relaxed;

    void Receive(std::atomic<int>& member, int value);

    std::atomic<int> m_channel{0};
    std::atomic<int> m_number{0};
    std::atomic<int> m_value{0};
    mutable System::CMTEventProvider m_changed;
    mutable System::CMTEventProvider m_received;
};

} // namespace Morvo::Audio::Plugin
