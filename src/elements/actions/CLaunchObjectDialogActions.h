#pragma once

#include "elements/actions/CObjectFileActions.h"

namespace Morvo::AppEngine
{

// What the object load and save dialogs share: the held file action, which
// they bind and unbind first, the dialog's attributes and "result_param_id"
// (1 when a file was chosen, else 0).
template <class FileAction>
class TLaunchObjectDialogAction : public CBaseCustomAction
{
public:
    explicit TLaunchObjectDialogAction(const Containers::IConstNamedAttributes& attributes);

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

protected:
    FileAction m_fileAction;
    Core::CCharString m_fileTypes;
    Core::CCharString m_title;
    System::CFilePath m_defaultPath;
    Core::CCharString m_resultParamId;
    bool m_openBundles = false;
    DataModel::ICaptureParam* m_result = nullptr;
};

// Chooses an existing file and loads the object from it.
class CLaunchObjectLoadDialogAction final : public TLaunchObjectDialogAction<CLoadObjectAction>
{
public:
    using TLaunchObjectDialogAction::TLaunchObjectDialogAction;

    void Execute() override;
};

// Chooses a file and saves the object to it.
class CLaunchObjectSaveDialogAction final : public TLaunchObjectDialogAction<CSaveObjectAction>
{
public:
    using TLaunchObjectDialogAction::TLaunchObjectDialogAction;

    bool Connect(IAppModelConnect& model) override;
    void Execute() override;

private:
    Core::CCharString m_defaultExtension;
};

class CLaunchObjectLoadDialogActionFactory final : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new CLaunchObjectLoadDialogAction(attributes);
    }
};

class CLaunchObjectSaveDialogActionFactory final : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new CLaunchObjectSaveDialogAction(attributes);
    }
};

} // namespace Morvo::AppEngine
