/*
 * Fills the preset popup menu and carries out its commands: stepping, loading, saving, clipboard
 * and factory export. Factory presets come first, then user presets, the program change channel
 * and the file actions. Two helpers call each other to turn nested folders into submenus and pass
 * preset counts back, so that program numbers run on. Loading and saving go through the presets
 * manager, while copy and paste work on the plug-in state directly. The changed flag ties the
 * commands together: a successful load or save clears it, and it is part of the saved state
 * itself.
 */
#include "editor/CAudioPluginSkinGUI.h"

#include "editor/CGuardedCommand.h"

#include "core/serialization/CObjectClipboard.h"
#include "core/system/CClipboard.h"
#include "core/system/CFilePath.h"
#include "core/system/FileOperations.h"
#include "datamodel/binding/CAction.h"
#include "dsp/descriptions/IConstProductInfo.h"
#include "gui/dialogs/CFileDialog.h"
#include "gui/menus/CMenu.h"
#include "gui/widgets/SystemFunctions.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/presets/IPreset.h"
#include "plugin/presets/IPresetsManager.h"
#include "plugin/settings/IAudioPluginDataPath.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Morvo::Audio::Plugin
{

namespace
{

// Programs 0 to 127 get a number in their label; a preset further down the same bank is still
// listed and selectable, but shows its name alone.
constexpr int kNumberedPrograms = 128;
constexpr const char* kPresetFilter = "*.preset";
constexpr const char* kPresetFilterName = "Presets Files (*.preset)";

using CPresetCommand = Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginSkinGUI, IPreset*>>;
using CChannelCommand = Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginSkinGUI, int>>;

// A menu item's action owning its command.
DataModel::Objects::CAction* NewPresetMenuAction(Core::ICommand* command, const char* label)
{
    auto* action = new DataModel::Objects::CAction(command, true);
    action->GetWritableInfo().SetName(label);
    return action;
}

std::string FolderLabel(const char* name, int bank)
{
    std::string label;
    // Bank -1 means numbering is off, so just the name is left. Bank 3 gives the prefix "003 - ".
    if (bank != -1)
    {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%.3d - ", bank);
        label = prefix;
    }
    return label + (name ? name : "");
}

std::string PresetLabel(const char* name, int bank, int program)
{
    std::string label;
    // Bank 1 and program 5 give "001/005 - " before the name, while program 128 is past the
    // numbered range and gets no prefix.
    if (bank != -1 && program < kNumberedPrograms)
    {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%.3d/%.3d - ", bank, program);
        label = prefix;
    }
    return label + (name ? name : "");
}

void AddDisabledNone(GUI::IMenu& menu)
{
    menu.SetItemEnabled(menu.AddItem("(None)", nullptr), false);
}

// "Preset_" + maker + "_" + short name (else name) + "_": presets of other
// plug-ins on the clipboard are not offered.
std::string PresetDataType(const DataModel::Objects::IConstProductInfo* product)
{
    const char* maker = product ? product->GetManufacturer() : nullptr;
    const char* name = product ? product->GetShortName() : nullptr;
    // An empty short name counts as missing, like a null one. Without product info both parts stay
    // empty and the type is "Preset___".
    if ((!name || !*name) && product)
        name = product->GetName();
    return std::string("Preset_") + (maker ? maker : "") + "_" + (name ? name : "") + "_";
}

// A file name made of a preset's name that stays inside its folder.
std::string SafeFileName(const char* name)
{
    std::string file = name ? name : "";
    for (char& c : file)
        if (c == '/' || c == '\\')
            c = '_';
    // A leading dot would give a hidden file or a step to the parent folder. The separators are
    // already replaced, so "../x" arrives here as ".._x" and leaves as "_._x".
    if (!file.empty() && file[0] == '.')
        file[0] = '_';
    return file;
}

} // namespace

void CAudioPluginSkinGUI::PopupPresetsMenu()
{
    if (!m_connections.GetPresetsManager())
        return;
    GUI::CPopupMenu menu;
    FillPresetsMenu(menu);
    menu.Popup(m_skinWidget, GUI::GetMouseScreenPosition());
}

void CAudioPluginSkinGUI::FillPresetsMenu(GUI::IMenu& menu)
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (!presets)
        return;
    IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings();
    // Channel -1 stands for disabled and 0 for all channels, so labels are numbered from 0
    // upwards. Factory presets then take bank 0 and user presets start at bank 1; otherwise bank
    // -1 switches the prefixes off.
    const bool numbered = settings && settings->GetProgramChangeChannel() >= 0;
    int bank = numbered ? 0 : -1;
    IPresetsManager::Presets& factory = presets->GetPresets();
    if (factory.GetCount() == 0 && presets->GetUserPresets().GetCount() == 0)
        AddDisabledNone(menu);
    if (factory.GetCount() > 0)
        AddFolderSubmenu(menu, presets->GetPresetsFolder(), factory, bank, 0);
    if (numbered)
        bank = 1;
    presets->RefreshPresets();
    // The last argument makes each top-level user folder a bank of its own. Two such folders
    // become banks 1 and 2, and presets lying directly in the user folder become bank 3.
    FillFolder(menu, presets->GetUserPresetsFolder(), presets->GetUserPresets(), bank, 0, true);
    menu.AddSeparator();

    if (settings)
    {
        auto* channels = new GUI::CMenu("MIDI Program Change");
        // Entries are added in channel order from -1, so the position of an entry is its channel
        // plus one: "Disabled" is at 0, "All Channels" at 1 and "Channel 16" at 17. The check mark
        // below relies on this.
        for (int channel = -1; channel <= 16; ++channel)
        {
            std::string label = channel == -1 ? "Disabled" : channel == 0 ? "All Channels" : "";
            if (channel > 0)
                label = "Channel " + std::to_string(channel);
            channels->AddAction(
                NewPresetMenuAction(
                    new CChannelCommand(this, &CAudioPluginSkinGUI::SetProgramChangeChannel, channel),
                    label.c_str()),
                true, nullptr);
        }
        channels->SetItemChecked(settings->GetProgramChangeChannel() + 1, true);
        menu.AddSubMenu(channels, true);
        menu.AddSeparator();
    }

    if (m_connections.GetPluginState())
    {
        menu.AddAction(&m_loadPresetAction, false, nullptr);
        menu.AddAction(&m_saveAction, false, nullptr);
        menu.AddAction(&m_saveAsAction, false, nullptr);
        menu.AddSeparator();
        menu.AddAction(&m_copyAction, false, nullptr);
        menu.AddAction(&m_pasteAction, false, nullptr);
        menu.AddSeparator();
        menu.AddAction(&m_saveUserDefaultAction, false, nullptr);
        menu.AddAction(&m_clearUserDefaultAction, false, nullptr);
    }
}

