#pragma once

#include "core/containers/Array.h"
#include "core/containers/C2DGeometry.h"
#include "core/containers/RefCountItem.h"
#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"
#include "core/threads/CCriticalSection.h"
#include "elements/actions/CBaseCustomAction.h"
#include "plugin/object/CustomValueInterfaces.h"
#include "pluginhost/common/CParamsMapping.h"
#include "pluginhost/common/IParamsMapper.h"
#include "ws/types.h"

#include <atomic>
#include <memory>

namespace Morvo::GUI
{
class IWidget;
}

namespace Morvo::AppEngine
{
class ISkinModel;
}

namespace Morvo::System
{
class IThreadInvoker;
}

namespace Morvo::Audio::Plugin
{
class IAudioPlugin;
class IPluginEditor;
} // namespace Morvo::Audio::Plugin

namespace Morvo::DataModel::GUIWidgets
{
class CGUISysStringFineEditDialog;
}

namespace Morvo::GUI
{
class IMenu;
}

namespace Morvo::Audio::PluginHost
{

class CGenericPluginEditor;
class CMIDIRoutingTable;
class CParamsMappingTable;
class CPluginEditorWindow;
class IAudioPluginPropertyValue;

// The skin action "load_plugin_action": hosts one plug-in slot, the value
// of a custom property of the skin, and keeps the skin's name, flags,
// bypass, parameter mapping and learn mode in step with whatever plug-in
// that value holds. Gestures on the hosted plug-in's parameters are relayed
// to the editor as changes of the host plug-in (the model-changed command),
// and a finished gesture becomes one undo snapshot inside the skin's
// capture.
//
// Runs on the model thread (the thread of the connection's invoker);
// hosted parameters may fire on any thread. The owner disconnects the
// action before it deletes it.
class CLoadAudioPluginAction : public AppEngine::CBaseCustomAction, private IParamsMapper
{
public:
    // The attributes of the ACTION element; lists split at ';'.
    struct Attributes
    {
        Core::CCharString pluginPropertyId;
        Core::CCharString sampleRateParamId;
        Core::CCharString maxBlockSizeParamId;
        Core::CCharString nameStringId;
        Core::CCharString customNameStringId;
        Core::CCharString errorParamId;
        Core::CCharString bypassParamId;
        Core::CCharString loadedParamId;
        Core::CCharString showEditorParamId;
        Core::CCharString editorHPositionParamId;
        Core::CCharString editorVPositionParamId;
        Core::CCharString trackUndoParamId;
        Core::CCharString pathStringId;
        Core::CCharString messageStringId;
        Core::CCharString paramMappingPropertyId;
        Core::CCharString midiRoutingPropertyId;
        Core::Array<Core::CCharString> mappingParamIds;
        Core::Array<Core::CCharString> mappingNameStringIds;
        Core::Array<Core::CCharString> mappingEnabledParamIds;
        Core::CCharString genericEditorSkinPath;
        Core::CCharString displayPrefix;
        Core::Array<Core::CCharString> midiInputPorts;
        Core::Array<Core::CCharString> midiOutputPorts;
    };

    // The collaborators are borrowed; `globalModel` may be null.
    CLoadAudioPluginAction(const Attributes& attributes, Core::ICapture& skinCapture,
                           Core::ICommand& modelChanged, AppEngine::ISkinModel* globalModel);
    CLoadAudioPluginAction(const CLoadAudioPluginAction&) = delete;
    CLoadAudioPluginAction& operator=(const CLoadAudioPluginAction&) = delete;
    ~CLoadAudioPluginAction() override;

    // True with the plug-in property, the sample rate and "alive".
    bool Connect(AppEngine::IAppModelConnect& model) override;
    // Keeps the attributes, so that the action can connect again.
    void Disconnect() override;
    // Pops the action's menu up at the mouse, owned by the skin's widget.
    void Execute() override;

    const Attributes& GetAttributes() const { return m_attributes; }
    // From the text after "dsp.input_property"; -1 when it holds no number.
    int GetPluginIndex() const { return m_mapping.GetPluginIndex(); }

    void OnPluginPropertyChanged();
    void ReleasePlugin();
    void UpdatePluginName();
    bool IsPluginLoaded() const;
    // The property's value as a hosted plug-in; null when unbound or of
    // another kind.
    IAudioPluginPropertyValue* GetPluginPropertyValue() const;
    // The audio set-up for a plug-in (re)loaded into the slot.
    Plugin::AudioInitSettings GetProcessSettings() const;

    // Maps (or, when mapped, unmaps; -1: unmaps all) a hosted parameter in
    // one gesture on the mapping property; false without a free control.
    bool MapParameter(int param) override;
    void ApplyParamsMapping();
    void ClearMappedParameters();
    void StartLearning();
    void StopLearning();
    void ToggleLearnMode();
    bool IsLearnModeOn() const { return m_learnMode; }
    // The preferences handed to the plug-in values the action sets up.
    AppEngine::ISkinModel* GetGlobalModel() const { return m_globalModel; }
    bool IsTrackingUndo() const { return m_trackUndo; }

