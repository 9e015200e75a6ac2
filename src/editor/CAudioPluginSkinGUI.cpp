/*
 * Runs a plug-in's skin editor: it connects to the plug-in, creates and destroys the windows for
 * the host, and keeps the Save action and preset name in step with the current preset. SetPlugin
 * undoes the old connection before copying in the new one; Open then creates the outer window and
 * loads the skin, or moves windows that already exist. Skin events come back through listeners
 * that set the changed flag, queue a resize or notify the host. Calls from other threads take the
 * GUI lock and post their skin work under the alive token.
 */
#include "editor/CAudioPluginSkinGUI.h"

#include "editor/CGuardedCommand.h"
#include "editor/LoadPluginActionFactory.h"

#include "core/containers/IConstValueIterator.h"
#include "core/serialization/IHistoryManager.h"
#include "core/system/AppFolders.h"
#include "core/system/CFilePath.h"
#include "core/threads/CAutoLock.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "plugin/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/midi/IMIDIController.h"
#include "plugin/object/IAudioPluginModel.h"
#include "plugin/presets/IPreset.h"
#include "plugin/presets/IPresetsManager.h"
#include "plugin/settings/IAudioPluginDataPath.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"
#include "skin/model/ISkinModel.h"
#include "skin/reader/CSkinModelFactory.h"

#include <cstring>
#include <memory>

