#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Morvo::Core
{
class ICommand;
class IMessageLog;
class IRefreshTime;
} // namespace Morvo::Core

namespace Morvo::DataModel
{
class IConstAction;
}

namespace Morvo::AppEngine
{
class ISkinModel;
class ISkinModelExposure;
} // namespace Morvo::AppEngine

namespace Morvo::Audio::Plugin
{

class IPluginGUIConnections;

// Objects an editor publishes into a skin under their ids; nulls are
// skipped. None is owned by the lists.
using NamedEditorActions = std::vector<std::pair<std::string, DataModel::IConstAction*>>;
using NamedRefreshTimes = std::vector<std::pair<std::string, Core::IRefreshTime*>>;
using PluginModels = std::vector<AppEngine::ISkinModel*>;

// Puts a plug-in and its editor into a skin model between the skin's two
// passes: the plug-in model export, the named actions (not owned by the
// model), each refresh-time object in a dynamic object of its own in the
// objects dictionary, then every plug-in model through cross-thread
// proxies. `exposure` (null: everything) filters what is added; the
// commands may be null. GUI thread.
void ExposeEditorToSkin(AppEngine::ISkinModel& skinModel, IPluginGUIConnections* connections,
                        Core::IMessageLog* log, AppEngine::ISkinModelExposure* exposure,
                        const PluginModels& pluginModels, const NamedRefreshTimes& refreshTimes,
                        const NamedEditorActions& actions, Core::ICommand* onValueChanged,
                        Core::ICommand* onStateChanged, Core::ICommand* onMIDIInputSettingChanged,
                        Core::ICommand* onMIDIOutputSettingChanged, bool forceUpdate);

} // namespace Morvo::Audio::Plugin
