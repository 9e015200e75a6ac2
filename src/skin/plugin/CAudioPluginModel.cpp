/*
 * Loads up to three skin models when connections are set and drops them when they are cleared,
 * passing the work to the model thread as lambdas that the caller waits for. The main model
 * belongs to this object alone, while the shared and global ones are borrowed from
 * CSharedModelTable and given back by path. Change events of the main and shared models are
 * forwarded through the m_on... commands to this object's own event providers. Loading runs
 * global, shared, main, because the main model is given the other two.
 */
#include "skin/plugin/CAudioPluginModel.h"

#include "core/log/CMemMessageLog.h"
#include "core/runtime/CDynamicObject.h"
#include "core/serialization/CMemDataObject.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/system/CFilePath.h"
#include "core/system/FileOperations.h"
#include "plugin/object/IPluginGUIConnections.h"
#include "plugin/settings/IAudioPluginDataPath.h"
#include "skin/loading/LoadSkinIntoModel.h"
#include "skin/model/CAppNamedObjectsMTProxyFactory.h"
#include "skin/model/CSkinModel.h"
#include "skin/plugin/CGlobalModelAutoLoadSaveUtility.h"
#include "skin/plugin/CSharedModelTable.h"
#include "skin/plugin/LoadPluginSkin.h"

#include <memory>
#include <string>

namespace Morvo::Audio::Plugin
{

namespace
{

// Lets a function travel as an ICommand. It holds only a reference, so the function must outlive
// the Send that carries it, which holds as long as that call waits.
class CModelThreadWork : public Core::ICommand
{
public:
    explicit CModelThreadWork(const std::function<void()>& work) : m_work(work) {}
    void Execute() override { m_work(); }

private:
    const std::function<void()>& m_work;
};

// Messages of other kinds do not stop a model from being used.
bool HasErrors(const CoreUtilities::CMemMessageLog& log)
{
    return log.GetMessagesCount(Core::IMessageLog::kError) > 0;
}

// The member pointer picks which of the three paths is read. A missing connections block, a
// missing path object or a null text all end as "".
void AssignPath(const IPluginGUIConnections* connections, const char* (IAudioPluginDataPath::*get)() const,
                Core::CCharString& path)
{
    const IAudioPluginDataPath* paths = connections ? connections->GetDataPaths() : nullptr;
    const char* text = paths ? (paths->*get)() : nullptr;
    path = text ? text : "";
}

// An empty path or an absent file means the plug-in has no such model, so loaders return quietly
// instead of reporting an error.
bool Usable(const Core::CCharString& path)
{
    return path.GetLength() > 0 && System::FileExists(path.GetString());
}

} // namespace

CAudioPluginModel::CAudioPluginModel()
    : m_onStateChanged(this, &CAudioPluginModel::FireStateChanged),
      m_onFlaggedStateChanged(this, &CAudioPluginModel::FireFlaggedStateChanged),
      m_onEnabledChanged(this, &CAudioPluginModel::FireEnabledChanged),
      m_metadata([this](const char* name, const char* typeId) { return FindMetadataObject(name, typeId); }),
      m_preferences([this](const char* name, const char* typeId)
                    { return CreatePreferencesObject(name, typeId); })
{
}

CAudioPluginModel::~CAudioPluginModel()
{
    // The models go on their own thread and before the thread is released below, since they were
    // built on its timer serializer. The main model goes first because it was loaded with pointers
    // to the other two.
    if (m_mainModel || m_sharedModel || m_globalModel)
        RunOnModelThread(
            [this]
            {
                UnloadMainModel();
                UnloadSharedModel();
                UnloadGlobalModel();
            });
    const std::lock_guard<std::mutex> lock(m_modelThreadLock);
    m_modelThread.Release();
}

AppEngine::ISkinModel* CAudioPluginModel::GetModel()
{
    // Borrowed: the pointer dies with the next detach or with the next attach, which reloads the
    // main model.
    return m_mainModel.get();
}

AppEngine::ISkinModel* CAudioPluginModel::GetSharedModel()
{
    return m_sharedModel;
}

AppEngine::ISkinModel* CAudioPluginModel::GetGlobalModel()
{
    return m_globalModel;
}

void CAudioPluginModel::GetModelFilePath(Core::CCharString& path) const
{
    AssignPath(m_connections, &IAudioPluginDataPath::GetModelFilePath, path);
}

void CAudioPluginModel::GetSharedModelFilePath(Core::CCharString& path) const
{
    AssignPath(m_connections, &IAudioPluginDataPath::GetSharedModelFilePath, path);
}

void CAudioPluginModel::GetGlobalModelFilePath(Core::CCharString& path) const
{
    AssignPath(m_connections, &IAudioPluginDataPath::GetGlobalModelFilePath, path);
}

void CAudioPluginModel::SetConnections(IPluginGUIConnections* connections)
{
    // Set before loading, because the loaders read their file paths from it. Attaching again keeps
    // a shared or global model already held, even when its path has changed, but replaces the main
    // model.
    m_connections = connections;
    if (connections)
    {
        LoadGlobalModel();
        LoadSharedModel();
        LoadMainModel();
    }
    else if (m_mainModel || m_sharedModel || m_globalModel)
        RunOnModelThread(
            [this]
            {
                UnloadMainModel();
                UnloadSharedModel();
                UnloadGlobalModel();
            });
}

Runtime::IDynamicObject* CAudioPluginModel::GetMetadata()
{
    return m_mainModel ? &m_metadata : nullptr;
}

Runtime::IDynamicObject* CAudioPluginModel::GetPreferences()
{
    if (!m_globalModel)
        return nullptr;
    return &m_preferences;
}

bool CAudioPluginModel::IsEnabled() const
{
    bool enabled = true;
    // The outer test spares the trip to the model thread. The inner one is needed because the
    // model may be unloaded before the work runs, and then the answer stays true.
    if (m_mainModel)
        RunOnModelThread(
            [&]
            {
                if (m_mainModel)
                    enabled = m_mainModel->IsEnabled();
            });
    return enabled;
}

void CAudioPluginModel::SetEnabled(bool enabled)
{
    if (m_mainModel)
        RunOnModelThread(
            [&]
            {
                if (m_mainModel)
                    m_mainModel->SetEnabled(enabled);
            });
}

bool CAudioPluginModel::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    if (m_mainModel)
        RunOnModelThread(
            [&]
            {
                // The caller's stream is used from the model thread here, while the caller waits.
                if (m_mainModel)
                    stream.WriteObject(GetMainModelName(), *m_mainModel);
            });
    return true;
}