namespace Morvo::Audio::Plugin
{

namespace
{

// Attach registers the factory under this key and Detach unregisters it by the same one, so both
// must use the constant.
constexpr const char* kLoadPluginActionType = "load_plugin_action";
constexpr int kPeriodicCommandMs = 100;
constexpr int kOutputsCommandMs = 10;

// A new[] text handed out by the plug-in, freed on every path.
using CNewText = std::unique_ptr<char[]>;

} // namespace

// The initialisers already use the alive token, the invoker and the timer provider, so m_alive and
// m_isolation must stay declared ahead of the actions and the adapter in the class.
CAudioPluginSkinGUI::CAudioPluginSkinGUI()
    : m_mainMenuAction(this, &m_isolation.GetThreadInvoker(), m_alive, nullptr,
                       &CAudioPluginSkinGUI::OpenMainMenu),
      m_presetsMenuAction(this, &m_isolation.GetThreadInvoker(), m_alive, "Presets",
                          &CAudioPluginSkinGUI::PopupPresetsMenu),
      m_loadPresetAction(this, &m_isolation.GetThreadInvoker(), m_alive, "Load...",
                         &CAudioPluginSkinGUI::LoadPresetFile),
      m_nextPresetAction(this, &m_isolation.GetThreadInvoker(), m_alive, "Next Preset",
                         &CAudioPluginSkinGUI::SelectNextPreset),
      m_previousPresetAction(this, &m_isolation.GetThreadInvoker(), m_alive, "Previous Preset",
                             &CAudioPluginSkinGUI::SelectPreviousPreset),
      m_aboutAction(this, &m_isolation.GetThreadInvoker(), m_alive, "About", &CAudioPluginSkinGUI::ShowAbout),
      m_saveAction(this, "Save", &CAudioPluginSkinGUI::SavePreset),
      m_saveAsAction(this, "Save As...", &CAudioPluginSkinGUI::SavePresetAs),
      m_copyAction(this, "Copy", &CAudioPluginSkinGUI::CopyPreset),
      m_pasteAction(this, "Paste", &CAudioPluginSkinGUI::PastePreset, &CAudioPluginSkinGUI::CanPastePreset),
      m_saveUserDefaultAction(this, "Save As User Default", &CAudioPluginSkinGUI::SaveAsUserDefault),
      m_clearUserDefaultAction(this, "Clear User Default", &CAudioPluginSkinGUI::ClearUserDefault),
      m_resetMIDIAction(this, nullptr, &CAudioPluginSkinGUI::ResetPresetMIDISettings),
      m_manualAction(this, "User Manual", &CAudioPluginSkinGUI::OpenManualFile),
      m_websiteAction(this, "Check for Updates", &CAudioPluginSkinGUI::OpenWebsitePage),
      m_legalAction(this, "Legal Information", &CAudioPluginSkinGUI::OpenLegalInformation),
      m_presetChangedAdapter(m_isolation.GetTimerProvider(),
                             new Command(this, &CAudioPluginSkinGUI::OnPresetChanged), true)
{
    char* dataFolder = nullptr;
    System::GetModuleDataFolderPath(&dataFolder);
    m_dataFolderPath.Attach(dataFolder);
    m_links.GetRelayedModelChangeEvent().AddListener(m_skinRelay);
    m_links.GetUserChangeEvent().AddListener(m_skinUserChange);
    m_skinWidget.SetRightClickAction(&m_mainMenuAction);
}

CAudioPluginSkinGUI::~CAudioPluginSkinGUI()
{
    // Queued work finds the editor gone from here on.
    m_alive->store(false);
    // The editor stops listening before anything is destroyed, so events raised while the skin
    // goes down no longer reach its handlers.
    m_links.GetRelayedModelChangeEvent().RemoveListener(&m_skinRelay);
    m_links.GetUserChangeEvent().RemoveListener(&m_skinUserChange);
    m_skinWidget.GetSizeChangedEvent()->RemoveListener(&m_skinResized);
    DestroyWindows();
    // Objects published into a skin that never got its window still listen
    // to the editor's events.
    m_skinWidget.GetSkinUI().Disconnect();
    // Runs Detach, which needs the old connections to find the timers and the preset event, and
    // then assigns null connections.
    SetPlugin(nullptr);
    ReleaseSkinObjects();
    m_skinWidget.SetRightClickAction(nullptr);
}

void CAudioPluginSkinGUI::Post(Core::ICommand* command)
{
    m_isolation.GetThreadInvoker().Post(new CGuardedCommand(m_alive, command), true);
}

// Also called when no window may exist, as from Open before a fresh start, or a second time from
// the destructor through Detach.
void CAudioPluginSkinGUI::DestroyWindows()
{
    m_isolation.Destroy();
    m_skinWidget.Destroy();
}

void CAudioPluginSkinGUI::SetPlugin(IPluginGUIConnections* connections)
{
    // Held over both halves, so another thread that takes the lock never meets an editor detached
    // from one plug-in and not yet attached to the next.
    Core::CAutoLock lock(&m_guiLock);
    Detach();
    Attach(connections);
}

// Must run while m_connections still holds the old plug-in: the preset event and both timer
// commands are looked up there, and after Assign they could no longer be removed.
void CAudioPluginSkinGUI::Detach()
{
    if (IPresetsManager* presets = m_connections.GetPresetsManager())
        if (Core::IEventProvider* event = presets->GetEventProvider())
            event->RemoveListener(&m_presetChangedAdapter);
    m_links.SetPluginModel(nullptr);
    DestroyWindows();
    m_skinWidget.GetLoader().GetElementsHandler().GetModelFactory().UnregisterCustomActionFactory(
        kLoadPluginActionType);
    // Destroyed only after the windows, because a loaded skin may refer to these actions, and
    // before Assign, because they point at the old history manager.
    m_redoAction.reset();
    m_undoAction.reset();
    ReleaseSkinObjects();
    m_lastMessage.reset();
    if (Core::ICommand* periodic = m_connections.GetPeriodicCommand())
        m_isolation.GetTimerProvider().RemoveTimer(periodic, false);
    if (Core::ICommand* outputs = m_connections.GetOutputsCommand())
        m_isolation.GetTimerProvider().RemoveTimer(outputs, false);
}

// With null connections just the assignments and the default settings lookup run; no action, timer
// or listener is set up.
void CAudioPluginSkinGUI::Attach(IPluginGUIConnections* connections)
{
    m_connections.Assign(connections);
    Serialization::IHistoryManager* history = m_connections.GetHistoryManager();
    m_links.SetHistoryManager(history);
    if (connections)
    {
        IAudioPluginModel* model = m_connections.GetPluginModel();
        m_links.SetPluginModel(model);
        if (history)
        {
            System::IThreadInvoker* invoker = &m_isolation.GetThreadInvoker();
            m_undoAction = std::make_unique<CHistoryAction>(
                history, invoker, m_alive, "Undo", &Serialization::IHistoryManager::Undo,
                &Serialization::IHistoryManager::CanUndo,
                &Serialization::IHistoryManager::GetCanUndoChangedEvent);
            m_redoAction = std::make_unique<CHistoryAction>(
                history, invoker, m_alive, "Redo", &Serialization::IHistoryManager::Redo,
                &Serialization::IHistoryManager::CanRedo,
                &Serialization::IHistoryManager::GetCanRedoChangedEvent);
        }
        if (IMIDIController* midi = m_connections.GetMIDIController())
            m_lastMessage = std::make_unique<CConstMIDICCMessageTimerProxy>(&midi->GetLastMessage(),
                                                                            &m_isolation.GetTimerProvider());
        if (IPresetsManager* presets = m_connections.GetPresetsManager())
        {
            // The event goes to the timer adapter rather than straight to OnPresetChanged; Detach
            // has to remove this same adapter.
            if (Core::IEventProvider* event = presets->GetEventProvider())
                event->AddListener(m_presetChangedAdapter);
            // No event announces the preset that is already current, so its name and path are read
            // once here.
            OnPresetChanged();
        }
        const bool canSave = m_connections.GetOptions().saveState;
        m_saveAsAction.SetEnabled(canSave);
        m_saveUserDefaultAction.SetEnabled(canSave);
        // Needed although OnPresetChanged does the same, since that call is skipped without a
        // presets manager and the saveState option may have changed.
        UpdateSaveEnabled();
        if (LoadPluginActionFactoryMaker maker = GetLoadPluginActionFactoryMaker())
        {
            // A connection without a model passes null to the maker. The maker may also return no
            // factory, and then nothing is registered.
            AppEngine::ISkinModel* globalModel = model ? model->GetGlobalModel() : nullptr;
            if (AppEngine::ICustomActionFactory* factory =
                    maker(m_skinWidget.GetSkinUI(), m_modelChanged, globalModel))
                RegisterActionFactory(kLoadPluginActionType, factory, true);
        }
        if (Core::ICommand* periodic = m_connections.GetPeriodicCommand())
            m_isolation.GetTimerProvider().AddTimer(kPeriodicCommandMs, periodic);
        if (Core::ICommand* outputs = m_connections.GetOutputsCommand())
            m_isolation.GetTimerProvider().AddTimer(kOutputsCommandMs, outputs);
    }
    if (IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings())
    {
        char* skin = nullptr;
        settings->GetSkinFile(&skin);
        // Takes the text as soon as it is returned, so it is freed when the block ends; a null
        // result keeps the earlier skin path.
        const CNewText owned(skin);
        if (skin)
            m_skinFilePath = skin;
    }
}

// Save needs both the plug-in's permission and a file it may overwrite. Save As needs only the
// permission, so Attach sets that one directly.
void CAudioPluginSkinGUI::UpdateSaveEnabled()
{
    m_saveAction.SetEnabled(m_connections.GetOptions().saveState && m_saveablePresetPath.GetLength() > 0);
}

void CAudioPluginSkinGUI::OnPresetChanged()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (!presets)
        return;
    // Emptied first, so every case that does not set it again, such as a preset without a file,
    // leaves Save disabled.
    m_saveablePresetPath = "";
    const CNewText path(presets->GetCurrentPresetFilePath());
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    // Without data paths a factory preset cannot be told from a user's, so the path stays empty
    // then too.
    if (path && path[0] && paths)
    {
        // Factory presets are never overwritten.
        System::CFilePath inside(path.get());
        // A path that can be made relative to the factory folder counts as lying inside it. With
        // the folder at /F, /F/Bass leaves the path empty, while /U/Bass becomes saveable.
        if (!inside.MakeRelative(paths->GetFactoryPresetsPath()))
            m_saveablePresetPath = path.get();
    }
    UpdateSaveEnabled();
    const CNewText name(presets->GetCurrentPresetName());
    const char* text = name ? name.get() : "";
    // A null name counts as an empty one. Listeners hear only of a different name: going from one
    // preset called Lead to another called Lead updates the path but fires nothing.
    if (!(m_currentPresetName == text))
    {
        m_currentPresetName = text;
        m_presetNameChanged.Notify();
    }
}

