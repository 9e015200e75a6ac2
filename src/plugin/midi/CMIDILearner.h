#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IEnable.h"
#include "core/events/TCommand.h"

namespace Morvo::Audio::Plugin
{

class IConstMIDICCMessage;
class IMIDICCSetting;

// MIDI learn for one setting: while enabled, every controller message
// received writes its number, then its channel, into the setting. It keeps
// learning until disabled or deleted. Message and setting are borrowed and
// must outlive the learner; the message's changed event must fire on the
// thread that owns the learner (it takes no lock).
class CMIDILearner : public virtual Core::IEnable
{
public:
    CMIDILearner(const IConstMIDICCMessage* lastMessage, IMIDICCSetting* setting, bool learning);
    CMIDILearner(const CMIDILearner&) = delete;
    CMIDILearner& operator=(const CMIDILearner&) = delete;
    ~CMIDILearner() override;

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_learning; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }

private:
    void OnMessage();

    const IConstMIDICCMessage* m_lastMessage;
    IMIDICCSetting* m_setting;
    Core::TCommand<CMIDILearner> m_messageCommand;
    bool m_learning;
    Core::CEventProvider m_enabledChanged;
};

} // namespace Morvo::Audio::Plugin
