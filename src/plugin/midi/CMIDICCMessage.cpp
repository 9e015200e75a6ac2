/*
 * Stores the numbers of a controller message and tells listeners: received fires on each call,
 * changed before it and only for a new number or a forced Set.
 */
#include "plugin/midi/CMIDICCMessage.h"

namespace Morvo::Audio::Plugin
{

void CMIDICCMessage::Receive(std::atomic<int>& member, int value)
{
    // Setting 64 twice on a fresh value fires changed once and received twice.
    if (member.load(kRelaxed) != value)
    {
        member.store(value, kRelaxed);
        m_changed.Notify();
    }
    m_received.Notify();
}

void CMIDICCMessage::SetChannel(int channel)
{
    Receive(m_channel, channel);
}
void CMIDICCMessage::SetNumber(int number)
{
    Receive(m_number, number);
}
void CMIDICCMessage::SetValue(int value)
{
    Receive(m_value, value);
}

void CMIDICCMessage::Set(const IConstMIDICCMessage& message, bool force)
{
    const int value = message.GetValue();
    const int channel = message.GetChannel();
    const int number = message.GetNumber();
    if (force || value != GetValue() || channel != GetChannel() || number != GetNumber())
    {
        // All three numbers are stored before changed fires, so its listeners do not meet a
        // half-updated message, as they could with three separate setters.
        m_value.store(value, kRelaxed);
        m_channel.store(channel, kRelaxed);
        m_number.store(number, kRelaxed);
        m_changed.Notify();
    }
    m_received.Notify();
}

} // namespace Morvo::Audio::Plugin