bool CAudioPluginSkinGUI::Open(NativeWindow parent)
{
    Core::CAutoLock lock(&m_guiLock);
    bool result = false;
    if (parent)
    {
        GUI::IWidget* parentWidget = GUI::LookupOrCreateWidget(static_cast<ws::WindowId>(parent));
        // Both windows must exist for a move. If either is missing, the branch below clears what
        // is left and builds the pair again.
        if (m_isolation.GetHandle() && m_skinWidget.GetHandle())
        {
            // Moved, not rebuilt: the skin stays loaded.
            m_isolation.SetParent(parentWidget);
            m_isolation.SetSize(m_skinWidget.GetSize());
            m_skinWidget.ReapplyOpacity();
            result = true;
        }
        else
        {
            DestroyWindows();
            m_isolation.SetPosition(Core::C2DPoint(0, 0));
            // Kept hidden while the skin loads and takes its size; making it visible is left to
            // Show.
            m_isolation.SetVisible(false);
            result = m_isolation.Create(parentWidget);
            if (result)
            {
                // Removed before it is added, so opening again without a Close in between does not
                // register the listener twice.
                m_skinWidget.GetSizeChangedEvent()->RemoveListener(&m_skinResized);
                m_skinWidget.GetSizeChangedEvent()->AddListener(m_skinResized);
                // The result of Open reports the outer window; LoadSkin announces its own failures
                // in message boxes.
                LoadSkin();
                // The skin decides its size while loading, so the outer window can be fitted only
                // now.
                m_isolation.SetSize(m_skinWidget.GetSize());
                m_isolation.BringToFront();
                if (Serialization::IHistoryManager* history = m_connections.GetHistoryManager())
                    history->UpdateState();
            }
        }
    }
    // Wake does nothing itself; the post just puts a command into the GUI thread's queue.
    if (m_skinWidget.IsCreated())
        Post(new Command(this, &CAudioPluginSkinGUI::Wake));
    return result;
}

