/*
 * Runs a file open or save dialog as a custom action and writes the outcome to model objects. The
 * factory creates the action and reads its attributes, Connect resolves the ids to model objects,
 * and Execute then sets up the dialog from their current values, runs it and stores the choice.
 * Each binding is optional and is tested for null before use. Open and save share all of this and
 * differ in the dialog they make and in the IsSaveDialog branches.
 */
#include "elements/actions/CLaunchFileDialogAction.h"

#include "elements/TypedLookups.h"

#include "core/system/FileOperations.h"
#include "gui/dialogs/CFileDialog.h"

#include <cstring>
#include <memory>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

// Tests only the folder part, so a file that does not exist yet still passes. A bare name without
// a folder fails.
bool FolderOfExists(const System::CFilePath& path)
{
    const std::unique_ptr<char[]> folder(path.GetFolder());
    return folder[0] != '\0' && System::IsFolder(folder.get());
}

} // namespace

Core::CCharString DefaultExtensionOf(const char* fileTypes)
{
    std::string first(fileTypes ? fileTypes : "");
    // Only the first pattern counts: "*.wav;*.aif" is cut to "*.wav" and then stripped to "wav".
    first = first.substr(0, first.find(';'));
    for (size_t at = first.find("*."); at != std::string::npos; at = first.find("*."))
        first.erase(at, 2);
    return Core::CCharString(first.c_str());
}

CLaunchFileDialogAction::CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes)
    : m_filePathStringId(filePathStringId), m_fileTypes(fileTypes)
{
}

void CLaunchFileDialogAction::ReadSharedAttributes(const Containers::IConstNamedAttributes& attributes)
{
    m_fileNameStringId = ReadActionText(attributes, "file_name_string_id");
    m_resultParamId = ReadActionText(attributes, "result_param_id");
    m_rootIndexParamId = ReadActionText(attributes, "root_path_index_param_id");
    m_title = ReadActionText(attributes, "title");
    m_defaultPath = System::CFilePath(ReadActionText(attributes, "default_path"));
    m_defaultPath.NormalizeSeparators();
    m_roots.Parse(attributes.GetValue("root_path"));
    m_openBundles = ReadActionText(attributes, "open_bundles") == "true";
}

bool CLaunchFileDialogAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    // Each lookup runs even after an earlier one failed, so that one Connect logs all the ids that
    // cannot be bound.
    bool all = BindById(m_filePath, m_filePathStringId, LookupWritableString, model, log, "writable string");
    all &= BindById(m_fileName, m_fileNameStringId, LookupWritableString, model, log, "writable string");
    all &= BindById(m_result, m_resultParamId, LookupWritableParam, model, log, "writable parameter");
    all &= BindById(m_rootIndex, m_rootIndexParamId, LookupWritableParam, model, log, "writable parameter");
    if (IsSaveDialog())
        m_defaultExtension = DefaultExtensionOf(m_fileTypes);
    return all;
}

void CLaunchFileDialogAction::Disconnect()
{
    m_filePath = nullptr;
    m_fileName = nullptr;
    m_result = nullptr;
    m_rootIndex = nullptr;
}

void CLaunchFileDialogAction::Execute()
{
    const std::unique_ptr<GUI::Dialogs::CFileDialog> dialog = MakeDialog();
    if (IsSaveDialog() && m_defaultExtension.GetLength() > 0)
        dialog->SetDefaultExtension(m_defaultExtension);
    dialog->SetFileMustExist(!IsSaveDialog());

    // No bound parameter, a value that is no int and an index outside the list all end up as -1,
    // which from here on means no preferred root.
    int preferred = m_rootIndex ? ToIndex(m_rootIndex->GetValue()) : -1;
    if (!m_roots.IsValidIndex(preferred))
        preferred = -1;
    PrepareStart(*dialog, preferred);

    dialog->AddFilter(m_fileTypes, m_fileTypes);
    dialog->SetTitle(m_title);

    char* chosen = nullptr;
    const bool ok = dialog->Run(nullptr, chosen);
    // Takes over the array before the choice is stored, so it is freed however the method is left.
    const std::unique_ptr<char[]> owned(chosen);
    if (ok && chosen)
        StoreChoice(chosen);
    // Written last and also after a cancel, so whoever reacts to the result finds the strings
    // already updated.
    SetInGesture(m_result, ok && chosen ? 1.0 : 0.0);
}