bool CAudioPluginModel::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    if (m_mainModel)
        RunOnModelThread(
            [&]
            {
                if (!m_mainModel)
                    return;
                // Reading from an empty data object is what resets the model. An incremental
                // stream may leave the object out on purpose, so the present values are kept then.
                if (!stream.ReadObject(GetMainModelName(), *m_mainModel) && !stream.IsIncremental())
                    m_mainModel->DeSerializeFrom(Serialization::CMemDataObject());
            });
    return true;
}

// `work` and `command` live on the caller's stack, and lambdas capture locals by reference, so
// this has to stay a waiting call. Most callers ignore the result and rely on values they set
// beforehand, such as a null pointer, when the work could not run.
bool CAudioPluginModel::RunOnModelThread(const std::function<void()>& work) const
{
    System::CMessageLoopThread* thread = GetModelThread();
    CModelThreadWork command(work);
    return thread && thread->Send(&command, false);
}

System::CMessageLoopThread* CAudioPluginModel::GetModelThread() const
{
    // Held only while the pointer is fetched, not during Send, so one caller's long load does not
    // block others from reaching the thread.
    const std::lock_guard<std::mutex> lock(m_modelThreadLock);
    return m_modelThread.Get();
}

// Must run on the model thread. Each non-null result has to be matched by one
// CSharedModelTable::Release with the same path, which is why the loaders remember it.
AppEngine::CSkinModel* CAudioPluginModel::AcquireTableModel(const Core::CCharString& path, bool global)
{
    if (AppEngine::CSkinModel* model = CSharedModelTable::Acquire(path.GetString()))
        return model;
    System::CMessageLoopThread* thread = GetModelThread();
    auto model = std::make_unique<AppEngine::CSkinModel>(&thread->GetTimerSerializer(), thread, nullptr);
    CoreUtilities::CMemMessageLog log;
    model->SetMessageLog(&log);
    AppEngine::LoadSkinIntoModel(path.GetString(), *model, log);
    thread->GetTimerSerializer().ResetElapsed();
    if (HasErrors(log))
        return nullptr;
    // Taken before release() empties the unique_ptr in the call below.
    AppEngine::CSkinModel* filed = model.get();
    if (!CSharedModelTable::Insert(path.GetString(), model.release()))
        return nullptr;
    const IAudioPluginDataPath* paths = m_connections ? m_connections->GetDataPaths() : nullptr;
    const char* folder = paths ? paths->GetGlobalDataPath() : nullptr;
    // Reached only by the caller that read the file, so later users of the same global model do
    // not attach a second save utility. A model named "main" is kept in "main.xml" in the data
    // folder; a nameless one takes the file name of its document.
    if (global && folder && *folder)
    {
        System::CreateFolderTree(folder);
        std::string name = filed->GetName();
        if (name.empty())
        {
            const std::unique_ptr<char[]> fileName(System::CFilePath(path).GetName());
            name = fileName.get();
        }
        System::CFilePath file(folder);
        file.AppendComponent((name + ".xml").c_str());
        AppEngine::AdoptObject(*filed, new CGlobalModelAutoLoadSaveUtility(filed, file.GetString()));
    }
    // The log is a local of this call and the model outlives it.
    filed->SetMessageLog(nullptr);
    return filed;
}

