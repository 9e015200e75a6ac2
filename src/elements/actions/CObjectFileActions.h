#pragma once

#include "elements/actions/CBaseCustomAction.h"
#include "elements/actions/CRootPathList.h"

#include "core/system/CFilePath.h"

namespace Morvo::Runtime
{
class IDynamicObject;
}

namespace Morvo::AppEngine
{

// The data-type id of an object file or clipboard entry: what the object's
// kind reads as ("" for no kind).
const char* GetDynamicObjectDataType(const Runtime::IDynamicObject* object);

// What loading and saving share: the object ("object_id"), the file
// ("file_path", or the value of "file_path_string_id") with its roots and
// preferred root ("root_path_index_param_id") and "applicative_type".
class CObjectFileAction : public CBaseCustomAction
{
public:
    explicit CObjectFileAction(const Containers::IConstNamedAttributes& attributes);
    // Held by the object dialogs, which set only these two.
    CObjectFileAction(const char* objectId, const char* applicativeType);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    void SetFilePath(const char* path);

protected:
    // The file's path, normalised, before any root is applied.
    System::CFilePath GetPath() const;

    Core::CCharString m_objectId;
    System::CFilePath m_filePath;
    Core::CCharString m_filePathStringId;
    Core::CCharString m_rootIndexParamId;
    Core::CCharString m_applicativeType;
    CRootPathList m_roots;

    Runtime::IDynamicObject* m_object = nullptr;
    DataModel::IConstCaptureString* m_filePathString = nullptr;
    DataModel::IConstCaptureParam* m_rootIndex = nullptr;
};

// Reads an object file into the object, with the model's "alive" held at 0
// meanwhile. Files come from anywhere: one over kMaxFileSize, unreadable,
// malformed, of another data or application type, or without "content"
// shows the "Load File Error" box and leaves the object as it was.
class CLoadObjectAction final : public CObjectFileAction
{
public:
    static constexpr long long kMaxFileSize = 16ll * 1024 * 1024;

    using CObjectFileAction::CObjectFileAction;

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    DataModel::ICaptureParam* m_alive = nullptr;
};

// Writes the object into an object file (root "Export": "applicative_type",
// "data_type", "content"). The file is replaced only by a complete write:
// the document goes to a temporary file beside it, renamed over it once
// saved; on failure the old file stays and an error is logged.
class CSaveObjectAction final : public CObjectFileAction
{
public:
    using CObjectFileAction::CObjectFileAction;

    void Execute() override;
};

class CLoadObjectActionFactory final : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new CLoadObjectAction(attributes);
    }
};

class CSaveObjectActionFactory final : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new CSaveObjectAction(attributes);
    }
};

} // namespace Morvo::AppEngine
