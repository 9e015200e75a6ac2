/*
 * Fills a skin model with what an editor offers, in a fixed order: the plug-in behind the
 * connections, the actions, the refresh times, then the other plug-in models. Null entries are
 * passed over one by one, so a caller may list something it does not have.
 */
#include "editor/ExposeEditorToSkin.h"

#include "core/runtime/CDynamicObject.h"
#include "datamodel/binding/IConstAction.h"
#include "skin/loading/ExportModelThroughProxies.h"
#include "skin/model/ISkinModel.h"
#include "skin/plugin/ExposePluginModelToSkin.h"

namespace Morvo::Audio::Plugin
{

void ExposeEditorToSkin(AppEngine::ISkinModel& skinModel, IPluginGUIConnections* connections,
                        Core::IMessageLog* log, AppEngine::ISkinModelExposure* exposure,
                        const PluginModels& pluginModels, const NamedRefreshTimes& refreshTimes,
                        const NamedEditorActions& actions, Core::ICommand* onValueChanged,
                        Core::ICommand* onStateChanged, Core::ICommand* onMIDIInputSettingChanged,
                        Core::ICommand* onMIDIOutputSettingChanged, bool forceUpdate)
{
    // The plug-in reports nothing of its own here: a skin that names an
    // object it does not get says so through its own loading messages.
    static_cast<void>(log);
    // Null connections leave out only this export; the three lists below are still added.
    if (connections)
        ExposePluginModelToSkin(connections, &skinModel, exposure, onValueChanged, onStateChanged,
                                onMIDIInputSettingChanged, onMIDIOutputSettingChanged, forceUpdate);
    // The final 0 leaves the action with its owner. The dynamic objects below are added with 1,
    // since they are allocated here and nothing else keeps them.
    for (const auto& [id, action] : actions)
        if (action)
            skinModel.AddObject(id.c_str(), action, exposure, 0);
    for (const auto& [name, refreshTime] : refreshTimes)
        if (refreshTime)
        {
            auto* object = new Runtime::CDynamicObject();
            object->AddRefreshTime(refreshTime, false);
            skinModel.GetObjects().Add(name.c_str(), object, 1);
        }
    for (AppEngine::ISkinModel* model : pluginModels)
        if (model)
            AppEngine::ExportModelThroughProxies(skinModel, *model, exposure);
}

} // namespace Morvo::Audio::Plugin
