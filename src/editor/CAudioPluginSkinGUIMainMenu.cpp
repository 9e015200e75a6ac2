/*
 * Builds the editor's main menu, finds the skins listed in it, and handles its about, manual,
 * website and legal entries. OpenMainMenu assembles a new menu on each call, so the skins found
 * and the presence of the manual and legal folder are those of that moment. ScanSkinsFolder turns
 * folders on disk into a CSkinFolder tree, and AddSkinItems walks that tree to make menu entries
 * that call LoadPresetSkin with a file's path. Web pages, the manual and the legal folder all open
 * through OpenWithShell, while ShowAbout tries a dialog first and falls back to a plain message.
 */
#include "editor/CAudioPluginSkinGUI.h"

#include "core/strings/StringFunctions.h"
#include "core/system/CDirectoryWalker.h"
#include "core/system/CFilePath.h"
#include "core/system/FileOperations.h"
#include "core/system/ShellOpen.h"
#include "datamodel/binding/CAction.h"
#include "dsp/descriptions/IConstProductInfo.h"
#include "elements/CGUISkinAboutDialog.h"
#include "gui/menus/CMenu.h"
#include "gui/widgets/SystemFunctions.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/settings/CAudioPluginFilePaths.h"
#include "plugin/settings/IAudioPluginDataPath.h"

#include <memory>
#include <string>
#include <sys/stat.h>

#ifndef VANDREL_WEB_HOST
// Used only when the build does not define the host itself; both page addresses and the about text
// are built from it.
#define VANDREL_WEB_HOST "https://ombrel-audio.example"
#endif

