/*
 * Declares a test component that is processor and connection point at once and can also stand in
 * as its own edit controller. The bus, state and processing calls work on a setup copied at
 * creation and report into the shared module state. The controller part is a stub without
 * parameters or view, reachable through queryInterface only if the constructor was told so.
 */
#pragma once

#include "TestModuleState.h"
#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IAudioProcessor.h"
#include "pluginhost/vst3/abi/IComponent.h"
#include "pluginhost/vst3/abi/IEditController.h"
#include "pluginhost/vst3/abi/IHostApplication.h"

#include <vector>

namespace Morvo::Audio::VST3Host::TestModule
{

// A component with its audio processor, made of the component setup at
// creation; it writes what it is asked into the module's record. Made as
// its own controller, it also answers IEditController, with no parameters.
class TestComponent
    : public TVST3Object<ABI::IComponent, ABI::IAudioProcessor, ABI::IEditController, ABI::IConnectionPoint>,
      private LiveObject
{
public:
    // With true, queryInterface also hands out IEditController on this same object.
    explicit TestComponent(bool selfController = false);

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
    ABI::uint32 getLatencySamples() override
    {
        // A set liveLatency wins over the fixed latency and is read on each call.
        return m_setup.liveLatency ? *m_setup.liveLatency : m_setup.latency;
    }
    ABI::tresult setupProcessing(ABI::ProcessSetup& setup) override;
    ABI::tresult setProcessing(bool state) override;
    ABI::tresult process(ABI::ProcessData& data) override;
    ABI::uint32 getTailSamples() override { return m_setup.tail; }

    ABI::tresult setComponentState(ABI::IBStream* state) override;
    // With no parameters there are no valid ids or indexes, so the lookups below refuse whatever
    // they are given.
    ABI::int32 getParameterCount() override { return 0; }
    ABI::tresult getParameterInfo(ABI::int32, ABI::ParameterInfo&) override { return ABI::kInvalidArgument; }
    ABI::tresult getParamStringByValue(ABI::ParamID, ABI::ParamValue, ABI::String128) override
    {
        return ABI::kResultFalse;
    }
    ABI::tresult getParamValueByString(ABI::ParamID, const ABI::TChar*, ABI::ParamValue&) override
    {
        return ABI::kResultFalse;
    }
    // Plain and normalized values are the same here, for any id.
    ABI::ParamValue normalizedParamToPlain(ABI::ParamID, ABI::ParamValue value) override { return value; }
    ABI::ParamValue plainParamToNormalized(ABI::ParamID, ABI::ParamValue value) override { return value; }
    ABI::ParamValue getParamNormalized(ABI::ParamID) override { return 0.0; }
    ABI::tresult setParamNormalized(ABI::ParamID, ABI::ParamValue) override { return ABI::kResultFalse; }
    // Accepts the handler without keeping it, so no edits come back from this object.
    ABI::tresult setComponentHandler(ABI::IComponentHandler*) override { return ABI::kResultOk; }
    // Null tells the host that there is no editor.
    ABI::IPlugView* createView(ABI::FIDString) override { return nullptr; }

    ABI::tresult connect(ABI::IConnectionPoint* other) override;
    ABI::tresult disconnect(ABI::IConnectionPoint* other) override;
    // Messages are accepted and dropped, without an entry in the event list.
    ABI::tresult notify(ABI::IMessage*) override { return ABI::kResultOk; }

    // IEditController only when made as its own controller, IAudioProcessor
    // only while the factory setup offers it.
    ABI::tresult queryInterface(const ABI::TUID& interfaceId, void** object) override;

protected:
    // Protected because the object ends through its reference count, not by a delete from outside.
    ~TestComponent() override;

private:
    void Render(ABI::ProcessData& data);
    // Static because it writes to the module's record and needs nothing of the instance.
    static void Record(ABI::ProcessData& data);

    // A copy, so changing the module's setup later affects the next component and not this one.
    ComponentSetup m_setup;
    bool m_selfController;
    // Indexed by bus direction, then by bus. The number of entries stays as built, since
    // setBusArrangements refuses any other count.
    std::vector<ABI::SpeakerArrangement> m_arrangements[2];
};

} // namespace Morvo::Audio::VST3Host::TestModule
