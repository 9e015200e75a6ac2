/*
 * Binds a plug-in slot to the objects a skin names. Connect turns the ids in the attributes into
 * borrowed pointers and subscribes this object's commands to them; Disconnect takes the commands
 * off again, closes the windows, releases the plug-in and forgets the pointers. Both directions
 * share Subscribe, which works through the stored pointers, so these must be set before it runs
 * and cleared only afterwards. Objects that can't be found stay null, and the handlers shown here
 * test for that.
 */
#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "core/events/IEventProvider.h"
#include "core/log/IMessageLog.h"
#include "core/runtime/IDynamicObject.h"
#include "core/threads/IThreadInvoker.h"
#include "gui/widgets/IWidget.h"
#include "pluginhost/ui/CGenericPluginEditor.h"
#include "pluginhost/ui/CPluginEditorWindow.h"
#include "skin/reader/IAppModelConnect.h"

#include <string>

namespace Morvo::Audio::PluginHost
{

namespace
{

constexpr const char* kPluginPropertyPrefix = "dsp.input_property";
// The skin widget files itself under this id as a plain IWidget pointer.
constexpr const char* kHostWidgetTypeId = "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}";

// The one typed lookup: `typeId` names the interface wanted, which the
// object files as a pointer to itself. Failures are logged as errors.
template <class T>
T* LookupTyped(AppEngine::IAppModelConnect& model, const Core::CCharString& id, const char* typeId,
               Core::IMessageLog* log)
{
    Runtime::IDynamicObject* object = model.GetObject(id.GetString());
    // A missing object and an object without the wanted interface give different log messages, but
    // both end in null. The log itself may be null, in which case the failure is silent.
    if (!object)
    {
        if (log)
        {
            const std::string text =
                std::string(id.GetString()) + ": Unknown identifier (object does not exist).";
            log->Log(Core::IMessageLog::kError, text.c_str(), 0);
        }
        return nullptr;
    }
    // The cast checks nothing, so T has to be exactly the type filed under `typeId`. Lookup keeps
    // the two together by taking the id from T itself.
    auto* result = reinterpret_cast<T*>(object->GetInterface(typeId));
    if (!result && log)
    {
        const std::string text =
            std::string(id.GetString()) + ": Unknown object identifier (wrong object type).";
        log->Log(Core::IMessageLog::kError, text.c_str(), 0);
    }
    return result;
}

template <class T>
T* Lookup(AppEngine::IAppModelConnect& model, const Core::CCharString& id, Core::IMessageLog* log)
{
    return LookupTyped<T>(model, id, Runtime::TTypeTexts<T>::Id, log);
}

// Optional objects are only looked up when the skin names them.
template <class T>
T* LookupNamed(AppEngine::IAppModelConnect& model, const Core::CCharString& id, Core::IMessageLog* log)
{
    return id.GetLength() > 0 ? Lookup<T>(model, id, log) : nullptr;
}

template <class T>
void LookupList(AppEngine::IAppModelConnect& model, const Core::Array<Core::CCharString>& ids,
                Core::Array<T*>& objects, Core::IMessageLog* log)
{
    // Each id keeps its position: if the second of three ids is unknown, the result is pointer,
    // null, pointer. Users of the list must therefore expect null entries.
    objects.SetCount(ids.GetCount());
    for (int i = 0; i < ids.GetCount(); ++i)
        objects[i] = Lookup<T>(model, ids[i], log);
}

int ParsePluginIndex(const Core::CCharString& propertyId)
{
    // Works on a copy because ReplaceAll edits in place. "dsp.input_property3" leaves "3" and
    // gives 3; an id whose remainder is not a decimal number gives -1.
    Core::CCharString rest(propertyId);
    rest.ReplaceAll(kPluginPropertyPrefix, "");
    int index = -1;
    return rest.ToInt(index, 10) ? index : -1;
}

void Listen(Core::IValueChangedEventProvider* object, Core::ICommand& command, bool subscribe)
{
    // Lets callers pass optional or unresolved objects without a test of their own.
    if (!object)
        return;
    if (subscribe)
        object->GetValueChangedEvent()->AddListener(command);
    else
        object->GetValueChangedEvent()->RemoveListener(&command);
}

} // namespace

// Only stores its arguments; no skin object is looked up before Connect.
CLoadAudioPluginAction::CLoadAudioPluginAction(const Attributes& attributes, Core::ICapture& skinCapture,
                                               Core::ICommand& modelChanged,
                                               AppEngine::ISkinModel* globalModel)
    : m_attributes(attributes), m_skinCapture(skinCapture), m_modelChanged(modelChanged),
      m_globalModel(globalModel)
{
}

CLoadAudioPluginAction::~CLoadAudioPluginAction()
{
    // Cleared before anything else, so that whoever shares the token can already see that this
    // object is going away.
    m_aliveToken->store(false);
    // The owner disconnected already; this only guards the hosted side, which
    // may fire from other threads, without touching the skin's objects.
    if (IsPluginLoaded())
        SubscribeGestures(false);
}

bool CLoadAudioPluginAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Makes a repeated Connect start clean: old listeners are removed while the old pointers are
    // still known. The invoker is set next because Subscribe already runs the first reactions.
    Disconnect();
    m_invoker = model.GetThreadInvoker();
    m_mapping.SetInvoker(m_invoker.load());
    Resolve(model);
    Subscribe(true);
    // Only these three decide the answer; other failed lookups are logged but tolerated. A false
    // answer does not undo the subscriptions just made, which last until Disconnect.
    return m_pluginProperty && m_sampleRate && m_alive;
}

