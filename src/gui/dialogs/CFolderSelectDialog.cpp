/*
 * Fills a request for the system's folder browser, shows it and returns the chosen path as a new
 * array. The stored start folder is applied by a callback once the browser initialises.
 */
#include "gui/dialogs/CFolderSelectDialog.h"

#include "core/system/CFilePath.h"
#include "ws/responder.h"

#include <cstring>
#include <string>

namespace Morvo::GUI::Dialogs
{

void CFolderSelectDialog::SetInitialFolder(const char* path)
{
    if (!path)
    {
        m_initialFolder.Clear(false);
        return;
    }
    System::CFilePath normalized(path);
    normalized.NormalizeSeparators();
    m_initialFolder = normalized.GetString();
}

void CFolderSelectDialog::SetTitle(const char* title)
{
    m_title = title ? title : "";
    m_hasTitle = title != nullptr;
}

bool CFolderSelectDialog::Show(ws::WindowId owner, char*& path)
{
    path = nullptr;
    ws::FolderRequest request;
    request.owner = owner;
    if (m_hasTitle)
        request.title = m_title.GetString();
    request.flags = kBrowseFlags;
    // The callback captures its own copy of the folder, so it does not depend on this object's
    // string.
    const std::string preselect = m_initialFolder.GetString();
    request.on_init = [preselect](ws::FolderEvents& events)
    {
        if (!preselect.empty())
            events.set_selection(preselect);
    };
    const std::optional<std::string> chosen = ws::folder_dialog(request);
    // A path of 259 characters passes and one of 260 is refused. An embedded zero is refused
    // because the caller gets a plain C string, which would end there.
    if (!chosen || chosen->empty() || chosen->size() > size_t(kMaxPath) ||
        chosen->find('\0') != std::string::npos)
        return false;
    path = new char[chosen->size() + 1];
    std::memcpy(path, chosen->c_str(), chosen->size() + 1);
    return true;
}

} // namespace Morvo::GUI::Dialogs
