#include "skin/plugin/CAudioPluginModel.h"

namespace Morvo::Audio::Plugin
{

namespace
{

IAudioPluginModel* CreatePluginModel()
{
    return new CAudioPluginModel();
}

// Linked whole into every program that carries the skin engine, so each
// plug-in object there gets its model.
const bool registered = []
{
    SetAudioPluginModelFactory(&CreatePluginModel);
    return true;
}();

} // namespace

} // namespace Morvo::Audio::Plugin
