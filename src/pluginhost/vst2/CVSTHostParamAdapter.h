#pragma once

#include "core/strings/CCharString.h"
#include "core/threads/CMTEventProvider.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CLinearPositionMapper.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamValueToText.h"
#include "pluginhost/vst2/abi/VSTInterface.h"

#include <atomic>
#include <cstdint>

namespace Morvo::Audio::VSTHost
{

// One parameter of a hosted VST 2 plug-in as a parameter capture object. It
// keeps no value: reads ask the plug-in, writes go to it and are reported
// through the host callback, and the three events fire only when a report
// comes back through OnAutomate, OnBeginEdit and OnEndEdit, whether the
// plug-in or this object made it. Every operation runs on its caller's
// thread and calls the plug-in there; the events run their listeners on the
// reporting thread. Unbound (no plug-in), reads give 0 and writes do
// nothing.
class CVSTHostParamAdapter : public virtual DataModel::ICaptureParam
{
public:
    // The description: real values 0..1, default 0, position equal to the
    // value, the plug-in's name and unit, and value texts from its display.
    class CVSTParamInfoAdapter : public virtual DataModel::Objects::IConstParamInfo,
                                 public virtual DataModel::Objects::IParamValueToText
    {
    public:
        explicit CVSTParamInfoAdapter(const CVSTHostParamAdapter& owner);
        CVSTParamInfoAdapter(const CVSTParamInfoAdapter&) = delete;
        CVSTParamInfoAdapter& operator=(const CVSTParamInfoAdapter&) = delete;

        const char* GetName() const override { return m_name; }
        const char* GetComment() const override { return m_comment; }
        // Never fired.
        Core::IEventProvider& GetEventProvider() const override { return m_infoEvent; }

        int GetType() const override { return DataModel::Objects::kParamReal; }
        const char* GetUnit() const override { return m_unit; }
        DataModel::Objects::IParamValueToText& GetValueToText() const override;
        DataModel::Objects::IParamPositionMapper& GetPositionMapper() const override
        {
            return m_positionMapper;
        }
        double GetMin() const override { return 0.0; }
        double GetDefault() const override { return 0.0; }
        double GetMax() const override { return 1.0; }

        // The plug-in's display text for the value it holds now; any other
        // value, or an empty display, as the number with two decimals.
        void ValueToText(double value, char** text) const override;
        // The leading number of the text; the plug-in is not asked.
        bool TextToValue(const char* text, double* value) const override;
        // Over the same owner, without name and unit; null without memory.
        IParamValueToText* Clone() const override;

        // Name and unit read from the plug-in again; nothing without one.
        void Refresh();

    private:
        const CVSTHostParamAdapter* m_owner;
        Core::CCharString m_unit;
        Core::CCharString m_name;
        Core::CCharString m_comment;
        mutable Core::CEventProvider m_infoEvent;
        mutable DataModel::Objects::CLinearPositionMapper m_positionMapper;
    };

    CVSTHostParamAdapter();
    CVSTHostParamAdapter(const CVSTHostParamAdapter&) = delete;
    CVSTHostParamAdapter& operator=(const CVSTHostParamAdapter&) = delete;
    // Sends nothing: a gesture in progress is not ended at the plug-in.
    ~CVSTHostParamAdapter() override = default;

    // Once, before the object is shared; reads name and unit.
    void Bind(Abi::AEffect* effect, Abi::audioMasterCallback host, int index);

    // Asked of the plug-in every time.
    double GetValue() const override;
    // Nothing when the plug-in already holds the value as a float (a NaN is
    // always a change); otherwise setParameter, unclamped, then
    // audioMasterAutomate to the host callback.
    void SetValue(double value) override;

    bool IsCapturing() const override { return m_capturing.load(std::memory_order_relaxed); }
    // Report audioMasterBeginEdit / audioMasterEndEdit on a change of the
    // flag only; captures do not nest.
    void BeginCapture() override;
    void EndCapture() override;

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }

    // The reports the host callback receives for this index. Each fires its
    // event, whatever the state before.
    void OnAutomate();
    void OnBeginEdit();
    void OnEndEdit();

    // setParameter at once: no comparison, no report, no event.
    void SetPluginValue(double value);

    int GetIndex() const { return m_index; }
    Abi::AEffect* GetEffect() const { return m_effect; }

private:
    int32_t m_index = 0;
    Abi::AEffect* m_effect = nullptr;
    mutable System::CMTEventProvider m_valueChanged;
    mutable System::CMTEventProvider m_captureBegun;
    mutable System::CMTEventProvider m_captureEnded;
    // Reports may come from any of the plug-in's threads.
    std::atomic<bool> m_capturing{false};
    Abi::audioMasterCallback m_host = nullptr;
    CVSTParamInfoAdapter m_info;
};

} // namespace Morvo::Audio::VSTHost
