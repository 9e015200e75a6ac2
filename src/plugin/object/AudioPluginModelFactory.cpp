/*
 * Keeps one factory pointer in an atomic, so it can be set and read from different threads; null
 * until set.
 */
#include "plugin/object/IAudioPluginModel.h"

#include <atomic>

namespace Morvo::Audio::Plugin
{

namespace
{
std::atomic<AudioPluginModelFactory> modelFactory{nullptr};
}

void SetAudioPluginModelFactory(AudioPluginModelFactory factory)
{
    modelFactory.store(factory);
}

AudioPluginModelFactory GetAudioPluginModelFactory()
{
    return modelFactory.load();
}

} // namespace Morvo::Audio::Plugin
