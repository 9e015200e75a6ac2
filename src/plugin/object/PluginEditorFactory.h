#pragma once

namespace Morvo::Audio::Plugin
{

class IPluginGUI;

// The editor lives above the plug-in layer: its library registers a creation
// function when it is loaded, and until then there is no editor. Any thread.
using PluginEditorFactory = IPluginGUI* (*)();

void SetPluginEditorFactory(PluginEditorFactory factory);
// Null while none is registered.
PluginEditorFactory GetPluginEditorFactory();

} // namespace Morvo::Audio::Plugin
