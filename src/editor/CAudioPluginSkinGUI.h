#pragma once

#include "editor/CSkinPluginLinks.h"
#include "editor/EditorRecords.h"
#include "editor/ICustomPluginGUI.h"

#include "core/containers/CNamedAttributes.h"
#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/events/TIValue.h"
#include "core/serialization/CMemDataObject.h"
#include "core/strings/CCharString.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CTimerCommandAdapter.h"
#include "datamodel/binding/TActionWrapper.h"
#include "datamodel/binding/TConstAsyncActionWrapper.h"
#include "elements/CGUISkinWidget.h"
#include "gui/windows/CFrameWindow.h"
#include "plugin/object/CGUIConnections.h"
#include "plugin/object/IPluginGUI.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Morvo::Serialization
{
class IHistoryManager;
}

namespace Morvo::Core
{
class ICapture;
}

namespace Morvo::System
{
class IProcessSpawner;
}

namespace Morvo::AppEngine
{
class ISkinModelExposure;
}

namespace Morvo::GUI
{
class IMenu;
}

namespace Morvo::DataModel::Objects
{
class IConstParamInfo;
}

namespace Morvo::Audio::Plugin
{

class CConstMIDICCMessageTimerProxy;
class CGUIControlSetupDialog;
class CMIDILearner;
class IConstMIDICCMessage;
class IMIDICCSetting;
class IPreset;

// The plug-in's skin-based editor. It owns a skin widget inside an
// isolation widget, the plain child window it hands the host, and sees the
// plug-in through a copy of its connections block.
//
// The IPluginGUI, state and undo operations may be called on any thread and
// are serialised by the GUI lock; whatever touches the skin from another
// thread is posted to the GUI thread's invoker. That invoker outlives the
// editor: every posted command holds the editor's alive token, which
// tear-down clears first, so queued work then runs nothing.
class CAudioPluginSkinGUI : public virtual ICustomPluginGUI, public virtual IPluginGUI
{
public:
    // A state read off the GUI thread, applied there later: whether the
    // skin must be reloaded first, and a private copy of the skin's state.
    class CTempState
    {
    public:
        bool reloadSkin = false;
        bool incremental = false;
        Serialization::CMemDataObject skin;
    };

    // The context menu of one parameter control: MIDI learn and unlearn,
    // the automation flag, the control's setup window and the settings of
    // all controls. It keeps the learner and the setup window between runs.
    // Everything it borrows must outlive it. GUI thread only.
    class CMIDIAutomSetupCommand : public virtual Core::ICommand
    {
    public:
        CMIDIAutomSetupCommand(GUI::IObject* owner, IMIDICCSetting* setting,
                               const IConstMIDICCMessage* lastMessage,
                               const DataModel::Objects::IConstParamInfo* description,
                               Core::ICapture* capture, Core::ICommand* changeListener,
                               Core::TIValue<bool>* defaultsFlag, Core::ICommand* allControlsCommand,
                               bool automationAvailable);
        CMIDIAutomSetupCommand(const CMIDIAutomSetupCommand&) = delete;
        CMIDIAutomSetupCommand& operator=(const CMIDIAutomSetupCommand&) = delete;
        ~CMIDIAutomSetupCommand() override;

        // Shows the menu at the mouse and carries out the choice, all in
        // one gesture on the control's parameter.
        void Execute() override;
        // An edit began in the setup window: the settings are no longer the
        // defaults.
        void OnEditBegan();

        CMIDILearner* GetLearner() const { return m_learner.get(); }
        CGUIControlSetupDialog* GetSetupWindow() const { return m_setupWindow.get(); }

    private:
        void ClearDefaultsFlag();
        void OpenSetupWindow(const Core::C2DPoint& at);

        GUI::IObject* m_owner;
        IMIDICCSetting* m_setting;
        const IConstMIDICCMessage* m_lastMessage;
        const DataModel::Objects::IConstParamInfo* m_description;
        Core::ICapture* m_capture;
        Core::TIValue<bool>* m_defaultsFlag;
        bool m_automationAvailable;
        std::unique_ptr<CMIDILearner> m_learner;
        std::unique_ptr<CGUIControlSetupDialog> m_setupWindow;
        Core::ICommand* m_changeListener;
        Core::ICommand* m_allControlsCommand;
        Core::TCommand<CMIDIAutomSetupCommand> m_editBeganCommand;
    };

    CAudioPluginSkinGUI();
    CAudioPluginSkinGUI(const CAudioPluginSkinGUI&) = delete;
    CAudioPluginSkinGUI& operator=(const CAudioPluginSkinGUI&) = delete;
    ~CAudioPluginSkinGUI() override;

