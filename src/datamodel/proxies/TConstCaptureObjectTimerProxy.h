#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/events/TValue.h"
#include "core/threads/CAutoLock.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/ITimerProvider.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/TICaptureObjectFactory.h"
#include "datamodel/TICaptureObjectProxy.h"
#include "datamodel/proxies/detail/TimerProxyDefaults.h"
#include "dsp/descriptions/IConstCurveInfo.h"
#include "dsp/descriptions/IConstCustomPropertyInfo.h"
#include "dsp/descriptions/IConstStringInfo.h"
#include "dsp/descriptions/IConstSurfaceInfo.h"

#include <atomic>
#include <type_traits>

namespace Morvo::DataModel
{

// A read-only capture object of a kind (a curve, surface, custom property
// or string) that mirrors a source whose values are handed out by copy and
// which changes on other threads (an input or output of the plug-in). The
// source's events only set flags; each tick of the timer (every 50 ms unless
// changed) announces a capture that began, then one value change for any
// number of source changes, then a capture that ended. The value is copied
// from the source only when read after a delivered change.
//
// Threads: the source handlers run on whatever thread fires the source and
// store one atomic flag each, nothing else. Everything else, the tick
// included, belongs to the timer provider's thread (the editor's), and all
// of the proxy's events fire there. The update lock is held through
// UpdateValue's notification and by EnableUpdates; it is re-entrant.
//
// Ownership: source and timer provider are borrowed, must not be null and
// must outlive the proxy, which leaves the source's events and removes its
// timer before anything else when it goes. A value GetValue hands out stays
// valid until the next delivered change, the next write or the tear-down.
template <class T, class Info>
class TConstCaptureObjectTimerProxy
    : public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<T, Info>>
{
public:
    using Source = TIConstCaptureObjectFactory<T, Info>;
    static constexpr int kDefaultRefreshTimeMs = 50;

    // Listens to the source and registers the tick; copies nothing, fires
    // nothing, and takes the capture state the source shows now.
    TConstCaptureObjectTimerProxy(Source* source, System::ITimerProvider* timers)
        : m_source(source), m_timers(timers)
    {
        m_beginListener = new Command(this, &TConstCaptureObjectTimerProxy::OnSourceBeginCapture);
        m_source->GetBeginCaptureEvent()->AddListener(m_beginListener);
        m_endListener = new Command(this, &TConstCaptureObjectTimerProxy::OnSourceEndCapture);
        m_source->GetEndCaptureEvent()->AddListener(m_endListener);
        m_valueListener = new Command(this, &TConstCaptureObjectTimerProxy::OnSourceValueChanged);
        m_source->GetValueChangedEvent()->AddListener(m_valueListener);
        m_periodic = new Command(this, &TConstCaptureObjectTimerProxy::OnTimer);
        m_timers->AddTimer(kDefaultRefreshTimeMs, m_periodic);
        m_refreshTimeMs = kDefaultRefreshTimeMs;
        ReleaseCache();
        const bool capturing = m_source->IsCapturing();
        m_capturing = capturing;
        m_pendingCapturing = capturing;
    }

    TConstCaptureObjectTimerProxy(const TConstCaptureObjectTimerProxy&) = delete;
    TConstCaptureObjectTimerProxy& operator=(const TConstCaptureObjectTimerProxy&) = delete;

    ~TConstCaptureObjectTimerProxy() override
    {
        m_source->GetBeginCaptureEvent()->RemoveListener(m_beginListener, true);
        m_source->GetEndCaptureEvent()->RemoveListener(m_endListener, true);
        m_source->GetValueChangedEvent()->RemoveListener(m_valueListener, true);
        m_timers->RemoveTimer(m_periodic, true);
        m_periodic = nullptr;
    }

    // The tick: does nothing while paused.
    virtual void OnTimer()
    {
        if (!m_timerEnabled)
            return;
        const bool pending = m_pendingCapturing;
        const bool moved = pending != m_capturing;
        m_capturing = pending;
        if (moved && m_capturing)
            m_captureBegun.Notify();
        this->UpdateValue();
        if (moved && !m_capturing)
            m_captureEnded.Notify();
    }

    // The cached copy, taken from the source when the cache is empty. A
    // string the source cannot give reads as null. An object kind whose
    // source gives none reads as the description's default (or a shared
    // empty object) and asks the source again at the next read.
    T GetValue() const override
    {
        if constexpr (kIsText)
        {
            if (!m_cache.GetValue())
                m_cache.Adopt(m_source->CreateValue(), true);
            return m_cache.GetValue();
        }
        else
        {
            if (!m_cache.Get())
            {
                if (const auto* copy = m_source->CreateValue())
                    m_cache.Adopt(copy);
            }
            if (const auto* held = m_cache.Get())
                return *held;
            return detail::DefaultObjectOf<std::remove_cvref_t<T>>(m_source->GetInfo());
        }
    }

    // The source's own description, not copied.
    const Info& GetInfo() const override { return m_source->GetInfo(); }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    // The capture state last announced; the source is not asked.
    bool IsCapturing() const override { return m_capturing; }

    // Delivers a noted source change when updates are enabled: the cache is
    // emptied and value-changed fires, with the update lock held.
    void UpdateValue() override
    {
        Core::CAutoLock lock(&m_updateLock);
        if (!m_sourceChanged || !m_updatesEnabled)
            return;
        m_sourceChanged = false;
        ReleaseCache();
        m_valueChanged.Notify();
    }

    // While disabled a noted change waits; capture moves still arrive.
    void EnableUpdates(bool enable) override
    {
        Core::CAutoLock lock(&m_updateLock);
        m_updatesEnabled = enable;
    }

    // Re-registers the tick with `ms` as given: what period results is the
    // provider's business. The old command goes through the provider, which
    // must cope with it being the one running.
    void SetRefreshTime(int ms) override
    {
        m_timers->RemoveTimer(m_periodic, true);
        m_periodic = new Command(this, &TConstCaptureObjectTimerProxy::OnTimer);
        m_timers->AddTimer(ms, m_periodic);
        m_refreshTimeMs = ms;
    }
    int GetRefreshTime() const override { return m_refreshTimeMs; }

    // Paused, the tick keeps running but returns at once; reports keep
    // collecting, reads and writes work as before.
    bool IsPaused() const { return !m_timerEnabled; }
    void SetPaused(bool paused) { m_timerEnabled = !paused; }

    // The source's listeners, on the source's thread.
    void OnSourceValueChanged() { m_sourceChanged = true; }
    void OnSourceBeginCapture() { m_pendingCapturing = true; }
    void OnSourceEndCapture() { m_pendingCapturing = false; }

protected:
    using Command = Core::TCommand<TConstCaptureObjectTimerProxy>;
    static constexpr bool kIsText = std::is_same_v<T, const char*>;

    void ReleaseCache() const
    {
        if constexpr (kIsText)
            m_cache.Adopt(nullptr, true);
        else
            m_cache.Clear();
    }

    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    // Set on the source's threads, read and cleared on the proxy's.
    std::atomic<bool> m_sourceChanged{false};
    bool m_capturing = false;
    std::atomic<bool> m_pendingCapturing{false};
    // Its own event has no listeners.
    mutable Core::TValue<T, Core::CEventProvider> m_cache;

private:
    Source* m_source;
    System::ITimerProvider* m_timers;
    Core::ICommand* m_periodic = nullptr;
    Core::ICommand* m_valueListener = nullptr;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
    bool m_timerEnabled = true;
    int m_refreshTimeMs = kDefaultRefreshTimeMs;
    System::CCriticalSection m_updateLock;
    bool m_updatesEnabled = true;
};

// The four read-only instances, compiled once in the library.
using CConstCaptureCurveTimerProxy =
    TConstCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
using CConstCaptureSurfaceTimerProxy =
    TConstCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using CConstCaptureCustomPropertyTimerProxy =
    TConstCaptureObjectTimerProxy<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;
using CConstCaptureStringTimerProxy = TConstCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;

extern template class TConstCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
extern template class TConstCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
extern template class TConstCaptureObjectTimerProxy<const Objects::IDynamicPropertyValue&,
                                                    Objects::IConstCustomPropertyInfo>;
extern template class TConstCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;

} // namespace Morvo::DataModel
