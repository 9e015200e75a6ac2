#pragma once

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Serialization
{
class ISerializable;
}

namespace Morvo::Runtime
{
class IDynamicObject;
}

namespace Morvo::AppEngine
{
class ISkinModel;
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
    // Fired for changes the user made, which the editor records as undo
    // steps.
    virtual Core::IEventProvider* GetFlaggedStateChangedEvent() = 0;
    // The skin models (each may be null): the plug-in's own, the one shared
    // between instances and the one for preferences.
    virtual AppEngine::ISkinModel* GetModel() = 0;
    virtual AppEngine::ISkinModel* GetSharedModel() = 0;
    virtual AppEngine::ISkinModel* GetGlobalModel() = 0;
    // Null detaches.
    virtual void SetConnections(IPluginGUIConnections* connections) = 0;
    // What custom values read of the model (IMetadataConnect); null without
    // a model to read. Valid while the model stays loaded.
    virtual Runtime::IDynamicObject* GetMetadata() { return nullptr; }
    // What custom values read as preferences (IPreferencesConnect): the
    // named objects of the global model, through cross-thread proxies; null
    // without a global model. Valid while the model stays loaded.
    virtual Runtime::IDynamicObject* GetPreferences() { return nullptr; }
    virtual ~IAudioPluginModel() = default;
};

// Makes a new model owned by the caller; null when none can be made.
using AudioPluginModelFactory = IAudioPluginModel* (*)();
// Registered by the model's library while the program loads.
void SetAudioPluginModelFactory(AudioPluginModelFactory factory);
AudioPluginModelFactory GetAudioPluginModelFactory();

} // namespace Morvo::Audio::Plugin
