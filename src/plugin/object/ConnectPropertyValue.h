#pragma once

#include "plugin/object/CustomValueInterfaces.h"

namespace Morvo::Audio::Plugin
{

// Connects a new custom value to the plug-in, in this order: the metadata
// (IMetadataConnect), the preferences (IPreferencesConnect) and the audio
// set-up (ISampleRate when its rate differs, then IAudioInit). Each part
// that is null, or that the value does not offer, is skipped.
void ConnectPropertyValue(Runtime::IDynamicObject* value, Runtime::IDynamicObject* metadata,
                          Runtime::IDynamicObject* preferences, const AudioInitSettings* settings);

} // namespace Morvo::Audio::Plugin
