/*
 * Edits made in a plug-in's own window travel through here to the parameter collection. Gestures
 * are resolved by id to one adapter, whose begin or end of capture is called; values go to the
 * collection, which stores them and notifies. Detach clears the atomic target they share.
 */
#include "pluginhost/vst3/CVST3ComponentHandler.h"

#include "pluginhost/vst3/CVST3HostParamAdapter.h"
#include "pluginhost/vst3/CVST3HostParamsAdapter.h"

namespace Morvo::Audio::VST3Host
{

template <class Capture>
void CVST3ComponentHandler::Gesture(ABI::ParamID id, Capture capture)
{
    CVST3HostParamsAdapter* target = m_target.load();
    if (target == nullptr)
        return;
    // -1 means the id is unknown or not automatable; the gesture is dropped and the caller still
    // gets kResultOk.
    const int index = target->FindAutomatableIndex(id);
    if (index >= 0 && index < target->GetCount())
        capture(target->GetAdapter(index));
}

ABI::tresult CVST3ComponentHandler::beginEdit(ABI::ParamID id)
{
    Gesture(id, [](CVST3HostParamAdapter& parameter) { parameter.BeginCapture(); });
    return ABI::kResultOk;
}

ABI::tresult CVST3ComponentHandler::performEdit(ABI::ParamID id, ABI::ParamValue normalizedValue)
{
    if (CVST3HostParamsAdapter* target = m_target.load())
        target->OnPluginParamChange(id, normalizedValue);
    return ABI::kResultOk;
}

ABI::tresult CVST3ComponentHandler::endEdit(ABI::ParamID id)
{
    Gesture(id, [](CVST3HostParamAdapter& parameter) { parameter.EndCapture(); });
    return ABI::kResultOk;
}

} // namespace Morvo::Audio::VST3Host