    // A MIDI input item's target: port -1 is every port, channel 0 every
    // channel.
    struct MIDIInSpec
    {
        int port = -1;
        int channel = 0;
    };
    // The menu's commands; each checks what it needs and otherwise does
    // nothing.
    void ToggleEditor();
    void CenterEditor();
    void ToggleBypass();
    void RemovePlugin();
    void RenamePlugin();
    void ToggleTrackUndo();
    void EditAudioIO();
    void ConnectMIDIInput(MIDIInSpec input);
    void DisconnectMIDIInput(MIDIInSpec input);
    void ConnectMIDIOutput(int port);
    void DisconnectMIDIOutput(int port);
    void AssignParam(int param);
    void MapAllParams();
    void CopyPlugin();
    void CutPlugin();
    // False when the clipboard holds no usable plug-in.
    bool PastePlugin();
    void PastePluginWithMap();
    // Where the menu last opened, on the screen.
    const Core::C2DPoint& GetMenuPosition() const { return m_menuPosition; }

    // The hosted plug-in's editor in a window of its own, created on first
    // need and kept until the plug-in goes.
    // Opens it (show) or destroys its native window; with
    // `updateParameter` the show-editor parameter follows in a gesture.
    void ShowEditor(bool show, bool updateParameter);
    bool IsEditorShown() const;
    // Owned by the host widget's top-level window; false without it.
    bool OpenEditor();
    // False unless a plug-in is loaded and its editor opened.
    bool OpenEditor(ws::WindowId parent);
    // Where the position parameters say, at least half on the screen.
    void PlaceEditorWindow();
    // The plug-in's own editor, else the generic editor over its parameters
    // (owned by the action until the plug-in goes), else null.
    Plugin::IPluginEditor* CreateEditor(Plugin::IAudioPlugin& plugin);
    // Null until the editor was first opened.
    CPluginEditorWindow* GetEditorWindow() const { return m_editorWindow.get(); }

    // Put a module file into the slot; the dialogs are modal.
    void LoadVSTPlugin();
    void LoadVST3Plugin();
    // Point a plug-in that did not load at another file of it.
    void RelocateVSTPlugin();
    void RelocateVST3Plugin();

private:
    class CModelThreadStep;

    Core::ILock& GetMappingLock() override { return m_learnLock; }

    // The editor window's side (positions, closing, the host's window).
    void OnEditorMoved();
    void OnEditorClosedByUser();
    void OnHostWindowChanged();
    // Unhooks, destroys and deletes the editor window.
    void DeleteEditorWindow();
    // The plug-in goes: a replacement keeps the window, else it goes too.
    void LetEditorGo(bool replaced);
    // A plug-in came: its editor opens when it should show, else the
    // window's native window goes.
    void FollowEditor(bool show);
    void LoadModule(int kind);
    void RelocateModule(int kind);
    void SetPluginValueInGesture(const DataModel::Objects::IDynamicPropertyValue& value);

    // "Paste" as a menu command, which has no result.
    void PasteFromMenu() { PastePlugin(); }
    void AddParamsMapMenu(GUI::IMenu& menu);
    void AddMIDIMenus(GUI::IMenu& menu);
    void ReportMissingPlugin();
    const CMIDIRoutingTable* GetRoutingTable() const;
    // Sets an edited copy of the routing table, in one gesture.
    void ChangeRouting(const CMIDIRoutingTable& table);
    // Fresh: the plug-in property's metadata, the preferences and the audio
    // set-up.
    void ConnectNewValue(IAudioPluginPropertyValue& value);
    DataModel::ICaptureString* GetMessageString() override { return m_message; }

    void Resolve(AppEngine::IAppModelConnect& model);
    void Subscribe(bool subscribe);
    Plugin::IAudioPlugin* GetPlugin() const;
    const CParamsMappingTable* GetMappingTable() const;
    void SubscribeGestures(bool subscribe);
    void SetParam(DataModel::ICaptureParam* param, double value);

    void OnMappingChanged() { ApplyParamsMapping(); }
    void OnCustomNameChanged() { UpdatePluginName(); }
    void OnTrackUndoChanged();
    void OnBypassChanged();
    void OnShowEditorChanged();
    void OnPositionChanged() { PlaceEditorWindow(); }
    void OnAliveChanged();
    void OnHostedGestureBegun();
    void OnHostedValueChanged();
    void OnHostedGestureEnded();
    // Runs the step on the model thread: at once there, else posted.
    void RunOnModelThread(void (CLoadAudioPluginAction::*step)());
    void RunModelChanged();
    void TakeSnapshot();

    Attributes m_attributes;

