#pragma once

#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IEditController.h"
#include "pluginhost/vst3/abi/IUnitInfo.h"

#include <atomic>

namespace Morvo::Audio::VST3Host
{

class CVST3HostParamsAdapter;

// Set on a hosted plug-in's controller: the gestures and values of the
// plug-in's own editor reach the parameter collection through it. Calls may
// come on any thread; after Detach they answer kResultOk and do nothing.
class CVST3ComponentHandler
    : public TVST3Object<ABI::IComponentHandler, ABI::IComponentHandler2, ABI::IUnitHandler>
{
public:
    // Borrows the collection until Detach; created with one reference.
    explicit CVST3ComponentHandler(CVST3HostParamsAdapter* target) : m_target(target) {}

    // Called before the collection goes.
    void Detach() { m_target.store(nullptr); }

    // Gestures reach automatable parameters only.
    ABI::tresult beginEdit(ABI::ParamID id) override;
    ABI::tresult performEdit(ABI::ParamID id, ABI::ParamValue normalizedValue) override;
    ABI::tresult endEdit(ABI::ParamID id) override;
    ABI::tresult restartComponent(ABI::int32) override { return ABI::kResultOk; }

    ABI::tresult setDirty(bool) override { return ABI::kResultOk; }
    ABI::tresult requestOpenEditor(ABI::FIDString) override { return ABI::kNotImplemented; }
    ABI::tresult startGroupEdit() override { return ABI::kResultOk; }
    ABI::tresult finishGroupEdit() override { return ABI::kResultOk; }

    ABI::tresult notifyUnitSelection(ABI::UnitID) override { return ABI::kResultOk; }
    ABI::tresult notifyProgramListChange(ABI::ProgramListID, ABI::int32) override { return ABI::kResultOk; }

protected:
    ~CVST3ComponentHandler() override = default;

private:
    template <class Capture>
    void Gesture(ABI::ParamID id, Capture capture);

    std::atomic<CVST3HostParamsAdapter*> m_target;
};

} // namespace Morvo::Audio::VST3Host
