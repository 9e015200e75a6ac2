#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IEnable.h"
#include "core/events/IRefreshTime.h"
#include "core/events/TCommand.h"
#include "core/events/TIConnect.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/IDisconnectAndPause.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/links/CCaptureParamTimeLink.h"
#include "dsp/descriptions/CParamInfo.h"

namespace Morvo::DataModel::Objects
{

// A parameter in front of a target parameter ("PARAM_ANIMATOR"): a value
// written here is the destination, and an owned time link moves the target
// to it over the duration. Reads give the destination. A change of the
// target made by anyone else becomes the destination at once, without a
// transition; the link's own steps and the echo of our writes do not.
//
// The timer provider and the counter (null for the default) are borrowed and
// must outlive the animator, the target the connection. One thread, no lock.
class CCaptureParamAnimation : public virtual TICaptureObjectWrapper<double, IConstParamInfo>,
                               public virtual Core::TIConnect<ICaptureParam>,
                               public virtual Core::IEnable,
                               public virtual IDisconnectAndPause,
                               public virtual Core::IRefreshTime
{
public:
    static constexpr int kDefaultDurationMs = 250;

    explicit CCaptureParamAnimation(System::ITimerProvider* timers, ICaptureParam* target = nullptr,
                                    const System::IPreciseCounter* counter = nullptr);
    CCaptureParamAnimation(const CCaptureParamAnimation&) = delete;
    CCaptureParamAnimation& operator=(const CCaptureParamAnimation&) = delete;
    // Leaves the target's events and fires nothing; a capture forwarded to
    // the target is left open, as the link leaves it.
    ~CCaptureParamAnimation() override;

    double GetValue() const override { return m_value; }
    // Stores and fires on a difference (a NaN always differs); no clamping.
    void SetValue(double value) override;
    const IConstParamInfo& GetInfo() const override { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_capturing; }
    void BeginCapture() override;
    void EndCapture() override;

    // Leaves any previous target, copies the target's description and value
    // without starting a transition, and follows both.
    void Connect(ICaptureParam& target) override;
    // Leaves the target; value and description stay.
    void Disconnect() override;

    // Off makes transitions immediate.
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }

    // Reaches the link at once only while enabled, else on the next enable.
    void SetDuration(int ms);
    int GetDuration() const { return m_durationMs; }

    void Pause(bool pause) override { m_link.Pause(pause); }
    void SetRefreshTime(int ms) override { m_link.SetRefreshTime(ms); }
    int GetRefreshTime() const override { return m_link.GetRefreshTime(); }

private:
    using Listener = Core::TCommand<CCaptureParamAnimation>;

    void OnTargetValueChanged();
    void OnTargetInfoChanged();
    void LeaveTarget();

    double m_value = 0.0;
    bool m_capturing = false;
    bool m_enabled = true;
    int m_durationMs = kDefaultDurationMs;
    // Declared before the link, which leaves them when it goes.
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    Core::CEventProvider m_enabledChanged;
    CCaptureParamTimeLink m_link;
    CParamInfo m_info;
    Listener m_targetValueListener;
    Listener m_targetInfoListener;
    bool m_settingValue = false;
};

} // namespace Morvo::DataModel::Objects