    // IPluginGUI
    void SetPlugin(IPluginGUIConnections* connections) override;
    bool Open(NativeWindow parent) override;
    void Close() override;
    void Show(bool visible) override;
    void SetPosition(const Core::C2DRectangle& bounds) override;
    void Redraw() override;
    Core::C2DSize GetSize() const override;
    const char* GetText() const override { return ""; }
    NativeWindow GetWindowHandle() const override;
    Core::IEventProvider* GetSizeChangedEvent() override { return &m_sizeChanged; }
    Core::IEventProvider* GetStateChangedEvent() override { return &m_stateChanged; }
    double GetOpacity() const override;
    Core::IEventProvider* GetSkinEvent() override { return &m_skinWidget.GetModelChangedEvent(); }
    void DisableSkin() override;
    void EnableSkin() override;
    void BeginStateLoad() override { DisableSkin(); }
    void EndStateLoad() override { EnableSkin(); }

    // ICustomPluginGUI
    bool RegisterActionFactory(const char* type, AppEngine::ICustomActionFactory* factory,
                               bool owned) override;
    bool RegisterWidgetFactory(const char* element, const AppEngine::ICustomWidgetFactory* factory,
                               bool owned) override;
    bool SetSkinDefine(const char* name, const char* value) override;

    // The editor's state: "version", "useDefault", "skinFile" (only for a
    // preset's own skin), "changedSincePresetLoaded" and the skin's "skin".
    // Reading always succeeds; absent or mistyped items keep their values.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    void SetForceUpdate(bool force) { m_forceUpdate = force; }
    bool IsForceUpdate() const { return m_forceUpdate; }
    // Fires the changed flag event only on a change.
    void SetChangedSincePresetLoaded(bool changed);
    bool IsChangedSincePresetLoaded() const { return m_changedSincePresetLoaded; }
    Core::IEventProvider* GetChangedFlagEvent() { return &m_changedFlagEvent; }
    // Queues an undo snapshot on the GUI thread.
    void RequestUndoSnapshot();
    // The skin the choice designates; when it fails, the user's choice of
    // another, then the global skin (for a preset's own), then the factory
    // default, each announced in a message box. A global skin that failed
    // is replaced in the global settings by what loaded. False only when
    // the factory default failed too.
    bool LoadSkin();
    // Destroys the skin, then loads the file at the skin file path (which
    // must exist) with the PLUGIN_* and the editor's defines: pre-parse,
    // the editor's objects and the plug-in model, the main pass. False
    // leaves no skin.
    bool LoadSkinFile();
    // Asks for a skin file until one loads (true) or the user cancels.
    bool ChooseSkinFile();
    // The current preset's own skin, without loading it (before the editor
    // opens): marks the preset changed when the path is new.
    void SetPresetSkinFile(const char* path);
    // The preset's own skin, loaded with the fallbacks; nothing else.
    bool SetPresetSkinAndLoad(const char* path);
    // The skin commands: choose a file for the preset, go back to the
    // global skin, make the current skin the global one.
    void ChooseSkinForPreset();
    void UseGlobalSkin();
    void SaveAsGlobalSkin();
    // The global settings' skin files; without global settings the getters
    // leave `path` alone and the setter does nothing. Setting saves.
    void GetGlobalSkinFile(Core::CCharString& path) const;
    void SetGlobalSkinFile(const char* path);
    void GetFactoryDefaultSkinFile(Core::CCharString& path) const;

    const char* GetSkinFilePath() const { return m_skinFilePath.GetString(); }
    void SetSkinFilePath(const char* path) { m_skinFilePath = path ? path : ""; }
    bool IsUsingDefaultSkin() const { return m_useDefaultSkin; }
    const char* GetCurrentPresetName() const { return m_currentPresetName.GetString(); }
    const char* GetSaveablePresetPath() const { return m_saveablePresetPath.GetString(); }
    Core::IEventProvider* GetPresetNameChangedEvent() { return &m_presetNameChanged; }
    const char* GetDataFolderPath() const { return m_dataFolderPath.GetString(); }

    AppEngine::CGUISkinWidget& GetSkinWidget() { return m_skinWidget; }
    GUI::CIsolationWidget& GetIsolationWidget() { return m_isolation; }
    const CGUIConnections& GetConnections() const { return m_connections; }
    // Null when none exists (no history manager, or detached).
    DataModel::IConstAction* GetUndoAction() const { return m_undoAction.get(); }
    DataModel::IConstAction* GetRedoAction() const { return m_redoAction.get(); }
    // The action labelled `label`, or null.
    DataModel::IConstAction* FindAction(const char* label);
    // Kept until the skin goes (next load, Close, detach).
    void AdoptSkinObject(std::shared_ptr<void> object);