    Core::TCommand<CLoadAudioPluginAction> m_onPluginChanged{
        this, &CLoadAudioPluginAction::OnPluginPropertyChanged};
    Core::TCommand<CLoadAudioPluginAction> m_onMappingChanged{this,
                                                              &CLoadAudioPluginAction::OnMappingChanged};
    Core::TCommand<CLoadAudioPluginAction> m_onCustomNameChanged{
        this, &CLoadAudioPluginAction::OnCustomNameChanged};
    Core::TCommand<CLoadAudioPluginAction> m_onAliveChanged{this, &CLoadAudioPluginAction::OnAliveChanged};
    Core::TCommand<CLoadAudioPluginAction> m_onTrackUndoChanged{this,
                                                                &CLoadAudioPluginAction::OnTrackUndoChanged};
    Core::TCommand<CLoadAudioPluginAction> m_onBypassChanged{this, &CLoadAudioPluginAction::OnBypassChanged};
    Core::TCommand<CLoadAudioPluginAction> m_onShowEditorChanged{
        this, &CLoadAudioPluginAction::OnShowEditorChanged};
    Core::TCommand<CLoadAudioPluginAction> m_onPositionChanged{this,
                                                               &CLoadAudioPluginAction::OnPositionChanged};
    Core::TCommand<CLoadAudioPluginAction> m_onHostedBegin{this,
                                                           &CLoadAudioPluginAction::OnHostedGestureBegun};
    Core::TCommand<CLoadAudioPluginAction> m_onHostedValue{this,
                                                           &CLoadAudioPluginAction::OnHostedValueChanged};
    Core::TCommand<CLoadAudioPluginAction> m_onHostedEnd{this, &CLoadAudioPluginAction::OnHostedGestureEnded};

    // Read by hosted threads.
    std::atomic<System::IThreadInvoker*> m_invoker{nullptr};

    DataModel::ICaptureCustomProperty* m_pluginProperty = nullptr;
    DataModel::IConstCaptureParam* m_sampleRate = nullptr;
    DataModel::IConstCaptureParam* m_maxBlockSize = nullptr;
    DataModel::IConstCaptureParam* m_connectedInputs = nullptr;
    DataModel::IConstCaptureParam* m_connectedOutputs = nullptr;
    DataModel::IConstCaptureParam* m_inputBuses = nullptr;
    DataModel::IConstCaptureParam* m_outputBuses = nullptr;
    DataModel::IConstCaptureParam* m_alive = nullptr;
    GUI::IWidget* m_hostWidget = nullptr;
    DataModel::ICaptureString* m_name = nullptr;
    DataModel::ICaptureString* m_customName = nullptr;
    DataModel::ICaptureParam* m_error = nullptr;
    DataModel::ICaptureParam* m_loaded = nullptr;
    DataModel::ICaptureParam* m_bypass = nullptr;
    DataModel::ICaptureParam* m_showEditor = nullptr;
    DataModel::ICaptureParam* m_editorX = nullptr;
    DataModel::ICaptureParam* m_editorY = nullptr;
    DataModel::ICaptureParam* m_trackUndoParam = nullptr;
    DataModel::IConstCaptureString* m_path = nullptr;
    DataModel::ICaptureCustomProperty* m_mappingProperty = nullptr;
    DataModel::ICaptureCustomProperty* m_routingProperty = nullptr;
    DataModel::ICaptureString* m_message = nullptr;

    // The controls, the links and the learners; the plug-in index.
    CParamsMapping m_mapping;
    Core::RefCountItemPtr<Plugin::IAudioPlugin*> m_plugin;

    Core::ICapture& m_skinCapture;
    Core::ICommand& m_modelChanged;
    AppEngine::ISkinModel* m_globalModel;

    // Guarded by m_lock, which hosted threads take while they notify.
    int m_gestures = 0;
    bool m_changed = false;
    std::atomic<bool> m_trackUndo{true};
    System::CCriticalSection m_lock;
    // Held by a learn step, which may detach hosted listeners: a hosted
    // thread notifying under its parameter's lock and waiting for m_lock
    // would deadlock against it if both were one lock.
    System::CCriticalSection m_learnLock;
    bool m_followShowEditor = true;
    bool m_learnMode = false;
    Core::C2DPoint m_menuPosition;
    // Shared only so that it may stay incomplete here.
    std::shared_ptr<DataModel::GUIWidgets::CGUISysStringFineEditDialog> m_renameWindow;
    // The hosted editor's window and, for a plug-in without an editor of
    // its own, the generic one. Shared only so that they may stay
    // incomplete here.
    // The window goes first: it closes the editor it shows.
    std::shared_ptr<CGenericPluginEditor> m_genericEditor;
    std::shared_ptr<CPluginEditorWindow> m_editorWindow;
    Core::TCommand<CLoadAudioPluginAction> m_onEditorClosed{this,
                                                            &CLoadAudioPluginAction::OnEditorClosedByUser};
    Core::TCommand<CLoadAudioPluginAction> m_onEditorMoved{this, &CLoadAudioPluginAction::OnEditorMoved};
    Core::TCommand<CLoadAudioPluginAction> m_onHostWindowChanged{
        this, &CLoadAudioPluginAction::OnHostWindowChanged};
    // Cleared at tear-down: steps still queued for the model thread then do
    // nothing.
    std::shared_ptr<std::atomic<bool>> m_aliveToken = std::make_shared<std::atomic<bool>>(true);
};

} // namespace Morvo::Audio::PluginHost
