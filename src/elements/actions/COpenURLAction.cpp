/*
 * Turns an action's url, folder and program settings into one desktop open request. Connect binds
 * the optional model strings and root index; Execute reads their current values on every run,
 * resolves the path against the root folders and passes the result to Open, which chooses the
 * spawner. A value read from the model overwrites the attribute text kept in the member, so after
 * Disconnect an action carries on with the last value it read.
 */
#include "elements/actions/COpenURLAction.h"

#include "elements/TypedLookups.h"

#include "core/system/FileOperations.h"
#include "core/system/ShellOpen.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{

// An empty program is turned into null, so that "no program" reaches ShellOpen in one form only.
void Open(const char* target, const char* program, System::IProcessSpawner* spawner)
{
    if (program && !*program)
        program = nullptr;
    if (spawner)
        System::ShellOpen(target, program, *spawner);
    else
        System::ShellOpen(target, program);
}

} // namespace

COpenURLAction::COpenURLAction(const Containers::IConstNamedAttributes& attributes,
                               System::IProcessSpawner* spawner)
    : m_url(ReadActionText(attributes, "url")), m_application(ReadActionText(attributes, "application")),
      m_applicationAttribute(m_application), m_urlStringId(ReadActionText(attributes, "url_string_id")),
      m_applicationStringId(ReadActionText(attributes, "application_string_id")),
      m_rootIndexParamId(ReadActionText(attributes, "root_path_index_param_id")), m_spawner(spawner)
{
    m_roots.Parse(attributes.GetValue("root_path"));
}

// None of these bindings decides the result.
bool COpenURLAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    BindById(m_urlString, m_urlStringId, LookupConstString, model, log, "string");
    BindById(m_applicationString, m_applicationStringId, LookupConstString, model, log, "string");
    BindById(m_rootIndex, m_rootIndexParamId, LookupConstParam, model, log, "parameter");
    return true;
}

void COpenURLAction::Disconnect()
{
    m_urlString = nullptr;
    m_applicationString = nullptr;
    m_rootIndex = nullptr;
}

void COpenURLAction::Execute()
{
    if (m_urlString)
        m_url = m_urlString->GetValue();
    if (m_applicationString)
    {
        const char* program = m_applicationString->GetValue();
        // The test uses m_applicationAttribute because m_application is overwritten on every run.
        // With "viewer" as the attribute, a model value "viewer" is kept and "other" is logged and
        // emptied; an empty value skips the test without a warning.
        if (program && *program && m_applicationAttribute != program)
        {
            const std::string text = std::string("OpenUrl: program \"") + program +
                                     "\" is not the action's application; opening with the desktop opener.";
            LogWarning(text.c_str());
            program = "";
        }
        m_application = program;
    }
    // An application without a url still goes on, with an empty target.
    if (m_url.GetLength() == 0 && m_application.GetLength() == 0)
        return;
    System::CFilePath application(m_application);
    application.NormalizeSeparators();
    System::CFilePath url(m_url);
    if (!m_roots.IsEmpty())
    {
        url.NormalizeSeparators();
        // Without a bound index, -1 names no preferred root and the roots are tried in list order.
        m_roots.Resolve(url, true, m_rootIndex ? ToIndex(m_rootIndex->GetValue()) : -1);
    }
    Open(url.GetString(), application.GetString(), m_spawner);
}

COpenDirectoryAction::COpenDirectoryAction(const Containers::IConstNamedAttributes& attributes,
                                           System::IProcessSpawner* spawner)
    : m_url(ReadActionText(attributes, "url")), m_urlStringId(ReadActionText(attributes, "url_string_id")),
      m_spawner(spawner)
{
    m_roots.Parse(attributes.GetValue("root_path"));
}

bool COpenDirectoryAction::Connect(IAppModelConnect& model)
{
    BindById(m_urlString, m_urlStringId, LookupConstString, model, GetMessageLog(), "string");
    return true;
}

void COpenDirectoryAction::Execute()
{
    if (m_urlString)
        m_url = m_urlString->GetValue();
    System::CFilePath path(m_url);
    path.NormalizeSeparators();
    m_roots.Resolve(path, true, -1);
    if (path.GetLength() == 0)
        return;
    // This test needs the resolved path, so it comes after Resolve. Whatever is not a folder gives
    // way to its parent: for "/data/a.txt" the browser gets "/data".
    if (!System::IsFolder(path.GetString()))
        path.ToParent();
    Open(path.GetString(), nullptr, m_spawner);
}

} // namespace Morvo::AppEngine
