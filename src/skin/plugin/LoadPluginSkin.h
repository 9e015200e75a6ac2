#pragma once

namespace Morvo::Core
{
class ICommand;
class IMessageLog;
} // namespace Morvo::Core

namespace Morvo::AppEngine
{
class ISkinModel;
}

namespace Morvo::Audio::Plugin
{

class IPluginGUIConnections;

// Reads a model document of the plug-in (root MODEL) into `model`: the
// "PLUGIN_*" defines, the pre-parse pass, then only what the document
// declared of the plug-in's objects (no MIDI listeners, no forced update)
// and of the further models (each published as "<its name>.<id>", not
// owned: they must outlive `model`), then the main pass. A failed pre-parse
// creates none of them. The parser's and reader's messages go to
// `messageLog`. True when both passes succeeded.
bool LoadPluginSkin(const char* path, AppEngine::ISkinModel* model, IPluginGUIConnections* connections,
                    Core::IMessageLog* messageLog, Core::ICommand* onValueChanged,
                    Core::ICommand* onStateChanged, AppEngine::ISkinModel* firstModel,
                    AppEngine::ISkinModel* secondModel);

} // namespace Morvo::Audio::Plugin
