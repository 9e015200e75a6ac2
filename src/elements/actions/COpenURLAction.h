#pragma once

#include "elements/actions/CBaseCustomAction.h"
#include "elements/actions/CRootPathList.h"

namespace Morvo::System
{
class IProcessSpawner;
}

namespace Morvo::AppEngine
{

// Opens "url" (or the value of "url_string_id") with the desktop's opener,
// or with the program "application" names. With root folders the url is a
// path resolved against them; without, it is passed on untouched. A program
// named by "application_string_id" is started only when it is the element's
// own "application": model strings (scripts, presets, pasted values) must not
// choose what runs.
class COpenURLAction final : public CBaseCustomAction
{
public:
    // Null spawner: the system's. Borrowed.
    COpenURLAction(const Containers::IConstNamedAttributes& attributes, System::IProcessSpawner* spawner);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    Core::CCharString m_url;
    Core::CCharString m_application;
    Core::CCharString m_applicationAttribute;
    Core::CCharString m_urlStringId;
    Core::CCharString m_applicationStringId;
    Core::CCharString m_rootIndexParamId;
    CRootPathList m_roots;
    System::IProcessSpawner* m_spawner;

    DataModel::IConstCaptureString* m_urlString = nullptr;
    DataModel::IConstCaptureString* m_applicationString = nullptr;
    DataModel::IConstCaptureParam* m_rootIndex = nullptr;
};

// Shows a folder (the folder holding it, for a file) in the file browser.
class COpenDirectoryAction final : public CBaseCustomAction
{
public:
    COpenDirectoryAction(const Containers::IConstNamedAttributes& attributes,
                         System::IProcessSpawner* spawner);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override { m_urlString = nullptr; }
    void Execute() override;

private:
    Core::CCharString m_url;
    Core::CCharString m_urlStringId;
    CRootPathList m_roots;
    System::IProcessSpawner* m_spawner;

    DataModel::IConstCaptureString* m_urlString = nullptr;
};

// The spawner (null: the system's) is borrowed and handed to each action.
class COpenURLActionFactory final : public CBaseCustomActionFactory
{
public:
    explicit COpenURLActionFactory(System::IProcessSpawner* spawner = nullptr) : m_spawner(spawner) {}
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new COpenURLAction(attributes, m_spawner);
    }

private:
    System::IProcessSpawner* m_spawner;
};

class COpenDirectoryActionFactory final : public CBaseCustomActionFactory
{
public:
    explicit COpenDirectoryActionFactory(System::IProcessSpawner* spawner = nullptr) : m_spawner(spawner) {}
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new COpenDirectoryAction(attributes, m_spawner);
    }

private:
    System::IProcessSpawner* m_spawner;
};

} // namespace Morvo::AppEngine
