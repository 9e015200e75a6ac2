/*
 * Gives the skin the named objects it can bind to, and puts the MIDI setup back to its defaults.
 * PublishEditorObjects gathers the plug-in models and the editor actions into two lists, adds the
 * preset name and modified flag straight to the skin model, and passes both lists on in one
 * closing call to ExposeEditorToSkin. An exposure object, when there is one, narrows the named
 * objects to the ids the skin refers to. AddControlSetupActions creates its actions on the spot
 * and relies on its caller having checked for a MIDI controller.
 */
#include "editor/CAudioPluginSkinGUI.h"

#include "editor/ExposeEditorToSkin.h"

#include "core/serialization/IHistoryManager.h"
#include "datamodel/binding/CAction.h"
#include "datamodel/binding/TCaptureValueWrapper.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CStringInfo.h"
#include "plugin/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/midi/IMIDIController.h"
#include "plugin/object/IAudioPluginModel.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include <memory>
#include <string>

namespace Morvo::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;

// Without an exposure object there is nothing to filter by, so each id counts as referenced and
// gets published.
bool IsReferenced(const AppEngine::ISkinModelExposure* exposure, const char* id)
{
    return !exposure || exposure->IsExposed(id);
}

} // namespace

void CAudioPluginSkinGUI::PublishEditorObjects(AppEngine::ISkinModelExposure* exposure)
{
    AppEngine::ISkinModel& skinModel = m_skinWidget.GetSkinUI().GetSkinModel();

    // Any of the three models may be null; only those present go into the list, in the order
    // plug-in, shared, global.
    PluginModels models;
    if (IAudioPluginModel* pluginModel = m_connections.GetPluginModel())
        for (AppEngine::ISkinModel* model :
             {pluginModel->GetModel(), pluginModel->GetSharedModel(), pluginModel->GetGlobalModel()})
            if (model)
                models.push_back(model);

    NamedEditorActions actions;
    auto offer = [&](const char* id, DataModel::IConstAction* action)
    {
        // The null test lets callers pass optional actions directly: when m_undoAction or
        // m_redoAction is empty, its get() returns null and the entry is dropped.
        if (action && IsReferenced(exposure, id))
            actions.emplace_back(id, action);
    };
    offer("OpenMenu", &m_mainMenuAction);
    offer("OpenPresetsMenu", &m_presetsMenuAction);
    offer("DisplayAbout", &m_aboutAction);
    offer("OpenManual", &m_manualAction);
    offer("OpenWebsite", &m_websiteAction);
    offer("Undo", m_undoAction.get());
    offer("Redo", m_redoAction.get());
    // A skin that refers to preset actions gets none of them when the plug-in has no presets
    // manager.
    if (m_connections.GetPresetsManager())
    {
        offer("LoadPreset", &m_loadPresetAction);
        offer("SavePreset", &m_saveAsAction);
        offer("SaveCurrentPreset", &m_saveAction);
        offer("SaveAsDefaultPreset", &m_saveUserDefaultAction);
        offer("NextPreset", &m_nextPresetAction);
        offer("PreviousPreset", &m_previousPresetAction);
    }
    offer("ResetPresetMIDISettings", &m_resetMIDIAction);

    // AddControlSetupActions dereferences the MIDI controller without a check of its own, so this
    // test must stay in front of both calls, inputs first and then outputs.
    if (m_connections.GetMIDIController() && m_lastMessage)
    {
        AddControlSetupActions(exposure, false, actions);
        AddControlSetupActions(exposure, true, actions);
    }

    if (IsReferenced(exposure, "current_preset.name"))
    {
        const CStringInfo info("Preset Name", nullptr, "No Name");
        // The wrapper is bound to this editor object: the value comes from GetCurrentPresetName,
        // and m_presetNameChanged is the event tied to it.
        skinModel.AddObject("current_preset.name",
                            DataModel::CreateConstCaptureValueWrapper<CAudioPluginSkinGUI, IConstStringInfo,
                                                                      CStringInfo, const char*>(
                                this, info, &CAudioPluginSkinGUI::GetCurrentPresetName, &m_presetNameChanged,
                                nullptr, nullptr),
                            exposure, 1);
    }
    if (IsReferenced(exposure, "current_preset.modified"))
    {
        CParamInfo info(DataModel::Objects::kParamReal, 0, 0, 0);
        info.SetName("Preset Modified");
        // Replaces the real type given to the constructor, so that the description matches the
        // bool returned by IsChangedSincePresetLoaded.
        info.SetType(DataModel::Objects::kParamBoolean);
        info.SetDefault(0);
        skinModel.AddObject(
            "current_preset.modified",
            DataModel::CreateConstCaptureValueWrapper<CAudioPluginSkinGUI, IConstParamInfo, CParamInfo, bool>(
                this, info, &CAudioPluginSkinGUI::IsChangedSincePresetLoaded, &m_changedFlagEvent, nullptr,
                nullptr),
            exposure, 1);
    }

    // Must come after the offers and the setup actions above, because the finished list is passed
    // here.
    ExposeEditorToSkin(skinModel, &m_connections, skinModel.GetObjects().GetMessageLog(), exposure, models,
                       {}, actions, &m_links.GetStateChangedListener(), &m_links.GetFlaggedChangedListener(),
                       &m_useGlobalMIDIInput, &m_useGlobalMIDIOutput, m_forceUpdate);
}