// Returns the number of presets added below the new submenu, nested folders included, so the
// caller can continue its program count. An empty folder shows the placeholder and adds 0.
int CAudioPluginSkinGUI::AddFolderSubmenu(GUI::IMenu& menu, const Containers::IFolder<int>& folder,
                                          Containers::IVector<IPreset>& presets, int bank, int program)
{
    auto* submenu = new GUI::CMenu(FolderLabel(folder.GetName(), bank).c_str());
    menu.AddSubMenu(submenu, true);
    if (folder.GetFolders().GetCount() > 0 || folder.GetItems().GetCount() > 0)
        return FillFolder(*submenu, folder, presets, bank, program, false);
    AddDisabledNone(*submenu);
    return 0;
}

// Programs run on through every level of sub-folders within a bank; with
// `newBankPerFolder` each sub-folder is a bank of its own and the folder's
// own presets form the bank after them.
int CAudioPluginSkinGUI::FillFolder(GUI::IMenu& menu, const Containers::IFolder<int>& folder,
                                    Containers::IVector<IPreset>& presets, int bank, int program,
                                    bool newBankPerFolder)
{
    // With bank 1 and no new banks, sub-folders holding 3 and 2 presets take programs 0 to 2 and 3
    // to 4, and the folder's own presets start at 5. The recursion goes through AddFolderSubmenu,
    // which passes false, so new banks are opened at the top level alone.
    int count = 0;
    const Containers::IVector<Containers::IFolder<int>>& folders = folder.GetFolders();
    for (int i = 0; i < folders.GetCount(); ++i)
    {
        const int added = AddFolderSubmenu(menu, folders.Get(i), presets, bank, program);
        program += added;
        count += added;
        // The bank moves on after an empty folder too, so its number follows from the folder's
        // position. At -1 it has to stay, since adding one would switch numbering on at bank 0.
        if (newBankPerFolder && bank != -1)
        {
            ++bank;
            program = 0;
        }
    }
    const Containers::IVector<int>& items = folder.GetItems();
    for (int i = 0; i < items.GetCount(); ++i)
    {
        // Items are indices into the preset list. One that is out of range is skipped before the
        // counters move, so it leaves no gap in the numbers.
        const int index = items.Get(i);
        if (index < 0 || index >= presets.GetCount())
            continue;
        IPreset& preset = presets.Get(index);
        menu.AddAction(
            NewPresetMenuAction(new CPresetCommand(this, &CAudioPluginSkinGUI::SelectPreset, &preset),
                                PresetLabel(preset.GetName(), bank, program).c_str()),
            true, nullptr);
        ++count;
        ++program;
    }
    return count;
}