void CLoadAudioPluginAction::Resolve(AppEngine::IAppModelConnect& model)
{
    // Expects Disconnect to have run: m_path is assigned only when the skin names it, so an old
    // pointer would otherwise survive. Lookup logs an error for an absent object, while
    // LookupNamed stays quiet when the id is empty.
    Core::IMessageLog* log = GetMessageLog();
    const Attributes& a = m_attributes;
    m_pluginProperty = Lookup<DataModel::ICaptureCustomProperty>(model, a.pluginPropertyId, log);
    m_mapping.SetPluginIndex(ParsePluginIndex(a.pluginPropertyId));
    m_sampleRate = Lookup<DataModel::IConstCaptureParam>(model, a.sampleRateParamId, log);
    m_maxBlockSize = Lookup<DataModel::IConstCaptureParam>(model, a.maxBlockSizeParamId, log);
    m_connectedInputs = Lookup<DataModel::IConstCaptureParam>(model, "dsp.connected_inputs_count", log);
    m_connectedOutputs = Lookup<DataModel::IConstCaptureParam>(model, "dsp.connected_outputs_count", log);
    m_inputBuses = Lookup<DataModel::IConstCaptureParam>(model, "dsp.input_busses_count", log);
    m_outputBuses = Lookup<DataModel::IConstCaptureParam>(model, "dsp.output_busses_count", log);
    m_alive = Lookup<DataModel::IConstCaptureParam>(model, "alive", log);
    m_hostWidget = LookupTyped<GUI::IWidget>(model, "morvoUI.widget", kHostWidgetTypeId, log);
    m_name = LookupNamed<DataModel::ICaptureString>(model, a.nameStringId, log);
    m_customName = LookupNamed<DataModel::ICaptureString>(model, a.customNameStringId, log);
    m_error = LookupNamed<DataModel::ICaptureParam>(model, a.errorParamId, log);
    m_loaded = LookupNamed<DataModel::ICaptureParam>(model, a.loadedParamId, log);
    m_bypass = LookupNamed<DataModel::ICaptureParam>(model, a.bypassParamId, log);
    m_showEditor = LookupNamed<DataModel::ICaptureParam>(model, a.showEditorParamId, log);
    m_editorX = LookupNamed<DataModel::ICaptureParam>(model, a.editorHPositionParamId, log);
    m_editorY = LookupNamed<DataModel::ICaptureParam>(model, a.editorVPositionParamId, log);
    m_trackUndoParam = LookupNamed<DataModel::ICaptureParam>(model, a.trackUndoParamId, log);
    // Written by the loading commands, kept through its read side.
    if (a.pathStringId.GetLength() > 0)
        m_path = Lookup<DataModel::ICaptureString>(model, a.pathStringId, log);
    m_mappingProperty = LookupNamed<DataModel::ICaptureCustomProperty>(model, a.paramMappingPropertyId, log);
    m_routingProperty = LookupNamed<DataModel::ICaptureCustomProperty>(model, a.midiRoutingPropertyId, log);
    m_message = LookupNamed<DataModel::ICaptureString>(model, a.messageStringId, log);
    // These arrays belong to m_mapping, so Disconnect empties them through ForgetControls instead
    // of here.
    LookupList(model, a.mappingParamIds, m_mapping.GetControls(), log);
    LookupList(model, a.mappingNameStringIds, m_mapping.GetNames(), log);
    LookupList(model, a.mappingEnabledParamIds, m_mapping.GetEnabled(), log);
}