namespace Morvo::Audio::Plugin
{

namespace
{

constexpr const char* kWebHost = VANDREL_WEB_HOST;
constexpr const char* kNoProductName = "This Plug-in";

using CSkinPathCommand = Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginSkinGUI, const char*>>;
using CPageCommand = Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginSkinGUI, int>>;

// Returns a newly allocated action around the given command. The menu code passes such actions to
// AddAction with true, and the editor's own member actions with false.
DataModel::Objects::CAction* NewMainMenuAction(Core::ICommand* command, const char* label)
{
    auto* action = new DataModel::Objects::CAction(command, true);
    action->GetWritableInfo().SetName(label);
    return action;
}

// Returns a null-terminated copy allocated with new[], which the caller must hand on or release.
// The buffer has one extra character for the terminator, which std::string::copy does not write.
char* NewTextCopy(const Core::CCharString& text)
{
    const std::string copy = text.GetString();
    char* result = new char[copy.size() + 1];
    copy.copy(result, copy.size());
    result[copy.size()] = '\0';
    return result;
}

// The entry's name without its extension, first character in capitals.
std::string SkinDisplayName(const char* entry)
{
    // The path helper returns an allocated buffer, which the unique_ptr releases after the text
    // has been capitalised in place and copied into the result.
    const std::unique_ptr<char[]> name(System::CFilePath(entry).GetNameWithoutExtension());
    CoreUtilities::CapitalizeFirst(name.get());
    return name.get();
}

bool HasSkinExtension(const char* entry)
{
    const std::unique_ptr<char[]> extension(System::CFilePath(entry).GetExtension());
    // The comparison is exact, so a file named "Dark.XML" is not taken as a skin.
    return std::string(extension.get()) == ".xml";
}

// Constructing a std::string from a null pointer is undefined, so optional texts pass through here
// first.
const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

void CAudioPluginSkinGUI::OpenMainMenu()
{
    GUI::CPopupMenu menu;
    if (m_connections.GetPresetsManager())
    {
        auto* presets = new GUI::CMenu("Presets");
        FillPresetsMenu(*presets);
        menu.AddSubMenu(presets, true);
        menu.AddSeparator();
    }

    auto* skins = new GUI::CMenu("Preset Skin");
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
    {
        // Both trees end with this block, before the menu is shown, so menu entries must not keep
        // pointers into them.
        CSkinFolder factory;
        CSkinFolder user;
        // Subfolders are looked into for user skins only; factory skins must lie directly in their
        // folder.
        const int found = ScanSkinsFolder(paths->GetFactorySkinsPath(), factory, false) +
                          ScanSkinsFolder(paths->GetUserSkinsPath(), user, true);
        if (found > 0)
        {
            // Each group adds its separator only if it produced entries, so an empty factory
            // folder does not leave a stray line at the top.
            if (AddSkinItems(*skins, factory) > 0)
                skins->AddSeparator();
            if (AddSkinItems(*skins, user) > 0)
                skins->AddSeparator();
        }
    }
    // Going back to the global skin and making the current skin the global
    // one only mean something for a preset's own skin.
    const bool ownSkin = !m_useDefaultSkin;
    DataModel::Objects::CAction* useGlobal =
        NewMainMenuAction(new Command(this, &CAudioPluginSkinGUI::UseGlobalSkin), "Use Global Skin");
    useGlobal->SetEnabled(ownSkin);
    // The check mark shows that the global skin is in use, which is exactly when the entry is
    // disabled.
    skins->SetItemChecked(skins->AddAction(useGlobal, true, nullptr), m_useDefaultSkin);
    skins->AddAction(
        NewMainMenuAction(new Command(this, &CAudioPluginSkinGUI::ChooseSkinForPreset), "Load..."), true,
        nullptr);
    skins->AddSeparator();
    DataModel::Objects::CAction* saveGlobal =
        NewMainMenuAction(new Command(this, &CAudioPluginSkinGUI::SaveAsGlobalSkin), "Save As Global Skin");
    saveGlobal->SetEnabled(ownSkin);
    skins->AddAction(saveGlobal, true, nullptr);
    menu.AddSubMenu(skins, true);

    menu.AddSeparator();
    // Undo and redo exist only for some setups, so each is tested by itself. They belong to the
    // editor and outlive this menu, hence the false.
    if (m_undoAction)
        menu.AddAction(m_undoAction.get(), false, nullptr);
    if (m_redoAction)
        menu.AddAction(m_redoAction.get(), false, nullptr);
    menu.AddSeparator();

    menu.AddAction(NewMainMenuAction(new CPageCommand(this, &CAudioPluginSkinGUI::OpenPresetSettings, -1),
                                     "Preset Settings..."),
                   true, nullptr);
    menu.AddAction(
        NewMainMenuAction(new Command(this, &CAudioPluginSkinGUI::OpenGlobalSettings), "Global Settings..."),
        true, nullptr);
    menu.AddSeparator();

    Core::CCharString manual;
    GetManualFilePath(manual);
    // The path stays empty when there are no data paths. The entry appears only if the file exists
    // at the moment the menu opens.
    if (manual.GetLength() > 0 && System::FileExists(manual.GetString()))
        menu.AddAction(&m_manualAction, false, nullptr);
    menu.AddAction(&m_websiteAction, false, nullptr);
    menu.AddAction(
        NewMainMenuAction(new Command(this, &CAudioPluginSkinGUI::OpenSkinsPage), "Get More Skins"), true,
        nullptr);
    menu.AddSeparator();

    Core::CCharString legal;
    GetLegalFolderPath(legal);
    // Unlike the manual, this target has to be a folder.
    if (legal.GetLength() > 0 && System::IsFolder(legal.GetString()))
        menu.AddAction(&m_legalAction, false, nullptr);
    menu.AddAction(&m_aboutAction, false, nullptr);

    menu.Popup(m_skinWidget, GUI::GetMouseScreenPosition());
}

// Entries that cannot be read as a folder or a regular file (dangling
// links, sockets) are left out; a link counts as what it points to. Only
// the top level is recursive, so a link cannot lead the scan in circles.
int CAudioPluginSkinGUI::ScanSkinsFolder(const char* folderPath, CSkinFolder& target, bool recurse)
{
    // A null or empty path counts as a folder without skins, so callers can pass an unset
    // location.
    if (!folderPath || !*folderPath)
        return 0;
    int total = 0;
    System::CDirectoryWalker walker(folderPath);
    for (walker.First(); !walker.IsEnd(); walker.Next())
    {
        const std::string entry = walker.GetValue();
        // Skips the folder itself and its parent, which directory listings include.
        if (entry == "." || entry == "..")
            continue;
        System::CFilePath path(folderPath);
        path.AppendComponent(entry.c_str());
        struct stat status;
        // Uses stat rather than lstat, so a link is judged by its target and a dangling one fails
        // here.
        if (stat(path.GetString(), &status) != 0)
            continue;
        const std::string name = SkinDisplayName(entry.c_str());
        if (S_ISDIR(status.st_mode))
        {
            if (!recurse)
                continue;
            // The subfolder is scanned into a tree of its own first, because the number of skins
            // in it decides how it is shown. Passing false stops the scan at this second level.
            CSkinFolder folder(name.c_str());
            const int count = ScanSkinsFolder(path.GetString(), folder, false);
            // Two or more skins become a submenu. A single one is lifted into the parent under the
            // folder's name: "dark/skin.xml" alone in its folder is listed as "Dark". A folder
            // without skins adds nothing, which avoids empty submenus.
            if (count >= 2)
                target.GetSubFolders().Add() = folder;
            else if (count == 1)
                target.AddItem(SkinFile{Core::CCharString(name.c_str()), folder.GetItems().Get(0).path});
            // Counts skins, not entries: a folder with 3 skins beside 2 loose files gives 5.
            total += count;
        }
        else if (S_ISREG(status.st_mode) && HasSkinExtension(entry.c_str()))
        {
            target.AddItem(SkinFile{Core::CCharString(name.c_str()), Core::CCharString(path.GetString())});
            ++total;
        }
    }
    return total;
}

// Adds subfolders first, as nested menus filled by recursion, and then the folder's own files. The
// result counts the skins at all levels, and OpenMainMenu uses it to decide on a separator.
int CAudioPluginSkinGUI::AddSkinItems(GUI::IMenu& menu, const Containers::IFolder<SkinFile>& folder)
{
    int added = 0;
    const Containers::IVector<Containers::IFolder<SkinFile>>& folders = folder.GetFolders();
    for (int i = 0; i < folders.GetCount(); ++i)
    {
        auto* submenu = new GUI::CMenu(folders.Get(i).GetName());
        menu.AddSubMenu(submenu, true);
        added += AddSkinItems(*submenu, folders.Get(i));
    }
    const Containers::IVector<SkinFile>& files = folder.GetItems();
    for (int i = 0; i < files.GetCount(); ++i)
    {
        const SkinFile& file = files.Get(i);
        // The path is copied because the tree that holds the file is gone by the time the user
        // picks an entry.
        menu.AddAction(NewMainMenuAction(new CSkinPathCommand(this, &CAudioPluginSkinGUI::LoadPresetSkin,
                                                              NewTextCopy(file.path), true),
                                         file.name.GetString()),
                       true, nullptr);
        ++added;
    }
    return added;
}

void CAudioPluginSkinGUI::ShowAbout()
{
    const DataModel::Objects::IConstProductInfo* product = m_connections.GetProductInfo();
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    const std::string skinName = TextOrEmpty(m_skinWidget.GetName());
    const std::string skinAuthor = TextOrEmpty(m_skinWidget.GetAuthor());
    const std::string engineVersion = TextOrEmpty(m_skinWidget.GetEngineVersion());
    if (paths && System::FileExists(paths->GetAboutFilePath()))
    {
        AppEngine::CGUISkinAboutDialog about(paths->GetAboutFilePath());
        // Kept hidden until it has been created and centred, so the user does not see it jump into
        // place.
        about.SetVisible(false);
        if (product)
            about.SetProductInfo(*product);
        about.DefineConstant("SKIN_NAME", skinName.empty() ? "No Name" : skinName.c_str());
        about.DefineConstant("SKIN_AUTHOR", skinAuthor.empty() ? "Unknown" : skinAuthor.c_str());
        about.DefineConstant("SKIN_ENGINE_VERSION", engineVersion.c_str());
        // If the dialog cannot be created, control falls through to the plain message below, so
        // the user still gets the information.
        if (about.Create(&m_skinWidget))
        {
            GUI::CenterWindow(about);
            about.SetVisible(true);
            about.RunModal();
            return;
        }
    }

    // The placeholder name is used only when there is no product information at all.
    const std::string productName = product ? TextOrEmpty(product->GetName()) : kNoProductName;
    std::string text = productName;
    // A name "Echo" with version "1.2" gives "Echo (v1.2)"; a null or empty version leaves the
    // name alone.
    if (product && product->GetVersion() && *product->GetVersion())
        text += std::string(" (v") + product->GetVersion() + ")";
    text += std::string("\n") + "\n" + kMakerFolderName + "\n" + kWebHost + "\n" + "\n";
    // Each optional line brings its own leading line break, so leaving one out does not leave a
    // gap.
    if (!skinName.empty())
        text += "\nSkin: " + skinName;
    if (!skinAuthor.empty())
        text += "\nSkin design: " + skinAuthor;
    if (const char* comment = m_skinWidget.GetComment(); comment && *comment)
        text += std::string("\nSkin comment: ") + comment;
    text += "\nSKML engine version: " + engineVersion;
    if (product)
        text += std::string("\n") + "\nCopyright: " + TextOrEmpty(product->GetCopyright());
    GUI::ShowInformationMessage(m_skinWidget.GetParentWindowHandle(), text.c_str(),
                                ("About " + productName).c_str());
}

void CAudioPluginSkinGUI::OpenWithShell(const char* target)
{
    // A spawner set on the editor takes precedence over the system one, so all shell launches can
    // be redirected in one place.
    System::ShellOpen(target, nullptr, m_spawner ? *m_spawner : System::GetSystemProcessSpawner());
}

void CAudioPluginSkinGUI::OpenSkinsPage()
{
    // The temporary string lives until the full statement ends, so its c_str() stays valid
    // throughout the call.
    OpenWithShell((std::string(kWebHost) + "/Skins/?plugin").c_str());
}

void CAudioPluginSkinGUI::OpenWebsitePage()
{
    OpenWithShell((std::string(kWebHost) + "/?plugin").c_str());
}

void CAudioPluginSkinGUI::OpenManualFile()
{
    // The path is looked up again on each use rather than kept from the time the menu was built.
    Core::CCharString path;
    GetManualFilePath(path);
    OpenWithShell(path.GetString());
}

void CAudioPluginSkinGUI::OpenLegalInformation()
{
    Core::CCharString path;
    GetLegalFolderPath(path);
    OpenWithShell(path.GetString());
}

// Leaves the argument untouched when there are no data paths, so callers pass in an empty string
// and can test its length afterwards. GetLegalFolderPath follows the same rule.
void CAudioPluginSkinGUI::GetManualFilePath(Core::CCharString& path) const
{
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
        path = paths->GetManualFilePath();
}

void CAudioPluginSkinGUI::GetLegalFolderPath(Core::CCharString& path) const
{
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
        path = paths->GetLegalPath();
}

} // namespace Morvo::Audio::Plugin