void CAudioPluginSkinGUI::Close()
{
    Core::CAutoLock lock(&m_guiLock);
    // Unsubscribed before the windows go, so that tearing them down cannot queue another resize.
    m_skinWidget.GetSizeChangedEvent()->RemoveListener(&m_skinResized);
    DestroyWindows();
    ReleaseSkinObjects();
    // If this stayed true, the next skin's resizes would post nothing until an old queued
    // ApplySize had run.
    m_resizePending = false;
}

void CAudioPluginSkinGUI::Show(bool visible)
{
    if (m_skinWidget.IsShown() != visible)
        m_isolation.SetVisible(visible);
}

// Only the outer window takes the position, as the skin lies inside it. Bounds of 10, 20, 800, 600
// move the outer window to (10, 20) and make both windows 800 by 600.
void CAudioPluginSkinGUI::SetPosition(const Core::C2DRectangle& bounds)
{
    m_isolation.SetPosition(Core::C2DPoint(bounds.x, bounds.y));
    const Core::C2DSize size(bounds.width, bounds.height);
    m_isolation.SetSize(size);
    m_skinWidget.SetSize(size);
}

void CAudioPluginSkinGUI::Redraw()
{
    if (m_isolation.IsCreated())
        m_isolation.RedrawRect(m_isolation.GetClientArea(), true);
}

// The skin's size is the leading one; after a skin resize the outer window lags behind until
// ApplySize has run.
Core::C2DSize CAudioPluginSkinGUI::GetSize() const
{
    return m_skinWidget.GetSize();
}

