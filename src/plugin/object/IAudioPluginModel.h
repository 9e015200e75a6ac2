#pragma once

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Serialization
{
class ISerializable;
}

namespace Morvo::Audio::Plugin
{

class IPluginGUIConnections;

// The plug-in model as the plug-in object sees it: its state, its change
// event and the connections it exports. The model's library implements it
// and registers a creation function (SetAudioPluginModelFactory); until one
// is registered a plug-in object has no model.
class IAudioPluginModel
{
public:
    virtual Serialization::ISerializable& GetState() = 0;
    virtual Core::IEventProvider* GetStateChangedEvent() = 0;
    // Null detaches.
    virtual void SetConnections(IPluginGUIConnections* connections) = 0;
    virtual ~IAudioPluginModel() = default;
};

// Makes a new model owned by the caller; null when none can be made.
using AudioPluginModelFactory = IAudioPluginModel* (*)();
// Registered by the model's library while the program loads.
void SetAudioPluginModelFactory(AudioPluginModelFactory factory);
AudioPluginModelFactory GetAudioPluginModelFactory();

} // namespace Morvo::Audio::Plugin
