/*
 * Copies the message's number and channel into the setting while learning is on. The listener
 * stays registered from construction to destruction, and the flag alone decides whether a change
 * has an effect.
 */
#include "plugin/midi/CMIDILearner.h"

#include "plugin/midi/IMIDICCMessage.h"
#include "plugin/midi/IMIDICCSetting.h"

namespace Morvo::Audio::Plugin
{

CMIDILearner::CMIDILearner(const IConstMIDICCMessage* lastMessage, IMIDICCSetting* setting, bool learning)
    : m_lastMessage(lastMessage), m_setting(setting), m_messageCommand(this, &CMIDILearner::OnMessage),
      m_learning(learning)
{
    m_lastMessage->GetChangedEvent()->AddListener(m_messageCommand);
}

CMIDILearner::~CMIDILearner()
{
    m_lastMessage->GetChangedEvent()->RemoveListener(&m_messageCommand);
}

void CMIDILearner::SetEnabled(bool enabled)
{
    if (enabled == m_learning)
        return;
    m_learning = enabled;
    m_enabledChanged.Notify();
}

void CMIDILearner::OnMessage()
{
    if (!m_learning)
        return;
    // Two separate setter calls, so a listener can see the new number with the old channel.
    m_setting->SetNumber(m_lastMessage->GetNumber());
    m_setting->SetChannel(m_lastMessage->GetChannel());
}

} // namespace Morvo::Audio::Plugin
