#pragma once

#include "core/events/IRefreshTime.h"
#include "core/threads/CPreciseCPUWatch.h"
#include "core/threads/ITimerProvider.h"
#include "datamodel/links/TBaseCaptureObjectLink.h"

#include <cassert>
#include <cstdint>

namespace Morvo::DataModel
{

// A link that moves its target to the source's value gradually: each update
// starts a transition, which the timer steps with the elapsed fraction of
// the duration (linear in time) until it is done. A capture the source ends
// during a transition ends on the target only when the transition is over.
//
// The timer provider is borrowed, must outlive the link and run its commands
// on the link's thread; the timer command stays registered for the link's
// whole life. The counter (borrowed, null for the default) is the time base.
template <class TSource, class TTarget>
class TCaptureObjectTimeLink : public TBaseCaptureObjectLink<TSource, TTarget>, public virtual Core::IRefreshTime
{
    using Base = TBaseCaptureObjectLink<TSource, TTarget>;

public:
    static constexpr double kDefaultDurationMs = 250.0;
    static constexpr int kDefaultRefreshTimeMs = 50;

    TCaptureObjectTimeLink(System::ITimerProvider* timers, TSource* source, TTarget* target,
                           const System::IPreciseCounter* counter = nullptr)
        : Base(source, target), m_watch(counter), m_timers(timers),
          m_timerCommand(new Core::TCommand<TCaptureObjectTimeLink>(this, &TCaptureObjectTimeLink::OnTimer))
    {
        assert(timers && "a time link needs a timer provider");
        TCaptureObjectTimeLink::SetRefreshTime(kDefaultRefreshTimeMs);
    }

    // The provider only lets go of the command; the link deletes it.
    ~TCaptureObjectTimeLink() override
    {
        m_timers->RemoveTimer(m_timerCommand, false);
        delete m_timerCommand;
    }

    // 0 or below makes transitions immediate; setting it during a transition
    // finishes that at once (unless paused).
    virtual void SetDuration(int ms)
    {
        const double duration = ms;
        if (duration == m_durationMs)
            return;
        const bool wasImmediate = m_durationMs <= 0.0;
        m_durationMs = duration;
        if (duration <= 0.0 && !wasImmediate && !this->IsPaused())
            OnTimer();
    }

    // The period goes to the provider as it is.
    void SetRefreshTime(int ms) override
    {
        if (ms == m_refreshTimeMs)
            return;
        m_refreshTimeMs = ms;
        m_timers->RemoveTimer(m_timerCommand, false);
        m_timers->AddTimer(m_refreshTimeMs, m_timerCommand);
    }

    int GetRefreshTime() const override { return m_refreshTimeMs; }

    // True only while the timer writes the target, so that an owner can tell
    // the link's own writes from other changes of the target.
    bool IsStepping() const { return m_stepping; }

protected:
    // Records where a transition starts and ends; false when there is
    // nothing to do.
    virtual bool StartTransition() = 0;
    // Puts the target at position t (0 to 1) of the transition; true while
    // the target has not reached the end.
    virtual bool Step(double t) = 0;

    void Update() override
    {
        m_watch.Start();
        m_transitionRunning = StartTransition();
        if (!m_transitionRunning && m_endCapturePending)
            DeliverPendingEnd();
        if (m_durationMs <= 0.0)
            OnTimer();
    }

    void OnSourceBeginCapture() override
    {
        if (this->IsCaptureForwarded())
            return;
        if (this->IsReacting() && this->GetTarget())
            this->BeginForwardedCapture();
        m_endCapturePending = false;
    }

    void OnSourceEndCapture() override
    {
        if (!this->IsCaptureForwarded())
            return;
        if (m_transitionRunning)
        {
            m_endCapturePending = true;
            return;
        }
        if (this->IsReacting() && this->GetTarget())
            this->EndForwardedCapture();
    }

    void OnTimer()
    {
        if (!m_transitionRunning)
            return;
        double t = 1.0;
        if (m_durationMs > 0.0)
            t = ElapsedMs() / m_durationMs;
        if (t >= 1.0)
            t = 1.0;
        if (t <= 0.0)
            t = 0.0;
        if (t == 1.0)
            m_transitionRunning = false;

        m_stepping = true;
        const bool unfinished = Step(t);
        m_stepping = false;
        if (unfinished)
            return;
        // A listener of the target restarted the transition.
        if (t == 1.0 && m_transitionRunning)
            return;
        m_transitionRunning = false;
        if (m_endCapturePending)
            DeliverPendingEnd();
    }

private:
    // Ticks × 1000 in 128 bits: a 64-bit product overflows after about 106
    // days of a 1 GHz counter; below that the result is the same.
    double ElapsedMs()
    {
        const __int128 scaled = static_cast<__int128>(m_watch.GetElapsedTicks()) * 1000;
        return static_cast<double>(scaled) / static_cast<double>(m_watch.GetFrequency());
    }

    // A capture already ended on the target (the link was deactivated or let
    // go of it) is not ended again.
    void DeliverPendingEnd()
    {
        m_endCapturePending = false;
        this->EndForwardedCapture();
    }

    System::CPreciseCPUWatch m_watch;
    bool m_transitionRunning = false;
    bool m_stepping = false;
    bool m_endCapturePending = false;
    System::ITimerProvider* m_timers;
    double m_durationMs = kDefaultDurationMs;
    int m_refreshTimeMs = 0;
    Core::ICommand* m_timerCommand;
};

} // namespace Morvo::DataModel
