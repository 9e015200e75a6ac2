#pragma once

#include "core/threads/CMTEventProvider.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CParamInfo.h"

#include <atomic>
#include <cstdint>

namespace Morvo::Audio::Plugin
{
class CAudioPluginInternalsBase;
class IMIDICCSetting;
} // namespace Morvo::Audio::Plugin

namespace RTASKit
{
class CEffectProcess;
}

namespace MorvoExt::RTASPlugin
{

// One plug-in parameter as a host control: the parameter object the plug-in
// hands to its editor and model, which reports edits and gestures to the
// kit process, and takes the host's changes. Value and capture flag are
// relaxed atomics and the events are multi-thread providers, so the host's
// audio thread and the user-interface thread may both drive it. Equal values
// fire nothing, so a value coming back from the host does not fire again.
// On the process's render thread the host hears at once, but the events
// only wait as flags for FlushEvents from another thread: firing them takes
// the providers' locks, which the audio thread must never wait for.
class CRTASParamAdapter : public virtual Morvo::DataModel::ICaptureParam
{
public:
    // Unfilled: no process, no setting, control number 0.
    CRTASParamAdapter();
    CRTASParamAdapter(const CRTASParamAdapter&) = delete;
    CRTASParamAdapter& operator=(const CRTASParamAdapter&) = delete;
    ~CRTASParamAdapter() override = default;

    // Takes a copy of the description and its default as value; the setting
    // (may be null) and the process are borrowed and must outlive the adapter.
    void Fill(const Morvo::DataModel::Objects::IConstParamInfo& info,
              const Morvo::Audio::Plugin::IMIDICCSetting* setting, RTASKit::CEffectProcess* process,
              int32_t controlNumber);

    double GetValue() const override { return m_value.load(std::memory_order_relaxed); }
    // An edit from the plug-in's side: the host hears it as one gesture
    // (touch, set, release) unless a capture is under way.
    void SetValue(double value) override;
    // A value the host hears without touch and release.
    void SetPlainValue(double value);
    // The host set its control to L.
    void SetHostValue(int32_t L);
    // L of the current value.
    int32_t GetHostValue() const { return ToHostValue(GetValue()); }

    int32_t ToHostValue(double value) const;
    double FromHostValue(int32_t L) const;

    const Morvo::DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
    const Morvo::Audio::Plugin::IMIDICCSetting* GetControlSetting() const { return m_setting; }
    int32_t GetControlNumber() const { return m_controlNumber; }

    Morvo::Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }

    bool IsCapturing() const override { return m_capturing.load(std::memory_order_relaxed); }
    // The user touched the control; repeated calls do nothing.
    void BeginCapture() override;
    // The user let go of it; repeated calls do nothing.
    void EndCapture() override;
    // Fires the events render left waiting: begun, changed, ended.
    void FlushEvents();
    // Told of every value stored from now on (borrowed, may be null).
    void SetChangePoster(Morvo::Audio::Plugin::CAudioPluginInternalsBase* plugin) { m_poster = plugin; }

private:
    int32_t m_controlNumber = 0;
    RTASKit::CEffectProcess* m_process = nullptr;
    Morvo::DataModel::Objects::CParamInfo m_info;
    const Morvo::Audio::Plugin::IMIDICCSetting* m_setting = nullptr;
    Morvo::Audio::Plugin::CAudioPluginInternalsBase* m_poster = nullptr;
    void Store(double value);
    mutable Morvo::System::CMTEventProvider m_valueChanged;
    mutable Morvo::System::CMTEventProvider m_captureBegun;
    mutable Morvo::System::CMTEventProvider m_captureEnded;
    enum EPendingEvent : unsigned
    {
        kChanged = 1,
        kBegun = 2,
        kEnded = 4,
    };
    void Fire(Morvo::System::CMTEventProvider& provider, EPendingEvent event);

    std::atomic<bool> m_capturing{false};
    std::atomic<unsigned> m_pending{0};
    std::atomic<double> m_value{0.0};
};

} // namespace MorvoExt::RTASPlugin