void CAudioPluginSkinGUI::SelectNextPreset()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (!presets)
        return;
    presets->NextPreset();
    SetChangedSincePresetLoaded(false);
    RequestUndoSnapshot();
}

void CAudioPluginSkinGUI::SelectPreviousPreset()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (!presets)
        return;
    presets->PreviousPreset();
    SetChangedSincePresetLoaded(false);
    RequestUndoSnapshot();
}

void CAudioPluginSkinGUI::LoadPresetFile()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (!presets)
        return;
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle("Load Preset");
    dialog.AddFilter(kPresetFilterName, kPresetFilter);
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
    {
        // The dialog opens on the last saveable file if there is one, else on a suggested name in
        // the user presets folder. Folder and name are joined without a separator, so the folder
        // path has to end with one.
        if (m_saveablePresetPath.GetLength() > 0)
            dialog.SetFileName(m_saveablePresetPath.GetString());
        else
            dialog.SetFileName((std::string(paths->GetUserPresetsPath()) + "Preset File").c_str());
    }
    char* chosen = nullptr;
    if (!dialog.Run(&m_skinWidget, chosen))
        return;
    const std::unique_ptr<char[]> path(chosen);
    // A file that did not load changed nothing: the preset keeps its flag.
    if (presets->LoadPreset(path.get()))
        SetChangedSincePresetLoaded(false);
    else
        GUI::ShowErrorMessage(m_skinWidget.GetParentWindowHandle(),
                              "Could not load preset file. Invalid preset file.", "Load Preset Error");
    RequestUndoSnapshot();
}

// The flag is written into the saved state, so it is clear while saving,
// and stays clear only when the save succeeded.
bool CAudioPluginSkinGUI::SavePresetState(const char* path)
{
    // A null path selects the user default instead of a file. The manager is used without a test
    // here, so callers have to check it first.
    IPresetsManager* presets = m_connections.GetPresetsManager();
    const bool wasChanged = m_changedSincePresetLoaded;
    m_changedSincePresetLoaded = false;
    const bool saved = path ? presets->SavePreset(path) : presets->SaveAsDefault();
    // Put back before the setter runs, so the setter starts from the real earlier value and a
    // failed save leaves the preset marked as it was.
    m_changedSincePresetLoaded = wasChanged;
    if (saved)
        SetChangedSincePresetLoaded(false);
    return saved;
}

void CAudioPluginSkinGUI::SavePresetAs()
{
    if (!m_connections.GetPresetsManager())
        return;
    GUI::Dialogs::CFileSaveDialog dialog;
    dialog.SetTitle("Save Preset As");
    dialog.AddFilter(kPresetFilterName, kPresetFilter);
    dialog.SetDefaultExtension("preset");
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
    {
        // A preset without a saveable file gets a suggestion made of its own name. SafeFileName
        // keeps a slash in that name from pointing the dialog at another folder.
        if (m_saveablePresetPath.GetLength() > 0)
            dialog.SetFileName(m_saveablePresetPath.GetString());
        else
            dialog.SetFileName(
                (std::string(paths->GetUserPresetsPath()) + SafeFileName(m_currentPresetName.GetString()))
                    .c_str());
    }
    char* chosen = nullptr;
    if (!dialog.Run(&m_skinWidget, chosen))
        return;
    const std::unique_ptr<char[]> path(chosen);
    if (!SavePresetState(path.get()))
        GUI::ShowErrorMessage(m_skinWidget.GetParentWindowHandle(), "Could not save preset file.",
                              "Save Preset Error");
    RequestUndoSnapshot();
}

