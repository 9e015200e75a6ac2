#pragma once

#include "core/events/IEnable.h"
#include "core/events/TCommand.h"
#include "core/serialization/ISerializable.h"
#include "core/strings/CCharString.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CMTEventProvider.h"
#include "core/threads/CMessageLoopThread.h"
#include "core/threads/TSingletonInstance.h"
#include "plugin/object/IAudioPluginModel.h"
#include "skin/plugin/CPluginModelMetadata.h"

#include <functional>
#include <memory>
#include <mutex>

namespace Morvo::AppEngine
{
class CSkinModel;
}

namespace Morvo::Audio::Plugin
{

// The plug-in's extra observable values, actions and scripts, read from the
// model documents of its data folder: its own main model, a model shared by
// every plug-in of the process that loads the same file, and a global model
// whose state is kept in a file of the user's. The shared and global models
// live in a process-wide table (CSharedModelTable).
//
// All models live on the process-wide model thread: every operation is sent
// there and waited for (run at once on that thread). The tear-down must
// not run on the model thread.
class CAudioPluginModel : public virtual IAudioPluginModel,
                          public virtual Core::IEnable,
                          public virtual Serialization::ISerializable
{
public:
    using ModelThread = System::TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection>;

    CAudioPluginModel();
    // Unloads as a detach does, then gives back its use of the model thread.
    ~CAudioPluginModel() override;
    CAudioPluginModel(const CAudioPluginModel&) = delete;
    CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;

    Serialization::ISerializable& GetState() override { return *this; }
    Core::IEventProvider* GetStateChangedEvent() override { return &m_stateChanged; }
    Core::IEventProvider* GetFlaggedStateChangedEvent() override { return &m_flaggedStateChanged; }
    AppEngine::ISkinModel* GetModel() override;
    AppEngine::ISkinModel* GetSharedModel() override;
    AppEngine::ISkinModel* GetGlobalModel() override;
    // Attaching loads the global, the shared and the main model; detaching
    // unloads them in the reverse order.
    void SetConnections(IPluginGUIConnections* connections) override;
    Runtime::IDynamicObject* GetMetadata() override;
    // Pull-mode proxies of the global model's named objects.
    Runtime::IDynamicObject* GetPreferences() override;

    // True without a main model.
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }
    void SetEnabled(bool enabled) override;

    // The main model under its name ("model" when it has none); nothing
    // without a main model. True in every case.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A stream without the main model's object brings the model to its
    // defaults, unless it is incremental. True in every case.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // The model files of the connections block; "" when there is none.
    virtual void GetModelFilePath(Core::CCharString& path) const;
    virtual void GetSharedModelFilePath(Core::CCharString& path) const;
    virtual void GetGlobalModelFilePath(Core::CCharString& path) const;

private:
    // False when the model thread could not run it.
    bool RunOnModelThread(const std::function<void()>& work) const;
    System::CMessageLoopThread* GetModelThread() const;
    // From the table, or read from the file and filed; null when the file
    // has errors.
    AppEngine::CSkinModel* AcquireTableModel(const Core::CCharString& path, bool global);
    void LoadGlobalModel();
    void LoadSharedModel();
    void LoadMainModel();
    void UnloadMainModel();
    void UnloadSharedModel();
    void UnloadGlobalModel();
    const char* GetMainModelName() const;
    Runtime::IDynamicObject* FindMetadataObject(const char* name, const char* typeId);
    Runtime::IDynamicObject* CreatePreferencesObject(const char* name, const char* typeId);

    void FireStateChanged() { m_stateChanged.Notify(); }
    void FireFlaggedStateChanged() { m_flaggedStateChanged.Notify(); }
    void FireEnabledChanged() { m_enabledChanged.Notify(); }

    std::unique_ptr<AppEngine::CSkinModel> m_mainModel;
    AppEngine::CSkinModel* m_sharedModel = nullptr;
    AppEngine::CSkinModel* m_globalModel = nullptr;
    IPluginGUIConnections* m_connections = nullptr;
    mutable ModelThread m_modelThread;
    // The holder serves one thread at a time; callers come from several.
    mutable std::mutex m_modelThreadLock;
    Core::CCharString m_mainPath;
    Core::CCharString m_sharedPath;
    Core::CCharString m_globalPath;
    System::CMTEventProvider m_stateChanged;
    System::CMTEventProvider m_flaggedStateChanged;
    System::CMTEventProvider m_enabledChanged;
    Core::TCommand<CAudioPluginModel> m_onStateChanged;
    Core::TCommand<CAudioPluginModel> m_onFlaggedStateChanged;
    Core::TCommand<CAudioPluginModel> m_onEnabledChanged;
    CPluginModelMetadata m_metadata;
    CPluginModelMetadata m_preferences;
};

} // namespace Morvo::Audio::Plugin
