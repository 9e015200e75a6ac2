/*
 * Hands the reader one factory for each built-in action name, so that a skin can create these
 * actions by name. A table pairs names with new factories, and a loop then registers them in table
 * order, passing true to give each one to the reader.
 */
#include "elements/actions/BuiltInCustomActions.h"

#include "elements/actions/CLaunchFileDialogAction.h"
#include "elements/actions/CLaunchFolderSelectDialogAction.h"
#include "elements/actions/CLaunchObjectDialogActions.h"
#include "elements/actions/CObjectClipboardActions.h"
#include "elements/actions/CObjectFileActions.h"
#include "elements/actions/COpenURLAction.h"
#include "elements/actions/CShowMessageBoxAction.h"

#include "skin/reader/CSkinModelFactory.h"

namespace Morvo::AppEngine
{

bool RegisterBuiltInCustomActions(CSkinModelFactory& reader)
{
    const struct
    {
        const char* name;
        ICustomActionFactory* factory;
    } types[] = {
        {"DisplayFileOpenDialog", new CLaunchFileOpenDialogActionFactory},
        {"DisplayFileSaveDialog", new CLaunchFileSaveDialogActionFactory},
        {"DisplayFolderSelectDialog", new CLaunchFolderSelectDialogActionFactory},
        {"DisplayMessageBox", new CShowMessageBoxActionFactory},
        {"OpenUrl", new COpenURLActionFactory},
        {"OpenDirectory", new COpenDirectoryActionFactory},
        {"DisplayObjectLoadDialog", new CLaunchObjectLoadDialogActionFactory},
        {"DisplayObjectSaveDialog", new CLaunchObjectSaveDialogActionFactory},
        {"CopyObject", new CObjectCopyActionFactory},
        {"PasteObject", new CObjectPasteActionFactory},
        {"LoadObject", new CLoadObjectActionFactory},
        {"SaveObject", new CSaveObjectActionFactory},
    };
    bool all = true;
    // The &= has no short circuit, so the call is made for each entry even after a refusal.
    // Written with &&, the factories behind a refused one would neither be registered nor have an
    // owner.
    for (const auto& type : types)
        all &= reader.RegisterCustomActionFactory(type.name, type.factory, true);
    return all;
}

} // namespace Morvo::AppEngine