IPluginGUI::NativeWindow CAudioPluginSkinGUI::GetWindowHandle() const
{
    return m_isolation.GetHandle();
}

double CAudioPluginSkinGUI::GetOpacity() const
{
    return m_skinWidget.GetWindowOpacity();
}

// Merges a burst of resizes into one posted ApplySize: of five events in a row, the first posts
// and the other four find the flag set. The flag takes the result of Post, so a refused post
// leaves it clear and the next event tries again.
void CAudioPluginSkinGUI::OnSkinResized()
{
    if (m_skinWidget.IsCreated() && !m_resizePending)
        m_resizePending = m_isolation.GetThreadInvoker().Post(
            new CGuardedCommand(m_alive, new Command(this, &CAudioPluginSkinGUI::ApplySize)), true);
}

// Reads the size when it runs, not when it was posted, so one call covers every resize merged into
// it.
void CAudioPluginSkinGUI::ApplySize()
{
    m_isolation.SetSize(m_skinWidget.GetSize());
    // Cleared before the notification, so a listener that resizes the skin in response can queue a
    // new ApplySize.
    m_resizePending = false;
    m_sizeChanged.Notify();
}

void CAudioPluginSkinGUI::OnSkinRelay()
{
    // A relayed change marks the preset as changed only while the skin is capturing, but the state
    // event below fires in either case.
    if (m_skinWidget.GetSkinUI().IsCapturing())
        SetChangedSincePresetLoaded(true);
    m_stateChanged.Notify();
}

void CAudioPluginSkinGUI::SetChangedSincePresetLoaded(bool changed)
{
    if (changed == m_changedSincePresetLoaded)
        return;
    m_changedSincePresetLoaded = changed;
    m_changedFlagEvent.Notify();
}

void CAudioPluginSkinGUI::RequestUndoSnapshot()
{
    Core::CAutoLock lock(&m_guiLock);
    Serialization::IHistoryManager* history = m_connections.GetHistoryManager();
    // Nothing is queued while the history restores a state, since the changes a restore makes are
    // not new steps to undo.
    if (m_skinWidget.IsCreated() && history && !history->IsRestoring())
        Post(new Command(this, &CAudioPluginSkinGUI::SaveUndoSnapshot));
}

// Asks again because time passes between the post and this call: a restore may have begun, or the
// plug-in may have been detached.
void CAudioPluginSkinGUI::SaveUndoSnapshot()
{
    Serialization::IHistoryManager* history = m_connections.GetHistoryManager();
    if (history && !history->IsRestoring())
        history->SaveState();
}

// On the skin's own thread, or without a window, the work is done at once. From another thread
// only the proxy updates stop here, and the disabling itself waits for the GUI thread.
void CAudioPluginSkinGUI::DisableSkin()
{
    Core::CAutoLock lock(&m_guiLock);
    if (m_skinWidget.IsCreated() && !m_skinWidget.GetThreadInvoker().IsOnThread())
    {
        // The proxies stop carrying values into the skin at once.
        m_skinWidget.GetSkinUI().GetSkinModel().EnableProxyUpdates(false);
        Post(new Command(this, &CAudioPluginSkinGUI::DisableSkinNow));
        return;
    }
    DisableSkinNow();
}

// When a state load on another thread posts both the disable and the enable, the skin ends up
// enabled only if the invoker runs them in the order posted.
void CAudioPluginSkinGUI::EnableSkin()
{
    Core::CAutoLock lock(&m_guiLock);
    if (m_skinWidget.IsCreated() && !m_skinWidget.GetThreadInvoker().IsOnThread())
    {
        Post(new Command(this, &CAudioPluginSkinGUI::EnableSkinNow));
        return;
    }
    EnableSkinNow();
}

