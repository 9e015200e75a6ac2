/*
 * Opens a folder chooser on the folder a model string names and writes the user's choice back into
 * that string. Connect binds the string; Execute reads it, looks a relative path up under the
 * roots parsed in the constructor, shows the dialog and stores the result.
 */
#include "elements/actions/CLaunchFolderSelectDialogAction.h"

#include "elements/TypedLookups.h"

#include "core/system/FileOperations.h"
#include "gui/dialogs/CFolderSelectDialog.h"

#include <memory>

namespace Morvo::AppEngine
{

CLaunchFolderSelectDialogAction::CLaunchFolderSelectDialogAction(
    const Containers::IConstNamedAttributes& attributes)
    : m_folderPathStringId(ReadActionText(attributes, "file_path_string_id"))
{
    m_roots.Parse(attributes.GetValue("root_path"));
}

bool CLaunchFolderSelectDialogAction::Connect(IAppModelConnect& model)
{
    return BindById(m_folderPath, m_folderPathStringId, LookupWritableString, model, GetMessageLog(),
                    "writable string");
}

void CLaunchFolderSelectDialogAction::Execute()
{
    GUI::Dialogs::CFolderSelectDialog dialog;
    if (m_folderPath)
    {
        System::CFilePath path(m_folderPath->GetValue());
        path.NormalizeSeparators();
        // The first root under which the folder exists wins: if "kits/a" is found only under the
        // second root, index 1 ends the loop. When no root has it, the dialog gets the relative
        // path as it is.
        if (path.GetLength() > 0 && !path.IsAbsolute())
            for (int index = 0; index < m_roots.GetCount(); ++index)
            {
                System::CFilePath candidate;
                if (m_roots.MakeCandidate(path, index, candidate) &&
                    System::FileExists(candidate.GetString()))
                {
                    path = candidate;
                    break;
                }
            }
        dialog.SetInitialFolder(path.GetString());
    }
    char* chosen = nullptr;
    const bool ok = dialog.Show(nullptr, chosen);
    // Owns the returned buffer from here on, so it is freed after a cancel too.
    const std::unique_ptr<char[]> owned(chosen);
    if (ok && chosen && m_folderPath)
    {
        System::CFilePath path(chosen);
        m_roots.FindContaining(path);
        m_folderPath->SetValue(path.GetString());
    }
}

} // namespace Morvo::AppEngine
