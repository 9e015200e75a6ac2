/*
 * Asks one value for up to four interfaces by type id and hands each one found its part of the
 * set-up.
 */
#include "plugin/object/ConnectPropertyValue.h"

#include "core/runtime/IDynamicObject.h"

namespace Morvo::Audio::Plugin
{

void ConnectPropertyValue(Runtime::IDynamicObject* value, Runtime::IDynamicObject* metadata,
                          Runtime::IDynamicObject* preferences, const AudioInitSettings* settings)
{
    if (!value)
        return;
    if (metadata)
        if (auto* connect = dynamic_cast<IMetadataConnect*>(value->GetInterface(IMetadataConnect::TypeId)))
            connect->ConnectMetadata(metadata);
    if (preferences)
        if (auto* connect =
                dynamic_cast<IPreferencesConnect*>(value->GetInterface(IPreferencesConnect::TypeId)))
            connect->ConnectPreferences(preferences);
    if (!settings)
        return;
    // With settings at 48000, a value already at 48000 gets no call, while one at 44100 is set.
    if (auto* rate = dynamic_cast<ISampleRate*>(value->GetInterface(ISampleRate::TypeId)))
        if (rate->GetSampleRate() != settings->sampleRate)
            rate->SetSampleRate(settings->sampleRate);
    if (auto* init = dynamic_cast<IAudioInit*>(value->GetInterface(IAudioInit::TypeId)))
    {
        // The callee receives a reference to this local copy, which ends with the block, so it
        // must not keep the reference.
        const AudioInitSettings copy = *settings;
        init->SetAudioInitSettings(copy);
    }
}

} // namespace Morvo::Audio::Plugin
