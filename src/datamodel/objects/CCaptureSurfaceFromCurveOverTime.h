#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IRefreshTime.h"
#include "core/events/TCommand.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/objects/CRecorderTiming.h"
#include "dsp/descriptions/CSurfaceInfo.h"
#include "math/functions/CSweptCurvesFunction.h"

namespace Morvo::DataModel::Objects
{

// A surface of a curve's recent history ("SURFACE_FROM_CURVE_OVER_TIME"): x
// is time in seconds relative to the newest sample, y the curve's x; the
// value at (t, y) is the curve as it was at t, evaluated at y. Each timer
// tick keeps a copy of the curve's function and fires value-changed; the
// capture events never fire. Lifetimes and threads as CCurveFromParamOverTime.
class CCaptureSurfaceFromCurveOverTime
    : public virtual TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>,
      public virtual Core::IRefreshTime
{
public:
    static constexpr int kDefaultRefreshTimeMs = 100;
    static constexpr int kDefaultDurationMs = 10000;
    // Each sample is a copy of a function: the ring stays far below its own
    // limit.
    static constexpr unsigned int kMaxSamples = 1u << 14;

    CCaptureSurfaceFromCurveOverTime(IConstCaptureCurve* curve, System::ITimerProvider* timers,
                                     const System::IPreciseCounter* counter = nullptr);
    CCaptureSurfaceFromCurveOverTime(const CCaptureSurfaceFromCurveOverTime&) = delete;
    CCaptureSurfaceFromCurveOverTime& operator=(const CCaptureSurfaceFromCurveOverTime&) = delete;
    // Leaves the curve and removes the timer; fires nothing.
    ~CCaptureSurfaceFromCurveOverTime() override;

    // Takes the curve's axes as y and z and a constant of its y default as
    // the default curve; the samples recorded so far stay.
    void SetSource(IConstCaptureCurve& curve);
    // Leaves the curve; the default curve becomes 0 and value-changed fires.
    void Disconnect() override;

    // A negative duration counts as 0. Empties the recording, sets the x axis
    // to -duration..0 seconds and fires value-changed.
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
    const Math::IBinaryFunction& GetValue() const override { return m_recording; }
    const IConstSurfaceInfo& GetInfo() const override { return m_info; }
    // For the creator: name and comment.
    CSurfaceInfo& GetSurfaceInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return false; }

private:
    using Command = Core::TCommand<CCaptureSurfaceFromCurveOverTime>;

    void OnTimer();
    void OnSourceInfoChanged();
    void LeaveSource();

    IConstCaptureCurve* m_source = nullptr;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    Math::CSweptCurvesFunction m_recording;
    CSurfaceInfo m_info;
    CRecorderTiming m_timing;
    Command m_sourceInfoListener;
};

} // namespace Morvo::DataModel::Objects
