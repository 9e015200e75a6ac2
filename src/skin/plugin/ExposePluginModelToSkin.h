#pragma once

namespace Morvo::Core
{
class ICommand;
}

namespace Morvo::AppEngine
{
class ISkinModel;
class ISkinModelExposure;
} // namespace Morvo::AppEngine

namespace Morvo::Audio::Plugin
{

class IPluginGUIConnections;

// Publishes the plug-in into a skin model under fixed ids: the six "dsp."
// facts of its audio set-up, its inputs and outputs as "dsp.<family><i>"
// with their "<id>.paused" companions, and with a MIDI controller the
// "midi." objects (the last message and the five fields of every input and
// output setting). Every object is a proxy or wrapper on the model's timer,
// owned by the model; the plug-in's own objects stay the plug-in's.
//
// With an exposure only the ids it exposes are created (a companion only
// with its item), and the same exposure filters every add; null creates
// everything. "midi.last_message" is added whatever the exposure says. The
// commands (each may be null) listen to the writable objects until the
// model disconnects them: onValueChanged and onStateChanged to the inputs
// and every MIDI field (onStateChanged not to a trigger parameter), the two
// MIDI commands to the fields of their side. `forceUpdate` makes the
// parameter proxies read their source on every tick.
//
// GUI thread, while a document is loaded between its two passes. Nothing
// is reported; an id the model refuses is dropped with what it carried, and
// a model without a timer provider gets nothing.
void ExposePluginModelToSkin(IPluginGUIConnections* connections, AppEngine::ISkinModel* model,
                             AppEngine::ISkinModelExposure* exposure, Core::ICommand* onValueChanged,
                             Core::ICommand* onStateChanged, Core::ICommand* onMIDIInputSettingChanged,
                             Core::ICommand* onMIDIOutputSettingChanged, bool forceUpdate);

} // namespace Morvo::Audio::Plugin