void CAudioPluginModel::LoadGlobalModel()
{
    if (m_globalModel)
        return;
    Core::CCharString path;
    GetGlobalModelFilePath(path);
    if (!Usable(path))
        return;
    RunOnModelThread(
        [&]
        {
            m_globalModel = AcquireTableModel(path, true);
            // Only a model held names the table entry that unloading gives back.
            m_globalPath = m_globalModel ? path.GetString() : "";
        });
}

void CAudioPluginModel::LoadSharedModel()
{
    if (m_sharedModel)
        return;
    Core::CCharString path;
    GetSharedModelFilePath(path);
    if (!Usable(path))
        return;
    RunOnModelThread(
        [&]
        {
            m_sharedModel = AcquireTableModel(path, false);
            m_sharedPath = m_sharedModel ? path.GetString() : "";
            if (!m_sharedModel)
                return;
            // The model may be in use by other plug-ins too, so a change made through one of them
            // also fires this object's events. LoadGlobalModel adds no such listeners.
            m_sharedModel->GetPersistentChangedEvent().AddListener(m_onStateChanged);
            m_sharedModel->GetPersistentNotifyEvent().AddListener(m_onFlaggedStateChanged);
        });
}

void CAudioPluginModel::LoadMainModel()
{
    Core::CCharString path;
    GetModelFilePath(path);
    // With a model loaded the work goes ahead even when the new path is unusable, so that the old
    // model is unloaded rather than left behind. Only with nothing to unload and nothing to load
    // is there no work.
    if (!m_mainModel && !Usable(path))
        return;
    RunOnModelThread(
        [&]
        {
            UnloadMainModel();
            if (!Usable(path))
                return;
            System::CMessageLoopThread* thread = GetModelThread();
            auto model =
                std::make_unique<AppEngine::CSkinModel>(&thread->GetTimerSerializer(), thread, nullptr);
            CoreUtilities::CMemMessageLog log;
            model->SetMessageLog(&log);
            LoadPluginSkin(path.GetString(), model.get(), m_connections, &log, &m_onStateChanged,
                           &m_onFlaggedStateChanged, m_sharedModel, m_globalModel);
            thread->GetTimerSerializer().ResetElapsed();
            // The previous model is already gone at this point, so a document with errors leaves
            // the plug-in without a main model.
            if (HasErrors(log))
                return;
            // Each listener added here has its removal in UnloadMainModel; change the two
            // together.
            model->GetPersistentNotifyEvent().AddListener(m_onFlaggedStateChanged);
            model->GetPersistentChangedEvent().AddListener(m_onStateChanged);
            model->GetEnabledChangedEvent().AddListener(m_onEnabledChanged);
            model->SetMessageLog(nullptr);
            m_mainPath = path.GetString();
            // Assigned last, so the other methods see either no main model or one that has loaded
            // fully.
            m_mainModel = std::move(model);
        });
}

