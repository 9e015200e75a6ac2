#pragma once

#include "elements/actions/CBaseCustomAction.h"
#include "elements/actions/CRootPathList.h"

namespace Morvo::AppEngine
{

// Lets the user choose a folder, starting from the one "file_path_string_id"
// names, and writes the choice back (relative to the root that holds it).
class CLaunchFolderSelectDialogAction final : public CBaseCustomAction
{
public:
    explicit CLaunchFolderSelectDialogAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override { m_folderPath = nullptr; }
    void Execute() override;

private:
    Core::CCharString m_folderPathStringId;
    CRootPathList m_roots;
    DataModel::ICaptureString* m_folderPath = nullptr;
};

class CLaunchFolderSelectDialogActionFactory final : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new CLaunchFolderSelectDialogAction(attributes);
    }
};

} // namespace Morvo::AppEngine
