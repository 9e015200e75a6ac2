#pragma once

#include "elements/actions/CBaseCustomAction.h"
#include "elements/actions/CRootPathList.h"

#include <memory>

namespace Morvo::GUI::Dialogs
{
class CFileDialog;
}

namespace Morvo::AppEngine
{

// Lets the user choose a file and writes the choice into the model: the
// path (relative to the root that holds it) into "file_path_string_id", the
// root's index into "root_path_index_param_id", the name without extension
// into "file_name_string_id" and 1 (0 when cancelled) into
// "result_param_id". The dialog opens on the current file when its folder
// still exists, else on "default_path" or a root.
class CLaunchFileDialogAction : public CBaseCustomAction
{
public:
    CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes);

    // The attributes both dialog types share (all but the two above).
    void ReadSharedAttributes(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

protected:
    virtual bool IsSaveDialog() const = 0;
    virtual std::unique_ptr<GUI::Dialogs::CFileDialog> MakeDialog() const = 0;

    const Core::CCharString& GetFileTypes() const { return m_fileTypes; }

private:
    // Where the dialog starts; the proposed name for saving.
    void PrepareStart(GUI::Dialogs::CFileDialog& dialog, int preferredRoot) const;
    void StoreChoice(const char* chosen);

    Core::CCharString m_filePathStringId;
    Core::CCharString m_fileNameStringId;
    Core::CCharString m_resultParamId;
    Core::CCharString m_rootIndexParamId;
    Core::CCharString m_fileTypes;
    Core::CCharString m_title;
    System::CFilePath m_defaultPath;
    CRootPathList m_roots;
    bool m_openBundles = false;
    Core::CCharString m_defaultExtension;

    DataModel::ICaptureString* m_filePath = nullptr;
    DataModel::ICaptureString* m_fileName = nullptr;
    DataModel::ICaptureParam* m_result = nullptr;
    DataModel::ICaptureParam* m_rootIndex = nullptr;
};

class CLaunchFileOpenDialogAction final : public CLaunchFileDialogAction
{
public:
    using CLaunchFileDialogAction::CLaunchFileDialogAction;

protected:
    bool IsSaveDialog() const override { return false; }
    std::unique_ptr<GUI::Dialogs::CFileDialog> MakeDialog() const override;
};

class CLaunchFileSaveDialogAction final : public CLaunchFileDialogAction
{
public:
    using CLaunchFileDialogAction::CLaunchFileDialogAction;

protected:
    bool IsSaveDialog() const override { return true; }
    std::unique_ptr<GUI::Dialogs::CFileDialog> MakeDialog() const override;
};

// Makes the dialog action of its type, then fills the shared attributes.
class CLaunchFileDialogActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;

protected:
    virtual CLaunchFileDialogAction* CreateDialogAction(const Containers::IConstNamedAttributes& attributes,
                                                        const char* filePathStringId,
                                                        const char* fileTypes) = 0;
};

class CLaunchFileOpenDialogActionFactory final : public CLaunchFileDialogActionFactory
{
protected:
    CLaunchFileDialogAction* CreateDialogAction(const Containers::IConstNamedAttributes& attributes,
                                                const char* filePathStringId, const char* fileTypes) override;
};

class CLaunchFileSaveDialogActionFactory final : public CLaunchFileDialogActionFactory
{
protected:
    CLaunchFileDialogAction* CreateDialogAction(const Containers::IConstNamedAttributes& attributes,
                                                const char* filePathStringId, const char* fileTypes) override;
};

// The save dialogs' default extension: the first ';' item of the pattern
// list with every "*." removed ("*.xml;*.txt" gives "xml", "*" gives "*").
Core::CCharString DefaultExtensionOf(const char* fileTypes);

} // namespace Morvo::AppEngine