    // The settings dialog in current-preset mode, on `page` (1 the input
    // page, 2 the output page, -1 the tab of the last run), and in global
    // mode; each writes back only after "Ok". Nothing without a MIDI
    // controller, or without global settings.
    void OpenPresetSettings(int page);
    void OpenGlobalSettings();

    // Menu items that carry a value.
    void SelectPreset(IPreset* preset);
    void LoadPresetSkin(const char* path);
    void SetProgramChangeChannel(int channel);
    void ApplyTempState(CTempState* state);

    // Publishes the editor's actions and objects, the plug-in model and the
    // plug-in's own models into the skin being loaded, each only when the
    // pre-parse pass found its id referenced. Between the two passes.
    void PublishEditorObjects(AppEngine::ISkinModelExposure* exposure);

    // The factory tree, the user tree, the program-change channel and the
    // preset commands; nothing without a presets manager.
    void FillPresetsMenu(GUI::IMenu& menu);
    // Asked each time the "Paste" action's enabled state is read.
    bool CanPastePreset() const;
    // Writes every factory preset into "Factory" of the user presets
    // folder, one preset per turn of the GUI thread.
    void ExportFactoryPresets();
    int GetFactoryExportCounter() const { return m_factoryExportCounter; }

    // The skins of a folder (and, with `recurse`, of its sub-folders) into
    // `target`; the number found.
    static int ScanSkinsFolder(const char* folderPath, CSkinFolder& target, bool recurse);
    // One item per skin, one submenu per folder; the number of skins added.
    int AddSkinItems(GUI::IMenu& menu, const Containers::IFolder<SkinFile>& folder);
    // Each leaves `path` alone without data paths.
    void GetManualFilePath(Core::CCharString& path) const;
    void GetLegalFolderPath(Core::CCharString& path) const;
    // What the web, manual and legal commands start the opener through;
    // null (the default) is the system's.
    void SetProcessSpawner(System::IProcessSpawner* spawner) { m_spawner = spawner; }

protected:
    virtual void ShowAbout();
    virtual void OpenSkinsPage();
    virtual void OpenWebsitePage();
    virtual void OpenManualFile();
    virtual void OpenMainMenu();
    virtual void PopupPresetsMenu();
    virtual void OpenLegalInformation();
    virtual void WriteState(Serialization::IWriteDataStream& stream) const;
    virtual void ReadStateNow(const Serialization::IReadDataStream& stream);
    virtual void DisableSkinNow();
    virtual void EnableSkinNow();

    // Reads the skin choice and the changed flag; true when the skin shown
    // must be reloaded.
    bool ReadSkinSettings(const Serialization::IReadDataStream& stream);
    // The skin file path as the state stores it ("%FACTORY_SKINS_PATH%/",
    // "%USER_SKINS_PATH%/", '/' separators) and back.
    Core::CCharString MakePortableSkinPath(const char* path) const;
    Core::CCharString ExpandPortableSkinPath(const char* stored) const;

private:
    using CAsyncAction = DataModel::Objects::TConstAsyncActionWrapper<CAudioPluginSkinGUI>;
    using CAction = DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI>;
    using CHistoryAction = DataModel::Objects::TConstAsyncActionWrapper<Serialization::IHistoryManager>;
    using Command = Core::TCommand<CAudioPluginSkinGUI>;

    void Detach();
    void Attach(IPluginGUIConnections* connections);
    void DestroyWindows();
    void ReleaseSkinObjects() { m_skinObjects.clear(); }
    void Post(Core::ICommand* command);
    bool IsSkinOpen() const { return m_skinWidget.IsCreated(); }
    void UpdateSaveEnabled();

    void RunModelListeners() { m_links.RunListeners(); }
    void OnSkinResized();
    void ApplySize();
    void OnSkinRelay();
    void OnSkinUserChange() { SetChangedSincePresetLoaded(true); }
    // A message box of the skin choice, owned by the host's window.
    void ShowSkinMessage(const char* text, const char* caption, bool error);
    // A skin choice of the user: the preset changed, one undo step.
    void MarkPresetSkinChanged();
    void Wake() {}
    void OnPresetChanged();
    void SaveUndoSnapshot();

