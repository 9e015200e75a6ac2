/*
 * Keeps one maker pointer in an atomic that starts null by constant initialisation, so a setter
 * running during program load is not overwritten.
 */
#include "editor/LoadPluginActionFactory.h"

#include <atomic>

namespace Morvo::Audio::Plugin
{

namespace
{
std::atomic<LoadPluginActionFactoryMaker> loadPluginActionMaker{nullptr};
}

void SetLoadPluginActionFactoryMaker(LoadPluginActionFactoryMaker maker)
{
    loadPluginActionMaker.store(maker);
}

LoadPluginActionFactoryMaker GetLoadPluginActionFactoryMaker()
{
    return loadPluginActionMaker.load();
}

} // namespace Morvo::Audio::Plugin