void CAudioPluginSkinGUI::DisableSkinNow()
{
    // DisableSkin may already hold this lock when it calls directly, so the lock has to be
    // re-entrant; a posted call arrives without it.
    Core::CAutoLock lock(&m_guiLock);
    AppEngine::ISkinModel& model = m_skinWidget.GetSkinUI().GetSkinModel();
    model.SetEnabled(false);
    // Lifts the stop DisableSkin set from another thread. The model is disabled first, so there is
    // no gap between the two.
    model.EnableProxyUpdates(true);
}

void CAudioPluginSkinGUI::EnableSkinNow()
{
    m_skinWidget.GetSkinUI().GetSkinModel().SetEnabled(true);
}

bool CAudioPluginSkinGUI::RegisterActionFactory(const char* type, AppEngine::ICustomActionFactory* factory,
                                                bool owned)
{
    const bool registered =
        m_skinWidget.GetLoader().GetElementsHandler().GetModelFactory().RegisterCustomActionFactory(
            type, factory, owned);
    // With owned set, the factory is given up whatever the outcome: a refused one is deleted here,
    // so the caller must not use or delete it after a false result.
    if (!registered && owned)
        delete factory;
    return registered;
}

bool CAudioPluginSkinGUI::RegisterWidgetFactory(const char* element,
                                                const AppEngine::ICustomWidgetFactory* factory, bool owned)
{
    return m_skinWidget.GetLoader().AddCustomWidget(element, factory, owned);
}

bool CAudioPluginSkinGUI::SetSkinDefine(const char* name, const char* value)
{
    // A null value is stored as empty text, so a define can be set without one. Loading a skin
    // file reads the defines, so a later change shows at the next load.
    if (!name)
        return false;
    m_skinDefines.SetValue(name, value ? value : "");
    return true;
}

// Compares whole labels, case included, so the preset loader is found as "Load..." but not as
// "Load". Undo and Redo are null without a history manager and are skipped; once found, they are
// valid only until the next detach.
DataModel::IConstAction* CAudioPluginSkinGUI::FindAction(const char* label)
{
    DataModel::IConstAction* actions[] = {
        &m_mainMenuAction,   &m_presetsMenuAction,     &m_loadPresetAction,
        &m_nextPresetAction, &m_previousPresetAction,  &m_aboutAction,
        &m_saveAction,       &m_saveAsAction,          &m_copyAction,
        &m_pasteAction,      &m_saveUserDefaultAction, &m_clearUserDefaultAction,
        &m_resetMIDIAction,  &m_manualAction,          &m_websiteAction,
        &m_legalAction,      m_undoAction.get(),       m_redoAction.get()};
    for (DataModel::IConstAction* action : actions)
    {
        const char* name = action ? action->GetInfo().GetName() : nullptr;
        if (label && name && std::strcmp(name, label) == 0)
            return action;
    }
    return nullptr;
}

// A shared pointer to void still remembers how to delete its object, so one list can hold objects
// of unrelated types.
void CAudioPluginSkinGUI::AdoptSkinObject(std::shared_ptr<void> object)
{
    m_skinObjects.push_back(std::move(object));
}

void CAudioPluginSkinGUI::SelectPreset(IPreset* preset)
{
    if (!preset)
        return;
    preset->Apply();
    // Cleared after Apply, because the changes made by applying the preset may themselves set the
    // flag.
    SetChangedSincePresetLoaded(false);
    RequestUndoSnapshot();
}

void CAudioPluginSkinGUI::SetProgramChangeChannel(int channel)
{
    if (IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings())
    {
        settings->SetProgramChangeChannel(channel);
        // Saved at once, so the channel does not depend on a later save of the settings.
        settings->Save();
    }
}

void CAudioPluginSkinGUI::UseGlobalMIDIInput()
{
    if (Core::TIValue<bool>* value = m_connections.GetMIDIInputDefault())
        value->SetValue(false);
}

void CAudioPluginSkinGUI::UseGlobalMIDIOutput()
{
    if (Core::TIValue<bool>* value = m_connections.GetMIDIOutputDefault())
        value->SetValue(false);
}

} // namespace Morvo::Audio::Plugin
