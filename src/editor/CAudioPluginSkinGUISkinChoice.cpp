/*
 * Decides which skin file the editor shows, loads it and keeps the preset's choice and the global
 * setting in step. LoadSkin tries the current path and then works through a chain of fallbacks,
 * with LoadSkinFile making each single attempt and ChooseSkinFile asking the user. The methods
 * share m_skinFilePath and m_useDefaultSkin, which have to be set before a load because the load
 * reads them. Since an attempt destroys the shown skin first, callers that want to keep its
 * position read that beforehand.
 */
#include "editor/CAudioPluginSkinGUI.h"

#include "core/containers/IConstValueIterator.h"
#include "core/system/CFilePath.h"
#include "core/system/FileOperations.h"
#include "gui/dialogs/CFileDialog.h"
#include "gui/widgets/SystemFunctions.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"
#include "skin/model/ISkinModel.h"
#include "skin/plugin/DefinePluginSkinConstants.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

namespace SkinChoice
{

constexpr const char* kChooseAgain = "Could not load skin. Please choose a valid skin file or cancel.";
constexpr const char* kLoadingGlobal = "Loading global skin.";
constexpr const char* kGlobalFailed = "Could not load global skin. Loading factory default skin instead.";
constexpr const char* kFactoryFailed = "Could not load factory default skin. Please reinstall the software.";

// Only a file is handed to the skin engine: a missing path is a failed
// load without the parser's own report.
bool IsSkinFile(const char* path)
{
    return path && *path && System::FileExists(path) && !System::IsFolder(path);
}

void CopyDefines(AppEngine::CSkinUIFactory& loader, const Containers::CNamedAttributes& defines)
{
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(defines.CreateNameIterator());
    for (names->First(); !names->IsEnd(); names->Next())
        loader.DefineSkinConstant(names->GetValue(), defines.GetValue(names->GetValue()));
}

} // namespace SkinChoice

void CAudioPluginSkinGUI::GetGlobalSkinFile(Core::CCharString& path) const
{
    const IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings();
    // Without settings the caller's path stays as it was, whereas a null skin from existing
    // settings empties it.
    if (!settings)
        return;
    char* skin = nullptr;
    settings->GetSkinFile(&skin);
    const std::unique_ptr<char[]> owned(skin);
    path = skin ? skin : "";
}

void CAudioPluginSkinGUI::SetGlobalSkinFile(const char* path)
{
    IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings();
    if (!settings)
        return;
    settings->SetSkinFile(path ? path : "");
    settings->Save();
}

void CAudioPluginSkinGUI::GetFactoryDefaultSkinFile(Core::CCharString& path) const
{
    const IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings();
    if (!settings)
        return;
    char* skin = nullptr;
    settings->GetDefaultSkinFile(&skin);
    const std::unique_ptr<char[]> owned(skin);
    path = skin ? skin : "";
}

void CAudioPluginSkinGUI::ShowSkinMessage(const char* text, const char* caption, bool error)
{
    // The message belongs to the parent of the isolation window, because the skin widget may just
    // have been destroyed by a failed load.
    const ws::WindowId owner = m_isolation.GetParentWindowHandle();
    if (error)
        GUI::ShowErrorMessage(owner, text, caption);
    else
        GUI::ShowInfoMessage(owner, text, caption);
}

bool CAudioPluginSkinGUI::LoadSkin()
{
    using namespace SkinChoice;
    // An empty path turns the preset over to the global skin, flag included, so the rest of the
    // method treats both cases alike.
    if (m_useDefaultSkin || m_skinFilePath.GetLength() == 0)
    {
        GetGlobalSkinFile(m_skinFilePath);
        m_useDefaultSkin = true;
    }
    if (LoadSkinFile())
        return true;

    ShowSkinMessage(kChooseAgain, "Error", true);
    bool loaded = ChooseSkinFile();
    // When the global skin itself was the one that failed, trying it again is pointless, and the
    // method goes on to the factory skin.
    if (!loaded && !m_useDefaultSkin)
    {
        // The preset's own skin failed: the preset falls back on the
        // global skin.
        m_useDefaultSkin = true;
        ShowSkinMessage(kLoadingGlobal, "Information", false);
        GetGlobalSkinFile(m_skinFilePath);
        loaded = LoadSkinFile();
        if (!loaded)
            ShowSkinMessage(kGlobalFailed, "Error", true);
    }
    // Reached after a cancelled dialog with the other choices used up. This is the last attempt,
    // and its failure is the one case in which LoadSkin returns false.
    if (!loaded)
    {
        GetFactoryDefaultSkinFile(m_skinFilePath);
        if (!LoadSkinFile())
        {
            ShowSkinMessage(kFactoryFailed, "Error", true);
            return false;
        }
    }
    // Whatever replaced a global skin that failed is the global skin now.
    if (m_useDefaultSkin)
    {
        Core::CCharString global;
        GetGlobalSkinFile(global);
        // If a preset's own skin fails, the dialog is cancelled and the global skin fails too, the
        // factory path ends up here and is saved as the new global skin. The comparison spares a
        // save when nothing differs.
        if (!(m_skinFilePath == global))
            SetGlobalSkinFile(m_skinFilePath.GetString());
    }
    return true;
}