// Like the other two unloaders, this expects to be on the model thread already and does nothing
// when no model is held.
void CAudioPluginModel::UnloadMainModel()
{
    if (!m_mainModel)
        return;
    // Listeners go before the model is destroyed, so nothing it raises while going down is
    // forwarded.
    m_mainModel->GetPersistentNotifyEvent().RemoveListener(&m_onFlaggedStateChanged);
    m_mainModel->GetPersistentChangedEvent().RemoveListener(&m_onStateChanged);
    m_mainModel->GetEnabledChangedEvent().RemoveListener(&m_onEnabledChanged);
    m_mainModel.reset();
    m_mainPath = "";
}

void CAudioPluginModel::UnloadSharedModel()
{
    if (!m_sharedModel)
        return;
    // The table may keep the model alive for other holders, so listeners left on it would later
    // call into a destroyed object.
    m_sharedModel->GetPersistentChangedEvent().RemoveListener(&m_onStateChanged);
    m_sharedModel->GetPersistentNotifyEvent().RemoveListener(&m_onFlaggedStateChanged);
    m_sharedModel = nullptr;
    // The pointer is cleared first because the model may be gone after this call. The path is
    // still needed as the key and is cleared last.
    CSharedModelTable::Release(m_sharedPath.GetString());
    m_sharedPath = "";
}

void CAudioPluginModel::UnloadGlobalModel()
{
    if (!m_globalModel)
        return;
    m_globalModel = nullptr;
    CSharedModelTable::Release(m_globalPath.GetString());
    m_globalPath = "";
}

// Saving and loading both use this name as the key. State saved while the model was called "amp"
// is therefore not found once its document says "cab", and a full load then gives defaults.
const char* CAudioPluginModel::GetMainModelName() const
{
    const char* name = m_mainModel ? m_mainModel->GetName() : nullptr;
    return name && *name ? name : "model";
}

// Null when there is no main model, no object of that name, or no such interface on it. The view
// points into the main model, so it is usable only while that model stays loaded.
Runtime::IDynamicObject* CAudioPluginModel::FindMetadataObject(const char* name, const char* typeId)
{
    Runtime::IDynamicObject* result = nullptr;
    RunOnModelThread(
        [&]
        {
            if (!m_mainModel)
                return;
            Runtime::IDynamicObject* object = m_mainModel->GetObjects().GetDynamicObject(name, false);
            Runtime::IDynamicObject* offered = object ? object->GetInterface(typeId) : nullptr;
            if (!offered)
                return;
            // The model keeps the object; the caller owns only this view of it.
            auto* view = new Runtime::CDynamicObject();
            view->AddInterface(typeId, new Runtime::CDynamicObject::Holder(offered, false));
            result = view;
        });
    return result;
}

Runtime::IDynamicObject* CAudioPluginModel::CreatePreferencesObject(const char* name, const char* typeId)
{
    // Read once, so the test and the use see the same pointer. Unlike the metadata lookup, this
    // runs on the caller's thread.
    AppEngine::CSkinModel* global = m_globalModel;
    if (!global)
        return nullptr;
    // Readers of preferences live on other threads and take the values over
    // when they read them.
    AppEngine::CAppNamedObjectsMTProxyFactory factory(global, nullptr);
    return factory.CreateObject(name, typeId);
}

} // namespace Morvo::Audio::Plugin
