#pragma once

#include "plugin/midi/IMIDICCMessage.h"
#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/events/IRefreshTime.h"

#include <atomic>

namespace Morvo::System
{
class ITimerProvider;
}

namespace Morvo::Audio::Plugin
{

// The editor's view of the last controller message. The source's events,
// fired on the audio thread, only set flags; the proxy's timer (every 50 ms
// unless changed) fires received, then changed, at most once each per tick,
// on the timer provider's thread. The numbers are the source's, read at each
// call. Source and provider are borrowed and must outlive the proxy.
class CConstMIDICCMessageTimerProxy : public virtual IConstMIDICCMessage, public virtual Core::IRefreshTime
{
public:
    static constexpr int kDefaultRefreshTimeMs = 50;

    CConstMIDICCMessageTimerProxy(const IConstMIDICCMessage* source, System::ITimerProvider* timers);
    CConstMIDICCMessageTimerProxy(const CConstMIDICCMessageTimerProxy&) = delete;
    CConstMIDICCMessageTimerProxy& operator=(const CConstMIDICCMessageTimerProxy&) = delete;
    ~CConstMIDICCMessageTimerProxy() override;

    int GetChannel() const override { return m_source->GetChannel(); }
    int GetNumber() const override { return m_source->GetNumber(); }
    int GetValue() const override { return m_source->GetValue(); }
    Core::IEventProvider* GetChangedEvent() const override { return &m_changed; }
    Core::IEventProvider* GetReceivedEvent() const override { return &m_received; }

    void SetRefreshTime(int ms) override;
    int GetRefreshTime() const override { return m_refreshTimeMs; }

private:
    using Command = Core::TCommand<CConstMIDICCMessageTimerProxy>;

    void OnSourceReceived() { m_receivedPending.store(true, std::memory_order_relaxed); }
    void OnSourceChanged() { m_changedPending.store(true, std::memory_order_relaxed); }
    void OnTimer();

    mutable Core::CEventProvider m_changed;
    mutable Core::CEventProvider m_received;
    std::atomic<bool> m_receivedPending{false};
    std::atomic<bool> m_changedPending{false};
    const IConstMIDICCMessage* m_source;
    System::ITimerProvider* m_timers;
    Core::ICommand* m_receivedListener;
    Core::ICommand* m_changedListener;
    Core::ICommand* m_timer;
    int m_refreshTimeMs = kDefaultRefreshTimeMs;
};

} // namespace Morvo::Audio::Plugin
