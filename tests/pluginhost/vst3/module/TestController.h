/*
 * Declares an edit controller that answers five interfaces from one reference-counted object. The
 * module's factory creates it, casts it to IEditController and hands it out through
 * queryInterface. From then on the hooks reach it through the shared state's lastController and
 * use GetHandler to send edits to the host. The private LiveObject base counts it from
 * construction to destruction, so a leaked reference shows up in the live object count.
 */
#pragma once

#include "TestModuleState.h"
#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/TVST3Ptr.h"
#include "pluginhost/vst3/abi/IHostApplication.h"
#include "pluginhost/vst3/abi/IUnitInfo.h"

#include <vector>

namespace Morvo::Audio::VST3Host::TestModule
{

// An edit controller over the parameters configured when it was created.
class TestController : public TVST3Object<ABI::IEditController, ABI::IEditController2, ABI::IMidiMapping,
                                          ABI::IUnitInfo, ABI::IConnectionPoint>,
                       private LiveObject
{
public:
    TestController();

    ABI::tresult initialize(FUnknown* context) override;
    ABI::tresult terminate() override;

    ABI::tresult setComponentState(ABI::IBStream* state) override;
    ABI::tresult setState(ABI::IBStream* state) override;
    ABI::tresult getState(ABI::IBStream* state) override;
    ABI::int32 getParameterCount() override;
    ABI::tresult getParameterInfo(ABI::int32 index, ABI::ParameterInfo& info) override;
    ABI::tresult getParamStringByValue(ABI::ParamID id, ABI::ParamValue normalizedValue,
                                       ABI::String128 text) override;
    ABI::tresult getParamValueByString(ABI::ParamID id, const ABI::TChar* text,
                                       ABI::ParamValue& normalizedValue) override;
    ABI::ParamValue normalizedParamToPlain(ABI::ParamID id, ABI::ParamValue normalizedValue) override;
    ABI::ParamValue plainParamToNormalized(ABI::ParamID id, ABI::ParamValue plainValue) override;
    ABI::ParamValue getParamNormalized(ABI::ParamID id) override;
    ABI::tresult setParamNormalized(ABI::ParamID id, ABI::ParamValue value) override;
    ABI::tresult setComponentHandler(ABI::IComponentHandler* handler) override;
    ABI::IPlugView* createView(ABI::FIDString name) override;

    ABI::tresult setKnobMode(ABI::int32 mode) override;

    // The root unit with the configured program list.
    ABI::int32 getUnitCount() override { return 1; }
    ABI::tresult getUnitInfo(ABI::int32 unitIndex, ABI::UnitInfo& info) override;
    // A constant that doesn't follow programCount, so it stays 1 even when that is below 0.
    ABI::int32 getProgramListCount() override { return 1; }
    ABI::tresult getProgramListInfo(ABI::int32 listIndex, ABI::ProgramListInfo& info) override;
    ABI::tresult getProgramName(ABI::ProgramListID listId, ABI::int32 programIndex,
                                ABI::String128 name) override;

    ABI::tresult connect(ABI::IConnectionPoint* other) override;
    ABI::tresult disconnect(ABI::IConnectionPoint* other) override;
    // Messages are accepted and dropped; they leave no entry in the call log or the counters.
    ABI::tresult notify(ABI::IMessage*) override { return ABI::kResultOk; }

    // IMidiMapping only while the component setup offers it, IUnitInfo
    // only with a program list.
    ABI::tresult queryInterface(const ABI::TUID& interfaceId, void** object) override;
    ABI::tresult getMidiControllerAssignment(ABI::int32 busIndex, ABI::int16 channel, ABI::int16 controller,
                                             ABI::ParamID& id) override;

    // Hands out the bare pointer without passing on a reference. It can be null, and the hooks
    // test for that before each edit.
    ABI::IComponentHandler* GetHandler() const { return m_handler.Get(); }

protected:
    // Protected, so outside code can't delete the object and has to go through release(), as the
    // factory does.
    ~TestController() override;

private:
    // The index pointer is optional; callers that need just the setup leave it null.
    const ParameterSetup* Find(ABI::ParamID id, int* index = nullptr) const;

    // The texts of an entry are in its own title and units strings. The pointers of the same names
    // inside its parameter member were nulled by AddParameter and must not be read.
    std::vector<ParameterSetup> m_parameters;
    std::vector<double> m_values;
    // The way back to the host for the hooks' BeginEdit, PerformEdit and EndEdit.
    TVST3Ptr<ABI::IComponentHandler> m_handler;
};

} // namespace Morvo::Audio::VST3Host::TestModule