bool CAudioPluginSkinGUI::LoadSkinFile()
{
    // The old widget goes before the objects its skin may refer to are released. From here on a
    // failed attempt leaves no skin on screen.
    m_skinWidget.Destroy();
    ReleaseSkinObjects();
    AppEngine::CSkinUIFactory& loader = m_skinWidget.GetLoader();
    Containers::CNamedAttributes constants;
    DefinePluginSkinConstants(&m_connections, &constants);
    // A user's skin may read the product's own files, as its defines name
    // them; everything else stays outside its reach.
    m_skinWidget.AddIncludeRoot(constants.GetValue("PLUGIN_DATA_PATH"));
    m_skinWidget.AddIncludeRoot(constants.GetValue("PLUGIN_USER_DOCUMENTS_PATH"));
    SkinChoice::CopyDefines(loader, constants);
    SkinChoice::CopyDefines(loader, m_skinDefines);

    const char* path = m_skinFilePath.GetString();
    // The model has to be parsed before creation, because the ids it refers to decide which editor
    // objects are published, and these must be there when the widget is built.
    if (!SkinChoice::IsSkinFile(path) || !m_skinWidget.PreParseModel(path))
        return false;
    // The editor's actions and objects and the plug-in model join the skin
    // here, each only when the skin refers to its id.
    PublishEditorObjects(m_skinWidget.GetSkinUI().GetSkinModel().GetReferencedObjects());
    return m_skinWidget.CreateWithSkin(&m_isolation, path, true);
}

bool CAudioPluginSkinGUI::ChooseSkinFile()
{
    // Each attempt overwrites the member, so the copy lets every new dialog start from the
    // original file. After a cancel the member still holds the last file that failed, and the
    // caller has to deal with that.
    const Core::CCharString initial = m_skinFilePath;
    const bool startOnInitial = SkinChoice::IsSkinFile(initial.GetString());
    for (;;)
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle(m_useDefaultSkin ? "Choose global skin" : "Choose skin for current preset");
        dialog.AddFilter("Skin Files (*.xml)", "*.xml");
        if (startOnInitial)
            dialog.SetFileName(initial.GetString());
        char* chosen = nullptr;
        if (!dialog.Run(&m_isolation, chosen))
            return false;
        // The string takes over the buffer from the dialog, hence no unique_ptr as in the other
        // places.
        m_skinFilePath.Attach(chosen);
        if (LoadSkinFile())
            return true;
        ShowSkinMessage(SkinChoice::kChooseAgain, "Error", true);
    }
}

void CAudioPluginSkinGUI::MarkPresetSkinChanged()
{
    SetChangedSincePresetLoaded(true);
    SaveUndoSnapshot();
}

void CAudioPluginSkinGUI::LoadPresetSkin(const char* path)
{
    if (!path)
        return;
    // Read before loading, since LoadSkin destroys and rebuilds the widget; it is applied again
    // once the new skin stands.
    const Core::C2DPoint position = m_skinWidget.GetPositionInParent();
    m_skinFilePath = path;
    m_useDefaultSkin = false;
    if (!LoadSkin())
        return;
    m_skinWidget.SetPosition(position);
    MarkPresetSkinChanged();
}

void CAudioPluginSkinGUI::SetPresetSkinFile(const char* path)
{
    if (!path)
        return;
    System::CFilePath normalized(path);
    normalized.NormalizeSeparators();
    // Setting the same file again is no change, so neither the flag nor the undo history is
    // touched. A new path is just stored here, without loading it.
    if (m_skinFilePath == normalized.GetString())
        return;
    m_skinFilePath = path;
    m_useDefaultSkin = false;
    MarkPresetSkinChanged();
}

bool CAudioPluginSkinGUI::SetPresetSkinAndLoad(const char* path)
{
    m_useDefaultSkin = false;
    // A null path becomes empty, which LoadSkin takes as a request for the global skin.
    m_skinFilePath = path ? path : "";
    return LoadSkin();
}

void CAudioPluginSkinGUI::ChooseSkinForPreset()
{
    const Core::C2DPoint position = m_skinWidget.GetPositionInParent();
    const bool previousDefault = m_useDefaultSkin;
    const Core::CCharString previousPath = m_skinFilePath;
    m_useDefaultSkin = false;
    if (!ChooseSkinFile())
    {
        // A failed choice destroyed the skin and left its file in the
        // path: the skin shown before comes back.
        bool restored = false;
        // A dialog cancelled at once leaves the path alone and the shown skin in place, so nothing
        // has to be loaded and the flag alone is put back.
        if (!(m_skinFilePath == previousPath))
        {
            m_skinFilePath = previousPath;
            restored = LoadSkin();
        }
        if (!restored)
        {
            m_useDefaultSkin = previousDefault;
            return;
        }
    }
    m_useDefaultSkin = false;
    m_skinWidget.SetPosition(position);
    MarkPresetSkinChanged();
}

void CAudioPluginSkinGUI::UseGlobalSkin()
{
    if (m_useDefaultSkin)
        return;
    m_useDefaultSkin = true;
    const Core::CCharString previousPath = m_skinFilePath;
    GetGlobalSkinFile(m_skinFilePath);
    // If both paths name the same file, the right skin is already showing and a reload would gain
    // nothing.
    if (m_skinFilePath == previousPath)
        return;
    LoadSkin();
    MarkPresetSkinChanged();
}

void CAudioPluginSkinGUI::SaveAsGlobalSkin()
{
    if (!m_connections.GetDefaultSettings())
        return;
    // A preset that had a skin of its own now differs from its file.
    SetChangedSincePresetLoaded(!m_useDefaultSkin);
    // Must follow the line above, which still needs the old value to tell whether the preset had
    // its own skin.
    m_useDefaultSkin = true;
    Core::CCharString global;
    GetGlobalSkinFile(global);
    if (!(m_skinFilePath == global))
        SetGlobalSkinFile(m_skinFilePath.GetString());
}

} // namespace Morvo::Audio::Plugin
