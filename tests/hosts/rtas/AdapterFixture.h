/*
 * Sets up a small plug-in parameter list with its adapters and a kit process, so that tests can
 * drive values from the host side and from the plug-in side. The parameters come first, then the
 * settings built from their ranges, then the adapters that join both to the process, and last the
 * controls made from the adapters. Control numbers start at 1 and run through the inputs and on
 * into the outputs.
 */
#pragma once

#include "dsp/descriptions/CLogPositionMapper.h"
#include "dsp/descriptions/CParamInfo.h"
#include "hosts/rtas/CRTASParamsAdapter.h"
#include "hosts/rtas/CRTASPluginControl.h"
#include "plugin/midi/CMIDICCSetting.h"
#include "rtaskit/CEffectProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace RTASTests
{

using Morvo::Audio::Plugin::CMIDICCSetting;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::IConstParamInfo;

// A small parameter list, as a filter describes its parameters.
class CParamList : public Morvo::Containers::IConstVector<IConstParamInfo>
{
public:
    // Takes ownership of info. The returned reference stays valid while the list grows, because
    // the vector moves only the pointers.
    CParamInfo& Add(CParamInfo* info)
    {
        m_params.emplace_back(info);
        return *info;
    }
    int GetCount() const override { return int(m_params.size()); }
    const IConstParamInfo& Get(int index) const override { return *m_params[size_t(index)]; }

private:
    std::vector<std::unique_ptr<CParamInfo>> m_params;
};

// One control setting per parameter, covering its whole range linearly.
class CSettingList : public Morvo::Containers::IConstVector<Morvo::Audio::Plugin::IMIDICCSetting>
{
public:
    // Reads the ranges once, so all parameters must be in the list before; one added later would
    // have no setting.
    explicit CSettingList(const CParamList& params)
    {
        for (int i = 0; i < params.GetCount(); ++i) {
            auto& setting = *m_settings.emplace_back(std::make_unique<CMIDICCSetting>(true));
            setting.SetCurve(Morvo::DataModel::Objects::kLinear);
            setting.SetMin(params.Get(i).GetMin());
            setting.SetMax(params.Get(i).GetMax());
        }
    }
    CMIDICCSetting& At(int index) { return *m_settings[size_t(index)]; }
    int GetCount() const override { return int(m_settings.size()); }
    const Morvo::Audio::Plugin::IMIDICCSetting& Get(int index) const override { return *m_settings[size_t(index)]; }

private:
    std::vector<std::unique_ptr<CMIDICCSetting>> m_settings;
};

// A kit process holding one control per adapter; its host setter hands the
// value to the adapter first, as the effect process does.
class CAdapterTestProcess : public RTASKit::CEffectProcess
{
public:
    // Keeps references only, so both adapter lists must outlive the process.
    CAdapterTestProcess(MorvoExt::RTASPlugin::CRTASParamsAdapter& inputs,
                        MorvoExt::RTASPlugin::CConstRTASParamsAdapter& outputs)
        : m_inputs(inputs), m_outputs(outputs)
    {
    }

    // Inputs before outputs: SetControlValue finds the adapter from the control number by the same
    // order.
    void CreateControls() override
    {
        for (int i = 0; i < m_inputs.GetCount(); ++i)
            AddControl(new MorvoExt::RTASPlugin::CRTASPluginControl(&m_inputs.GetItem(i), false));
        for (int i = 0; i < m_outputs.GetCount(); ++i)
            AddControl(new MorvoExt::RTASPlugin::CRTASPluginControl(&m_outputs.GetItem(i), true));
    }

    // Number is one-based. With 6 inputs and 2 outputs, number 6 is index 5, the last input, and
    // number 7 is index 6, which gives output 6 - 6 = 0. A number outside both lists reaches no
    // adapter but is still passed to the base class.
    int32_t SetControlValue(int32_t number, int32_t L) override
    {
        ++setterCalls;
        const int index = number - 1;
        if (index >= 0 && index < m_inputs.GetCount())
            m_inputs.GetItem(index).SetHostValue(L);
        else if (index >= m_inputs.GetCount() && index < m_inputs.GetCount() + m_outputs.GetCount())
            m_outputs.GetItem(index - m_inputs.GetCount()).SetHostValue(L);
        return CEffectProcess::SetControlValue(number, L);
    }

    MorvoExt::RTASPlugin::CRTASPluginControl& Control(int number)
    {
        // The cast holds because CreateControls adds no other type of control; the number must
        // belong to an existing one.
        return static_cast<MorvoExt::RTASPlugin::CRTASPluginControl&>(*GetControl(number));
    }

    std::vector<RTKControlEvent> Events()
    {
        // Reads at most 64 events in one call and then shrinks the list to the number that was
        // delivered.
        std::vector<RTKControlEvent> events(64);
        events.resize(size_t(ReadControlEvents(events.data(), int32_t(events.size()))));
        return events;
    }

    // Counts each call, also one whose number matches no adapter.
    int setterCalls = 0;

private:
    MorvoExt::RTASPlugin::CRTASParamsAdapter& m_inputs;
    MorvoExt::RTASPlugin::CConstRTASParamsAdapter& m_outputs;
};

// Inputs: 1 "Bypass" (on/off), 2 "Drive" (0..10 dB), 3 "Frequency" (20 Hz
// to 20 kHz, logarithmic), 4 "Bit Depth" (1..32), 5 "Mode" (0..10), 6 "Fire"
// (trigger); outputs: 7 "Level" (-60..0 dB), 8 "Gain Reduction".
class AdapterFixture : public ::testing::Test
{
protected:
    AdapterFixture()
    {
        using namespace Morvo::DataModel::Objects;
        inputParams.Add(new CParamInfo(kParamBoolean, 0, 1, 0, "Bypass"));
        inputParams.Add(new CParamInfo(kParamReal, 0, 10, 2, "Drive", "dB"));
        // The mapper gets the same limits as the parameter; keep the two in step when changing the
        // range.
        inputParams.Add(new CParamInfo(kParamReal, 20, 20000, 1000, "Frequency", "Hz", nullptr, nullptr,
                                       new CLogPositionMapper(kParamReal, 20, 20000)));
        inputParams.Add(new CParamInfo(kParamInteger, 1, 32, 24, "Bit Depth"));
        inputParams.Add(new CParamInfo(kParamInteger, 0, 10, 0, "Mode"));
        inputParams.Add(new CParamInfo(kParamTrigger, 0, 1, 0, "Fire"));
        outputParams.Add(new CParamInfo(kParamReal, -60, 0, -60, "Level", "dB"));
        outputParams.Add(new CParamInfo(kParamReal, 0, 24, 0, "Gain Reduction", "dB"));
        // Only now, with both lists complete, since each setting copies the limits of its
        // parameter.
        inputSettings = std::make_unique<CSettingList>(inputParams);
        outputSettings = std::make_unique<CSettingList>(outputParams);
        // The last argument is the first control number: 1 for the inputs and 6 + 1 = 7 for the
        // outputs, matching the order in CreateControls.
        MorvoExt::RTASPlugin::FillRTASParamAdapters(inputs, inputParams, &process, inputSettings.get(), 1);
        MorvoExt::RTASPlugin::FillRTASParamAdapters(outputs, outputParams, &process, outputSettings.get(),
                                                    inputParams.GetCount() + 1);
        // Comes after the adapters are filled, because CreateControls loops over their counts and
        // would find empty lists before.
        process.Initialize();
    }

    // The index is zero-based, unlike the control number: Input(2) is "Frequency", control 3.
    MorvoExt::RTASPlugin::CRTASParamAdapter& Input(int index) { return inputs.GetItem(index); }
    MorvoExt::RTASPlugin::CRTASParamAdapter& Output(int index) { return outputs.GetItem(index); }

    CParamList inputParams;
    CParamList outputParams;
    std::unique_ptr<CSettingList> inputSettings;
    std::unique_ptr<CSettingList> outputSettings;
    MorvoExt::RTASPlugin::CRTASParamsAdapter inputs;
    MorvoExt::RTASPlugin::CConstRTASParamsAdapter outputs;
    // Declared last, so that the adapter lists it refers to are constructed before it and
    // destroyed after it.
    CAdapterTestProcess process{inputs, outputs};
};

} // namespace RTASTests
