/*
 * Loads or saves an object through a file the user picks in a dialog. Each dialog action holds a
 * file action that does the actual reading or writing, and the shared template passes the message
 * log, Connect and Disconnect on to it. Execute sets up the dialog, hands the chosen path to the
 * held action, runs it and then sets the result parameter.
 */
#include "elements/actions/CLaunchObjectDialogActions.h"

#include "elements/TypedLookups.h"
#include "elements/actions/CLaunchFileDialogAction.h"

#include "core/system/FileOperations.h"
#include "gui/dialogs/CFileDialog.h"

#include <memory>

namespace Morvo::AppEngine
{

namespace
{

// Runs the prepared dialog; the chosen path, or empty when cancelled.
System::CFilePath RunDialog(GUI::Dialogs::CFileDialog& dialog)
{
    char* chosen = nullptr;
    const bool ok = dialog.Run(nullptr, chosen);
    // The buffer must live until the returned path has been built from it, and it is freed after a
    // cancel too.
    const std::unique_ptr<char[]> owned(chosen);
    return ok && chosen ? System::CFilePath(chosen) : System::CFilePath();
}

} // namespace

// The held action is built from the object id and type alone; Execute supplies the path just
// before running it.
template <class FileAction>
TLaunchObjectDialogAction<FileAction>::TLaunchObjectDialogAction(
    const Containers::IConstNamedAttributes& attributes)
    : m_fileAction(ReadActionText(attributes, "object_id"), ReadActionText(attributes, "applicative_type")),
      m_fileTypes(ReadActionText(attributes, "file_types", "*")),
      m_title(ReadActionText(attributes, "title")), m_defaultPath(ReadActionText(attributes, "default_path")),
      m_resultParamId(ReadActionText(attributes, "result_param_id")),
      m_openBundles(ReadActionText(attributes, "open_bundles") == "true")
{
    m_defaultPath.NormalizeSeparators();
}

// The held action logs its binding failures through its own log, so both need the log before
// Connect is called.
template <class FileAction>
Core::IMessageLog* TLaunchObjectDialogAction<FileAction>::SetMessageLog(Core::IMessageLog* log)
{
    m_fileAction.SetMessageLog(log);
    return CBaseCustomAction::SetMessageLog(log);
}

template <class FileAction>
bool TLaunchObjectDialogAction<FileAction>::Connect(IAppModelConnect& model)
{
    // Both results are taken before they are combined, so a held action that fails to bind does
    // not keep the result parameter from being bound.
    const bool held = m_fileAction.Connect(model);
    const bool own = BindById(m_result, m_resultParamId, LookupWritableParam, model, GetMessageLog(),
                              "writable parameter");
    return held && own;
}

template <class FileAction>
void TLaunchObjectDialogAction<FileAction>::Disconnect()
{
    m_fileAction.Disconnect();
    m_result = nullptr;
}

// The template's members are defined in this file, so each file action used with it needs an
// instantiation here to link.
template class TLaunchObjectDialogAction<CLoadObjectAction>;
template class TLaunchObjectDialogAction<CSaveObjectAction>;

void CLaunchObjectLoadDialogAction::Execute()
{
    GUI::Dialogs::CFileOpenDialog dialog;
    if (m_defaultPath.GetLength() > 0)
    {
        System::EnsureFolderExists(m_defaultPath.GetString());
        dialog.SetInitialDirectory(m_defaultPath.GetString());
    }
    dialog.SetTitle(m_title);
    dialog.AddFilter(m_fileTypes, m_fileTypes);
    dialog.SetFileMustExist(true);
    const System::CFilePath chosen = RunDialog(dialog);
    const bool wasChosen = chosen.GetLength() > 0;
    if (wasChosen)
    {
        m_fileAction.SetFilePath(chosen.GetString());
        m_fileAction.Execute();
    }
    // 1 means that a file was chosen, even if the load then failed, as the held action returns no
    // status.
    if (m_result)
        m_result->SetValue(wasChosen ? 1.0 : 0.0);
}

bool CLaunchObjectSaveDialogAction::Connect(IAppModelConnect& model)
{
    m_defaultExtension = DefaultExtensionOf(m_fileTypes);
    return TLaunchObjectDialogAction::Connect(model);
}

void CLaunchObjectSaveDialogAction::Execute()
{
    GUI::Dialogs::CFileSaveDialog dialog;
    if (m_defaultPath.GetLength() > 0)
    {
        System::EnsureFolderExists(m_defaultPath.GetString());
        dialog.SetInitialDirectory(m_defaultPath.GetString());
    }
    dialog.SetTitle(m_title);
    dialog.AddFilter(m_fileTypes, m_fileTypes);
    if (m_defaultExtension.GetLength() > 0)
        dialog.SetDefaultExtension(m_defaultExtension);
    dialog.SetFileMustExist(false);
    const System::CFilePath chosen = RunDialog(dialog);
    const bool wasChosen = chosen.GetLength() > 0;
    if (wasChosen)
    {
        m_fileAction.SetFilePath(chosen.GetString());
        m_fileAction.Execute();
    }
    if (m_result)
        m_result->SetValue(wasChosen ? 1.0 : 0.0);
}

} // namespace Morvo::AppEngine
