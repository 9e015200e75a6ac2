#pragma once

#include "core/threads/CMTEventProvider.h"
#include "datamodel/CaptureInterfaces.h"
#include "pluginhost/vst3/CVST3ParamInfoAdapter.h"
#include "pluginhost/vst3/abi/IEditController.h"

#include <atomic>

namespace Morvo::Audio::VST3Host
{

// One parameter of a hosted plug-in as a capture object. Its value is the
// plug-in's plain value, asked of the controller each time; a change is
// handed to the controller at once and kept normalised in the collection's
// values slot for the audio side. Gestures and change notifications may
// come from the plug-in's thread as well as the user-interface thread.
class CVST3HostParamAdapter : public DataModel::ICaptureParam
{
public:
    // valueSlot is the collection's entry for this index.
    CVST3HostParamAdapter(int index, ABI::IEditController* controller, std::atomic<double>* valueSlot);
    CVST3HostParamAdapter(const CVST3HostParamAdapter&) = delete;
    CVST3HostParamAdapter& operator=(const CVST3HostParamAdapter&) = delete;
    ~CVST3HostParamAdapter() override = default;

    double GetValue() const override;
    // Fires the change event once when the normalised value differs from
    // the plug-in's, whatever the plug-in reports back meanwhile.
    void SetValue(double value) override;
    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }

    void BeginCapture() override;
    void EndCapture() override;
    bool IsCapturing() const override { return m_capturing.load() == 1; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_endCapture; }

    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }

    // The host's own setting: handed to the plug-in without comparison or
    // change event.
    void SetFromHost(double value);
    // The plug-in changed the value itself.
    void NotifyPluginChange();
    void Unbind();

    int GetIndex() const { return m_index; }
    ABI::IEditController* GetController() const { return m_controller.load(); }
    const ABI::ParameterInfo& GetParameterInfo() const { return m_parameterInfo; }

private:
    void StoreNormalized(double normalized);
    void FireValueChanged();

    const int m_index;
    std::atomic<ABI::IEditController*> m_controller;
    ABI::ParameterInfo m_parameterInfo{};
    std::atomic<std::atomic<double>*> m_valueSlot;
    mutable System::CMTEventProvider m_valueChanged;
    mutable System::CMTEventProvider m_beginCapture;
    mutable System::CMTEventProvider m_endCapture;
    std::atomic<int> m_capturing{0};
    // Above 0 while this adapter sets the value, so that the plug-in's echo
    // of the change fires nothing.
    std::atomic<int> m_notifyDepth{0};
    CVST3ParamInfoAdapter m_info;
};

} // namespace Morvo::Audio::VST3Host