    // The actions' work; the menus, preset and web commands come with their
    // own code.
    void LoadPresetFile();
    void SelectNextPreset();
    void SelectPreviousPreset();
    void SavePreset();
    void SavePresetAs();
    void CopyPreset();
    void PastePreset();
    void SaveAsUserDefault();
    void ClearUserDefault();
    void ResetPresetMIDISettings();
    // Post the current preset's settings at the input or the output page.
    void OpenInputSettingsPage();
    void OpenOutputSettingsPage();
    void OpenInputSettingsPageNow() { OpenPresetSettings(1); }
    void OpenOutputSettingsPageNow() { OpenPresetSettings(2); }
    void UseGlobalMIDIInput();
    void UseGlobalMIDIOutput();

    // The presets menu's numbering: each returns the number of presets it
    // added.
    int AddFolderSubmenu(GUI::IMenu& menu, const Containers::IFolder<int>& folder,
                         Containers::IVector<IPreset>& presets, int bank, int program);
    int FillFolder(GUI::IMenu& menu, const Containers::IFolder<int>& folder,
                   Containers::IVector<IPreset>& presets, int bank, int program, bool newBankPerFolder);
    void ExportFactoryPresetStep();
    // Saves the state with the changed flag clear (it is part of the
    // state); null saves the user default. The flag stays clear only when
    // the save succeeded.
    bool SavePresetState(const char* path);
    void AddControlSetupActions(AppEngine::ISkinModelExposure* exposure, bool outputs,
                                std::vector<std::pair<std::string, DataModel::IConstAction*>>& actions);
    void OpenWithShell(const char* target);

    // First, so that every member handing out posted work can take it.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);

    Command m_modelChanged{this, &CAudioPluginSkinGUI::RunModelListeners};
    bool m_useDefaultSkin = true;
    Core::CCharString m_skinFilePath;
    Core::CCharString m_dataFolderPath;
    Command m_skinResized{this, &CAudioPluginSkinGUI::OnSkinResized};
    Command m_applySize{this, &CAudioPluginSkinGUI::ApplySize};
    Core::CEventProvider m_sizeChanged;
    Core::CEventProvider m_stateChanged;
    Command m_skinRelay{this, &CAudioPluginSkinGUI::OnSkinRelay};
    Command m_skinUserChange{this, &CAudioPluginSkinGUI::OnSkinUserChange};
    Command m_wake{this, &CAudioPluginSkinGUI::Wake};
    bool m_resizePending = false;
    AppEngine::CGUISkinWidget m_skinWidget;
    CSkinPluginLinks m_links{m_skinWidget, m_alive};
    GUI::CIsolationWidget m_isolation;
    CGUIConnections m_connections;

    CAsyncAction m_mainMenuAction;
    CAsyncAction m_presetsMenuAction;
    CAsyncAction m_loadPresetAction;
    CAsyncAction m_nextPresetAction;
    CAsyncAction m_previousPresetAction;
    CAsyncAction m_aboutAction;
    CAction m_saveAction;
    CAction m_saveAsAction;
    CAction m_copyAction;
    CAction m_pasteAction;
    CAction m_saveUserDefaultAction;
    CAction m_clearUserDefaultAction;
    CAction m_resetMIDIAction;
    CAction m_manualAction;
    CAction m_websiteAction;
    CAction m_legalAction;

    Command m_inputSettingsPage{this, &CAudioPluginSkinGUI::OpenInputSettingsPage};
    Command m_outputSettingsPage{this, &CAudioPluginSkinGUI::OpenOutputSettingsPage};
    Command m_useGlobalMIDIInput{this, &CAudioPluginSkinGUI::UseGlobalMIDIInput};
    Command m_useGlobalMIDIOutput{this, &CAudioPluginSkinGUI::UseGlobalMIDIOutput};
    std::unique_ptr<CHistoryAction> m_undoAction;
    std::unique_ptr<CHistoryAction> m_redoAction;
    mutable System::CCriticalSection m_guiLock;
    Serialization::CMemDataObject m_presetSettingsCopy;
    Serialization::CMemDataObject m_globalSettingsCopy;
    std::vector<std::shared_ptr<void>> m_skinObjects;
    std::unique_ptr<CConstMIDICCMessageTimerProxy> m_lastMessage;
    System::CTimerCommandAdapter m_presetChangedAdapter;
    Core::CEventProvider m_presetNameChanged;
    Core::CCharString m_currentPresetName;
    Core::CCharString m_saveablePresetPath;
    bool m_changedSincePresetLoaded = false;
    Core::CEventProvider m_changedFlagEvent;
    int m_factoryExportCounter = 0;
    Containers::CNamedAttributes m_skinDefines;
    bool m_forceUpdate = false;
    System::IProcessSpawner* m_spawner = nullptr;
};

} // namespace Morvo::Audio::Plugin
