#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/threads/CCriticalSection.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/TICaptureObjectProxy.h"

#include <atomic>

namespace Morvo::System
{
class ITimerProvider;
}

namespace Morvo::DataModel::Objects
{

// A read-only parameter that mirrors a source parameter living on other
// threads (an output value of the plug-in). The source's events only set
// flags; a timer on the provider's thread (every 50 ms unless changed)
// announces the capture moves, takes the source's value over and fires the
// proxy's own events, at most once a tick however fast the source changes.
//
// Threads: the source handlers run on whatever thread fires the source and
// only store atomic flags. Everything else, the timer included, belongs to
// the provider's thread (the editor's); the lock only guards UpdateValue
// against EnableUpdates. The source must be safe to read from that thread.
// Source and timer provider are borrowed and must outlive the proxy, which
// removes its listeners and its timer when it goes.
class CConstCaptureParamTimerProxy : public virtual TIConstCaptureObjectTimerProxy<IConstCaptureParam>
{
public:
    static constexpr int kDefaultRefreshTimeMs = 50;

    CConstCaptureParamTimerProxy(IConstCaptureParam* source, System::ITimerProvider* timers);
    CConstCaptureParamTimerProxy(const CConstCaptureParamTimerProxy&) = delete;
    CConstCaptureParamTimerProxy& operator=(const CConstCaptureParamTimerProxy&) = delete;
    ~CConstCaptureParamTimerProxy() override;

    // The periodic step: capture begun, the value update, capture ended.
    // Does nothing while paused.
    virtual void OnTimer();

    // The cached value, not the source's.
    double GetValue() const override { return m_value; }
    // The source's description, asked at each call.
    const IConstParamInfo& GetInfo() const override { return m_source->GetInfo(); }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    // The capture state last announced.
    bool IsCapturing() const override { return m_captureState; }

    // Runs only when the source reported a change (or the source is polled)
    // and updates are enabled; fires value-changed under the lock.
    void UpdateValue() override;
    void EnableUpdates(bool enable) override;

    // Re-registers the timer with the period, unchecked: the provider
    // decides what it makes of it.
    void SetRefreshTime(int ms) override;
    int GetRefreshTime() const override { return m_refreshTimeMs; }

    // While paused, ticks do nothing and the source's reports keep collecting.
    void SetPaused(bool paused) { m_active = !paused; }
    bool IsPaused() const { return !m_active; }
    // Polled, the source is read on every tick and only a real difference
    // fires; otherwise every reported change fires, even back to the same
    // value.
    void SetPollSource(bool poll) { m_pollSource = poll; }

protected:
    using Command = Core::TCommand<CConstCaptureParamTimerProxy>;

    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    bool m_captureState = false;
    // Written by the source handlers on the source's threads.
    std::atomic<bool> m_pendingCapture{false};
    std::atomic<bool> m_changed{false};
    double m_value;

private:
    void OnSourceValueChanged() { m_changed = true; }
    void OnSourceBeginCapture() { m_pendingCapture = true; }
    void OnSourceEndCapture() { m_pendingCapture = false; }

    IConstCaptureParam* m_source;
    System::ITimerProvider* m_timers;
    Core::ICommand* m_valueListener;
    Core::ICommand* m_timerCommand;
    Core::ICommand* m_beginListener;
    Core::ICommand* m_endListener;
    bool m_active = true;
    int m_refreshTimeMs = kDefaultRefreshTimeMs;
    System::CCriticalSection m_lock;
    bool m_updatesEnabled = true;
    bool m_pollSource = false;
};

} // namespace Morvo::DataModel::Objects
