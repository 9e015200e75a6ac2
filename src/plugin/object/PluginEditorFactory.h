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

// The GUI toolkit's switch to reading modifier keys asynchronously, which
// an editor inside a host's window needs; the editor's library registers
// it with its factory.
using AsyncKeyStateSwitch = void (*)(bool on);
void SetAsyncKeyStateSwitch(AsyncKeyStateSwitch turn);
// Turns the toolkit's switch; nothing while none is registered.
void SetUseAsyncKeyState(bool on);

} // namespace Morvo::Audio::Plugin