void CAudioPluginSkinGUI::SavePreset()
{
    if (!m_connections.GetPresetsManager() || m_saveablePresetPath.GetLength() == 0)
        return;
    // Saving may assign the member, so the local copy keeps the text behind the pointer alive
    // until the call returns.
    const Core::CCharString path = m_saveablePresetPath;
    if (!SavePresetState(path.GetString()))
        GUI::ShowErrorMessage(m_skinWidget.GetParentWindowHandle(), "Could not save preset file.",
                              "Save Preset Error");
}

void CAudioPluginSkinGUI::SaveAsUserDefault()
{
    if (!m_connections.GetPresetsManager())
        return;
    SavePresetState(nullptr);
    RequestUndoSnapshot();
}

void CAudioPluginSkinGUI::ClearUserDefault()
{
    if (IPresetsManager* presets = m_connections.GetPresetsManager())
        presets->DeleteDefault();
}

void CAudioPluginSkinGUI::CopyPreset()
{
    Serialization::ISerializable* state = m_connections.GetPluginState();
    if (!state)
        return;
    Serialization::CObjectClipboard clipboard(System::GetClipboard());
    // CopyPreset, PastePreset and CanPastePreset must build the same type string, or a copied
    // preset would not be found again.
    const std::string type = PresetDataType(m_connections.GetProductInfo());
    clipboard.Clear();
    if (!clipboard.CopyObject(*state, type.c_str(), nullptr))
        GUI::ShowErrorMessage(m_skinWidget.GetParentWindowHandle(), "Failed to copy preset to clipboard.",
                              "Copy Preset Error");
}

void CAudioPluginSkinGUI::PastePreset()
{
    Serialization::ISerializable* state = m_connections.GetPluginState();
    if (!state)
        return;
    Serialization::CObjectClipboard clipboard(System::GetClipboard());
    const std::string type = PresetDataType(m_connections.GetProductInfo());
    if (!clipboard.PasteObject(*state, type.c_str(), nullptr))
        GUI::ShowErrorMessage(m_skinWidget.GetParentWindowHandle(), "Could not paste preset from clipboard.",
                              "Paste Preset Error");
    RequestUndoSnapshot();
}

bool CAudioPluginSkinGUI::CanPastePreset() const
{
    if (!m_connections.GetPluginState())
        return false;
    Serialization::CObjectClipboard clipboard(System::GetClipboard());
    return clipboard.HasObject(PresetDataType(m_connections.GetProductInfo()).c_str(), nullptr);
}

void CAudioPluginSkinGUI::ExportFactoryPresets()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    if (!presets || !paths || presets->GetPresets().GetCount() == 0)
        return;
    System::CreateFolderTree((std::string(paths->GetUserPresetsPath()) + "Factory").c_str());
    m_factoryExportCounter = 0;
    // The export is a chain of posted commands. With 3 presets, number 0 is applied here, the
    // first two steps save 0 and 1 and apply the one after, and the third saves 2 and stops at
    // counter 3. The last factory preset stays applied at the end.
    presets->GetPresets().Get(0).Apply();
    Post(new Command(this, &CAudioPluginSkinGUI::ExportFactoryPresetStep));
}

void CAudioPluginSkinGUI::ExportFactoryPresetStep()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    if (!presets || !paths)
        return;
    // Called directly so that m_currentPresetName belongs to the preset just applied before the
    // file name is made from it.
    OnPresetChanged();
    const std::string file = std::string(paths->GetUserPresetsPath()) + "Factory/" +
                             SafeFileName(m_currentPresetName.GetString()) + ".preset";
    presets->SavePreset(file.c_str());
    ++m_factoryExportCounter;
    IPresetsManager::Presets& factory = presets->GetPresets();
    if (m_factoryExportCounter < factory.GetCount())
    {
        factory.Get(m_factoryExportCounter).Apply();
        Post(new Command(this, &CAudioPluginSkinGUI::ExportFactoryPresetStep));
    }
}

} // namespace Morvo::Audio::Plugin
