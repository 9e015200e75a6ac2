#pragma once

namespace Morvo::Core
{
class ICapture;
class ICommand;
} // namespace Morvo::Core

namespace Morvo::AppEngine
{
class ICustomActionFactory;
class ISkinModel;
} // namespace Morvo::AppEngine

namespace Morvo::Audio::Plugin
{

// Makes the factory of the "load_plugin_action" type: the skin's capture
// (its begin and end bracket a change), the command to run after the action
// changed the plug-in model, and the plug-in's model for preferences (may be
// null). All three are borrowed; the factory is the caller's.
using LoadPluginActionFactoryMaker = AppEngine::ICustomActionFactory* (*)(Core::ICapture& skinCapture,
                                                                          Core::ICommand& modelChanged,
                                                                          AppEngine::ISkinModel* globalModel);

// Filled by the library that hosts other plug-ins while the program loads;
// until then editors register no such type. Any thread.
void SetLoadPluginActionFactoryMaker(LoadPluginActionFactoryMaker maker);
LoadPluginActionFactoryMaker GetLoadPluginActionFactoryMaker();

} // namespace Morvo::Audio::Plugin