// One setup action per MIDI setting the skin refers to. A setting without
// a parameter of the same index gets none.
void CAudioPluginSkinGUI::AddControlSetupActions(AppEngine::ISkinModelExposure* exposure, bool outputs,
                                                 NamedEditorActions& actions)
{
    IMIDIController& midi = *m_connections.GetMIDIController();
    Containers::IVector<IMIDICCSetting>& settings =
        outputs ? midi.GetOutputSettings() : midi.GetInputSettings();
    // The cast gives both branches of the conditional one common pointer type; only the count is
    // needed at this point.
    const Containers::IConstCount* params =
        outputs ? static_cast<const Containers::IConstCount*>(m_connections.GetOutputParams())
                : m_connections.GetInputParams();
    // A missing parameter list counts as zero, so the test in the loop skips each setting before
    // Get is called on a null list.
    const int paramCount = params ? params->GetCount() : 0;
    for (int i = 0; i < settings.GetCount(); ++i)
    {
        // The index is zero-based and follows the direction directly: input setting 2 gives
        // "Show_dsp.input2_ControlSetup".
        const std::string id = std::string("Show_") + (outputs ? "dsp.output" : "dsp.input") +
                               std::to_string(i) + "_ControlSetup";
        // The range test also guards the Get(i) calls below: with 8 settings and 5 parameters,
        // indices 5 to 7 are skipped.
        if (!IsReferenced(exposure, id.c_str()) || i >= paramCount)
            continue;
        const IConstParamInfo& description = outputs ? m_connections.GetOutputParams()->Get(i).GetInfo()
                                                     : m_connections.GetInputParams()->Get(i).GetInfo();
        // Starts with the input versions of the default flag and settings page; the outputs pass
        // swaps both, so they always belong to the same direction.
        Core::TIValue<bool>* defaults = m_connections.GetMIDIInputDefault();
        Core::ICommand* allControls = &m_inputSettingsPage;
        if (outputs)
        {
            defaults = m_connections.GetMIDIOutputDefault();
            allControls = &m_outputSettingsPage;
        }
        auto* command = new CMIDIAutomSetupCommand(&m_skinWidget, &settings.Get(i), m_lastMessage.get(),
                                                   &description, &m_skinWidget.GetSkinUI(), &m_modelChanged,
                                                   defaults, allControls, outputs);
        auto action = std::make_shared<DataModel::Objects::CAction>(command, true);
        // The list gets only the raw pointer, and the shared pointer goes to AdoptSkinObject. The
        // raw pointer has to be taken first, since the move leaves the local one empty.
        actions.emplace_back(id, action.get());
        AdoptSkinObject(std::move(action));
    }
}

void CAudioPluginSkinGUI::ResetPresetMIDISettings()
{
    IMIDIController* midi = m_connections.GetMIDIController();
    IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings();
    Core::TIValue<bool>* inputDefault = m_connections.GetMIDIInputDefault();
    Core::TIValue<bool>* outputDefault = m_connections.GetMIDIOutputDefault();
    // All four objects are required before anything is changed, so a missing one leaves the
    // settings and both flags as they were instead of half reset.
    if (!midi || !settings || !inputDefault || !outputDefault)
        return;
    // The controller's own setting lists are passed in to receive the defaults, and the two flags
    // are then set to match.
    settings->GetInputCCSettings(midi->GetInputSettings());
    settings->GetOutputCCSettings(midi->GetOutputSettings());
    inputDefault->SetValue(true);
    outputDefault->SetValue(true);
    Serialization::IHistoryManager* history = m_connections.GetHistoryManager();
    // Saved last, so that the recorded state includes the reset. Nothing is recorded while the
    // history is itself restoring a state.
    if (history && !history->IsRestoring())
        history->SaveState();
}

} // namespace Morvo::Audio::Plugin
