#pragma once

#include "TestModuleState.h"
#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IAudioProcessor.h"
#include "pluginhost/vst3/abi/IComponent.h"

#include <vector>

namespace Morvo::Audio::VST3Host::TestModule
{

// A component with its audio processor, made of the component setup at
// creation; it writes what it is asked into the module's record.
class TestComponent : public TVST3Object<ABI::IComponent, ABI::IAudioProcessor>, private LiveObject
{
public:
    TestComponent();

    ABI::tresult initialize(FUnknown* context) override;
    ABI::tresult terminate() override;

    ABI::tresult getControllerClassId(ABI::TUID& classId) override;
    ABI::int32 getBusCount(ABI::int32 mediaType, ABI::int32 direction) override;
    ABI::tresult getBusInfo(ABI::int32 mediaType, ABI::int32 direction, ABI::int32 index,
                            ABI::BusInfo& info) override;
    ABI::tresult activateBus(ABI::int32 mediaType, ABI::int32 direction, ABI::int32 index,
                             bool state) override;
    ABI::tresult setActive(bool state) override;
    ABI::tresult setState(ABI::IBStream* state) override;
    ABI::tresult getState(ABI::IBStream* state) override;

    ABI::tresult setBusArrangements(ABI::SpeakerArrangement* inputs, ABI::int32 numInputs,
                                    ABI::SpeakerArrangement* outputs, ABI::int32 numOutputs) override;
    ABI::tresult getBusArrangement(ABI::int32 direction, ABI::int32 index,
                                   ABI::SpeakerArrangement& arrangement) override;
    ABI::uint32 getLatencySamples() override { return m_setup.latency; }
    ABI::tresult setupProcessing(ABI::ProcessSetup& setup) override;
    ABI::tresult setProcessing(bool state) override;
    ABI::tresult process(ABI::ProcessData& data) override;
    ABI::uint32 getTailSamples() override { return m_setup.tail; }

protected:
    ~TestComponent() override = default;

private:
    void Render(ABI::ProcessData& data);
    static void Record(ABI::ProcessData& data);

    ComponentSetup m_setup;
    std::vector<ABI::SpeakerArrangement> m_arrangements[2];
};

} // namespace Morvo::Audio::VST3Host::TestModule
