#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IRefreshTime.h"
#include "core/events/TCommand.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/objects/CRecorderTiming.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "math/functions/CSweptValues.h"

namespace Morvo::DataModel::Objects
{

// A curve of a parameter's recent history ("CURVE_FROM_PARAM_OVER_TIME"): x
// is time in seconds relative to the newest sample (0 now, negative in the
// past), y the parameter's value then, linear between samples. Each timer
// tick adds a sample and fires value-changed; the capture events never fire.
//
// The parameter (null allowed: ticks record nothing) must outlive its
// attachment; the timer provider and the counter (null for the default)
// must outlive the recorder. One thread, no lock.
class CCurveFromParamOverTime
    : public virtual TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>,
      public virtual Core::IRefreshTime
{
public:
    static constexpr int kDefaultRefreshTimeMs = 50;
    static constexpr int kDefaultDurationMs = 10000;
    // The ring's own limit.
    static constexpr unsigned int kMaxSamples = 1u << 20;

    CCurveFromParamOverTime(IConstCaptureParam* param, System::ITimerProvider* timers,
                            const System::IPreciseCounter* counter = nullptr);
    CCurveFromParamOverTime(const CCurveFromParamOverTime&) = delete;
    CCurveFromParamOverTime& operator=(const CCurveFromParamOverTime&) = delete;
    // Leaves the parameter and removes the timer; fires nothing.
    ~CCurveFromParamOverTime() override;

    // Takes the parameter's description as the y axis and its default as
    // the recording's; the samples recorded so far stay.
    void SetSource(IConstCaptureParam& param);
    // Leaves the parameter; the recording's default becomes 0.
    void Disconnect() override;

    // A negative duration counts as 0. Empties the recording and sets the x
    // axis to -duration..0 seconds.
    void SetDuration(int ms);
    int GetDuration() const { return m_timing.GetDuration(); }
    // The timer gets `ms` as given; the period kept is at least 1 ms. Empties
    // the recording.
    void SetRefreshTime(int ms) override;
    int GetRefreshTime() const override { return m_timing.GetPeriod(); }
    // No event; the clock runs on, so the next sample lies after the gap.
    void SetPaused(bool paused) { m_timing.SetPaused(paused); }
    bool IsPaused() const { return m_timing.IsPaused(); }

    // The recording itself; it changes in place at every sample.
    const Math::IFunction& GetValue() const override { return m_recording; }
    const IConstCurveInfo& GetInfo() const override { return m_info; }
    // For the creator: name and comment.
    CCurveInfo& GetCurveInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return false; }

private:
    using Command = Core::TCommand<CCurveFromParamOverTime>;

    void OnTimer();
    void OnSourceInfoChanged();
    void LeaveSource();

    IConstCaptureParam* m_source = nullptr;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    Math::CSweptValues m_recording;
    CCurveInfo m_info;
    CRecorderTiming m_timing;
    Command m_sourceInfoListener;
};

} // namespace Morvo::DataModel::Objects
