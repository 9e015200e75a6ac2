/*
 * Runs one settings dialog in two modes, for the current preset and for the global defaults. Both
 * modes edit local copies and write them back after "Ok", so a cancelled dialog changes no
 * setting. The preset mode writes to the live MIDI controller, or reloads a side from the global
 * settings when its flag says so. The global mode stores and saves the defaults. Either one may
 * end in LoadSkin when the skin path has changed, and each remembers its dialog state separately.
 */
#include "editor/CAudioPluginSkinGUI.h"

#include "core/containers/TConstVectorAdapter.h"
#include "datamodel/binding/CCaptureText.h"
#include "dsp/descriptions/IConstProductInfo.h"
#include "editor/settings/CPluginSettingsDialog.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/midi/CMIDIController.h"
#include "plugin/midi/CopyMIDICCSettings.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Morvo::Audio::Plugin
{

namespace EditorSettings
{
using Flag = CPluginSettingsDialog::Flag;
using Rate = CPluginSettingsDialog::Rate;
using InputView = Containers::TConstVectorAdapter<DataModel::IConstCaptureParam, DataModel::ICaptureParam>;
using OutputView = Containers::TConstVectorAdapter<DataModel::IConstCaptureParam>;

constexpr double kMinRefreshRate = 1.0;
constexpr double kMaxRefreshRate = 500.0;
constexpr int kKeepTab = -1;

// The output timer takes only a finite rate in its range.
double UsableRefreshRate(double rate, const IAudioPluginDefaultSettings& globals)
{
    // The finite test has to come before the clamp, because NaN compares false with both limits
    // and would pass through. NaN and infinity become the default rate, or 1 if that is not finite
    // either; 0 becomes 1 and 1000 becomes 500.
    if (!std::isfinite(rate))
        rate = globals.GetDefaultOutputRefreshRate();
    if (!std::isfinite(rate))
        rate = kMinRefreshRate;
    return std::clamp(rate, kMinRefreshRate, kMaxRefreshRate);
}

std::string DialogTitle(const IPluginGUIConnections& connections, const char* mode)
{
    std::string title;
    if (const DataModel::Objects::IConstProductInfo* product = connections.GetProductInfo())
    {
        const char* name = product->GetName();
        title = std::string(name ? name : "") + " ";
    }
    return title + mode;
}

bool ReadFlag(const Core::TIValue<bool>* flag)
{
    return flag && flag->GetValue();
}

// The edited copy, or the global settings when the side uses them.
void WriteBackSide(bool useGlobal, const Containers::IConstVector<IMIDICCSetting>& edited,
                   Containers::IVector<IMIDICCSetting>& live, const IAudioPluginDefaultSettings* globals,
                   void (IAudioPluginDefaultSettings::*loadGlobal)(Containers::IVector<IMIDICCSetting>&)
                       const)
{
    // When the global settings are wanted but there are none, the live side keeps what it has. The
    // member pointer selects the input or the output loader.
    if (!useGlobal)
        CopyMIDICCSettings(edited, live);
    else if (globals)
        (globals->*loadGlobal)(live);
}
// Creation, title, centring, the mode's last tab, the requested page and
// the modal run; true after "Ok".
bool RunSettingsDialog(CPluginSettingsDialog& dialog, GUI::IWidget& owner, const std::string& title,
                       const Serialization::CMemDataObject& state, int page)
{
    // The dialog stays hidden until title, position and page are set, so the user does not see it
    // jump. A failed creation looks like a cancel to the caller.
    dialog.SetVisible(false);
    if (!dialog.Create(&owner))
        return false;
    dialog.SetTitle(title.c_str());
    GUI::CenterWindow(dialog);
    dialog.DeSerializeFrom(state);
    // Has to follow DeSerializeFrom, so that a requested page wins over the remembered tab;
    // kKeepTab leaves the remembered one.
    if (page != kKeepTab)
        dialog.SelectPage(page);
    dialog.SetVisible(true);
    return dialog.DoModal();
}
} // namespace EditorSettings

using namespace EditorSettings;

void CAudioPluginSkinGUI::OpenInputSettingsPage()
{
    // After the gesture that asked for it: the write-back may reload the
    // skin, which releases the control's menu command still on the stack.
    Post(new Command(this, &CAudioPluginSkinGUI::OpenInputSettingsPageNow));
}

void CAudioPluginSkinGUI::OpenOutputSettingsPage()
{
    Post(new Command(this, &CAudioPluginSkinGUI::OpenOutputSettingsPageNow));
}

void CAudioPluginSkinGUI::OpenPresetSettings(int page)
{
    IMIDIController* midi = m_connections.GetMIDIController();
    if (!midi)
        return;
    const InputView inputParams(m_connections.GetInputParams());
    const OutputView outputParams(m_connections.GetOutputParams());
    // The copies are sized from the live lists before they are filled, and the dialog edits these
    // copies while the controller keeps running on its own.
    CInputMIDICCSettings inputs(midi->GetInputSettings().GetCount());
    CopyMIDICCSettings(midi->GetInputSettings(), inputs);
    COutputMIDICCSettings outputs(midi->GetOutputSettings().GetCount());
    CopyMIDICCSettings(midi->GetOutputSettings(), outputs);
    DataModel::CCaptureText skinPath(m_skinFilePath.GetString());
    Flag useGlobalSkin(m_useDefaultSkin);
    Flag inputUsesGlobal(ReadFlag(m_connections.GetMIDIInputDefault()));
    Flag outputUsesGlobal(ReadFlag(m_connections.GetMIDIOutputDefault()));

    // The dialog is given the copies, the path and the flags declared above, so they have to be
    // declared before it and thereby outlive it. The null argument is the refresh rate, which
    // belongs to the global mode.
    CPluginSettingsDialog dialog(m_lastMessage.get(), skinPath, inputParams, inputs, outputParams, outputs,
                                 nullptr, &useGlobalSkin, &inputUsesGlobal, &outputUsesGlobal);
    if (RunSettingsDialog(dialog, m_skinWidget, DialogTitle(m_connections, "Current Preset Settings"),
                          m_presetSettingsCopy, page))
    {
        IAudioPluginDefaultSettings* globals = m_connections.GetDefaultSettings();
        WriteBackSide(inputUsesGlobal.GetValue(), inputs, midi->GetInputSettings(), globals,
                      &IAudioPluginDefaultSettings::GetInputCCSettings);
        WriteBackSide(outputUsesGlobal.GetValue(), outputs, midi->GetOutputSettings(), globals,
                      &IAudioPluginDefaultSettings::GetOutputCCSettings);
        if (Core::TIValue<bool>* flag = m_connections.GetMIDIInputDefault())
            flag->SetValue(inputUsesGlobal.GetValue());
        if (Core::TIValue<bool>* flag = m_connections.GetMIDIOutputDefault())
            flag->SetValue(outputUsesGlobal.GetValue());

        // Set before the skin is loaded, because LoadSkin reads this flag to decide between the
        // preset's own path and the global one.
        m_useDefaultSkin = useGlobalSkin.GetValue();
        Core::CCharString skin(skinPath.GetValue());
        // With the global skin selected, the path typed in the dialog is dropped for the one in
        // the global settings; a null result counts as empty.
        if (m_useDefaultSkin && globals)
        {
            char* global = nullptr;
            globals->GetSkinFile(&global);
            const std::unique_ptr<char[]> owned(global);
            skin = global ? global : "";
        }
        if (!(skin == m_skinFilePath) && m_isolation.IsCreated())
        {
            m_skinFilePath = skin;
            LoadSkin();
        }
        // Closing with "Ok" counts as a change even when no value was edited.
        SetChangedSincePresetLoaded(true);
        SaveUndoSnapshot();
        m_stateChanged.Notify();
    }
    // Runs after a cancel as well, so the dialog state is kept for the next opening either way.
    dialog.SerializeTo(m_presetSettingsCopy);
}

void CAudioPluginSkinGUI::OpenGlobalSettings()
{
    IAudioPluginDefaultSettings* globals = m_connections.GetDefaultSettings();
    if (!globals)
        return;
    const InputView inputParams(m_connections.GetInputParams());
    const OutputView outputParams(m_connections.GetOutputParams());
    CInputMIDICCSettings inputs(inputParams.GetCount());
    globals->GetInputCCSettings(inputs);
    COutputMIDICCSettings outputs(outputParams.GetCount());
    globals->GetOutputCCSettings(outputs);
    char* global = nullptr;
    globals->GetSkinFile(&global);
    const std::unique_ptr<char[]> ownedGlobal(global);
    DataModel::CCaptureText skinPath(global);
    Rate refreshRate(globals->GetOutputRefreshRate());

    CPluginSettingsDialog dialog(m_lastMessage.get(), skinPath, inputParams, inputs, outputParams, outputs,
                                 &refreshRate, nullptr, nullptr, nullptr);
    if (RunSettingsDialog(dialog, m_skinWidget, DialogTitle(m_connections, "Global Settings"),
                          m_globalSettingsCopy, kKeepTab))
    {
        globals->SetInputCCSettings(inputs);
        globals->SetOutputCCSettings(outputs);
        globals->SetSkinFile(skinPath.GetValue());
        globals->SetOutputRefreshRate(UsableRefreshRate(refreshRate.GetValue(), *globals));
        // Comes after the four setters, so that one save covers them together.
        globals->Save();
        const Core::CCharString skin(skinPath.GetValue());
        // A preset with a skin of its own is not affected by a new global path. For the others
        // LoadSkin reads the path from the global settings again, so SetSkinFile above must
        // already have run.
        if (m_useDefaultSkin && !(skin == m_skinFilePath) && m_isolation.IsCreated())
        {
            m_skinFilePath = skin;
            LoadSkin();
            SetChangedSincePresetLoaded(true);
            SaveUndoSnapshot();
        }
    }
    dialog.SerializeTo(m_globalSettingsCopy);
}

} // namespace Morvo::Audio::Plugin