// First looks for the stored path in an existing folder; if that fails, falls back to a start
// folder and, for saving, a proposed name.
void CLaunchFileDialogAction::PrepareStart(GUI::Dialogs::CFileDialog& dialog, int preferredRoot) const
{
    if (!m_filePath)
        return;
    System::CFilePath path(m_filePath->GetValue());
    path.NormalizeSeparators();
    bool found = false;
    if (path.GetLength() > 0)
    {
        if (path.IsAbsolute())
            found = FolderOfExists(path);
        else
        {
            const auto tryRoot = [&](int index)
            {
                System::CFilePath candidate;
                if (!m_roots.MakeCandidate(path, index, candidate) || !FolderOfExists(candidate))
                    return false;
                // `path` changes only on success. After a failed search it still holds the stored
                // relative path, whose last part may be proposed below.
                path = candidate;
                return true;
            };
            // The preferred root goes first, then the roots in list order until one fits.
            found = preferredRoot >= 0 && tryRoot(preferredRoot);
            for (int index = 0; !found && index < m_roots.GetCount(); ++index)
                found = tryRoot(index);
        }
    }
    if (found)
    {
        dialog.SetFileName(path.GetString());
        return;
    }

    System::CFilePath folder(m_defaultPath);
    // The default path wins; the preferred root only stands in when it is empty.
    if (folder.GetLength() == 0)
        if (const System::CFilePath* root = m_roots.GetFolder(preferredRoot))
            folder = *root;
    if (folder.GetLength() > 0)
    {
        System::EnsureFolderExists(folder.GetString());
        dialog.SetInitialDirectory(folder.GetString());
    }
    const char* name = m_fileName ? m_fileName->GetValue() : nullptr;
    const bool hasName = name && *name;
    // The stored path's last part takes precedence over the file name string. With folder
    // "/Presets" and the path "Old/Lead.txt", the proposal is "/Presets/Lead.txt".
    if (IsSaveDialog() && (path.GetLength() > 0 || hasName))
    {
        System::CFilePath proposed(folder);
        if (path.GetLength() > 0)
        {
            const std::unique_ptr<char[]> last(path.GetName());
            proposed.AppendComponent(last.get());
        }
        else
            proposed.AppendComponent(name);
        proposed.NormalizeSeparators();
        dialog.SetFileName(proposed.GetString());
    }
}

void CLaunchFileDialogAction::StoreChoice(const char* chosen)
{
    if (m_filePath || m_rootIndex)
    {
        System::CFilePath path(chosen);
        const int root = m_roots.FindContaining(path);
        // The root index is set before the path, so a reader of the new path finds its index in
        // place.
        SetInGesture(m_rootIndex, root);
        if (m_filePath)
            m_filePath->SetValue(path.GetString());
    }
    if (m_fileName)
    {
        const std::unique_ptr<char[]> name(System::CFilePath(chosen).GetNameWithoutExtension());
        m_fileName->SetValue(name.get());
    }
}

std::unique_ptr<GUI::Dialogs::CFileDialog> CLaunchFileOpenDialogAction::MakeDialog() const
{
    return std::make_unique<GUI::Dialogs::CFileOpenDialog>();
}

std::unique_ptr<GUI::Dialogs::CFileDialog> CLaunchFileSaveDialogAction::MakeDialog() const
{
    return std::make_unique<GUI::Dialogs::CFileSaveDialog>();
}

ICustomAction* CLaunchFileDialogActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    const Core::CCharString filePath = ReadActionText(attributes, "file_path_string_id");
    const Core::CCharString fileTypes = ReadActionText(attributes, "file_types", "*");
    CLaunchFileDialogAction* action = CreateDialogAction(attributes, filePath, fileTypes);
    // The derived factory picks only the class; the common attributes are read here, before anyone
    // can connect the action.
    if (action)
        action->ReadSharedAttributes(attributes);
    return action;
}

CLaunchFileDialogAction*
CLaunchFileOpenDialogActionFactory::CreateDialogAction(const Containers::IConstNamedAttributes&,
                                                       const char* filePathStringId, const char* fileTypes)
{
    return new CLaunchFileOpenDialogAction(filePathStringId, fileTypes);
}

CLaunchFileDialogAction*
CLaunchFileSaveDialogActionFactory::CreateDialogAction(const Containers::IConstNamedAttributes&,
                                                       const char* filePathStringId, const char* fileTypes)
{
    return new CLaunchFileSaveDialogAction(filePathStringId, fileTypes);
}

} // namespace Morvo::AppEngine