void CLoadAudioPluginAction::Subscribe(bool subscribe)
{
    // The first reactions run right after their subscription.
    Listen(m_pluginProperty, m_onPluginChanged, subscribe);
    // When unsubscribing, no reaction runs; the same calls then only take the listeners off.
    if (subscribe && m_pluginProperty)
        OnPluginPropertyChanged();
    Listen(m_mappingProperty, m_onMappingChanged, subscribe);
    if (subscribe && m_mappingProperty)
        ApplyParamsMapping();
    Listen(m_customName, m_onCustomNameChanged, subscribe);
    if (subscribe && m_customName)
        UpdatePluginName();
    // From here on the commands are only attached; none of their handlers is called directly at
    // subscription.
    Listen(m_alive, m_onAliveChanged, subscribe);
    Listen(m_trackUndoParam, m_onTrackUndoChanged, subscribe);
    Listen(m_bypass, m_onBypassChanged, subscribe);
    Listen(m_showEditor, m_onShowEditorChanged, subscribe);
    Listen(m_editorX, m_onPositionChanged, subscribe);
    Listen(m_editorY, m_onPositionChanged, subscribe);
    // The widget reports through an event of its own, so it can't go through Listen and needs its
    // own null tests.
    if (m_hostWidget && subscribe)
        m_hostWidget->GetParentWindowChangedEvent().AddListener(m_onHostWindowChanged);
    else if (m_hostWidget)
        m_hostWidget->GetParentWindowChangedEvent().RemoveListener(&m_onHostWindowChanged);
}

void CLoadAudioPluginAction::Disconnect()
{
    // Has to come first, since it finds the listeners through the pointers cleared below.
    Subscribe(false);
    m_renameWindow.reset();
    // The editor window goes while the plug-in is still held; ReleasePlugin follows only after
    // that.
    DeleteEditorWindow();
    m_invoker = nullptr;
    ReleasePlugin();
    m_mapping.SetInvoker(nullptr);
    m_pluginProperty = nullptr;
    m_sampleRate = m_maxBlockSize = nullptr;
    m_connectedInputs = m_connectedOutputs = m_inputBuses = m_outputBuses = m_alive = nullptr;
    m_hostWidget = nullptr;
    m_name = m_customName = m_message = nullptr;
    m_error = m_loaded = m_bypass = m_showEditor = m_editorX = m_editorY = m_trackUndoParam = nullptr;
    m_path = nullptr;
    m_mappingProperty = m_routingProperty = nullptr;
    m_mapping.ForgetControls();
}

void CLoadAudioPluginAction::OnTrackUndoChanged()
{
    // Any value other than 0.0 switches undo tracking on.
    if (m_trackUndoParam)
        m_trackUndo = m_trackUndoParam->GetValue() != 0.0;
}

void CLoadAudioPluginAction::OnShowEditorChanged()
{
    // While m_followShowEditor is false, a change of the parameter neither shows nor hides the
    // editor.
    if (m_followShowEditor && m_showEditor)
        ShowEditor(m_showEditor->GetValue() != 0.0, false);
}

} // namespace Morvo::Audio::PluginHost
