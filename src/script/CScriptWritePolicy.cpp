/*
 * Turns a script's path into a decision and, if allowed, a file descriptor. Setting the skin or
 * user data folder recomputes the skin data folder, and these two folders together with the picked
 * files are the state that later calls check against. Reading resolves the whole path first and
 * judges where it ends; writing resolves only the folder, since the target may not exist yet, and
 * refuses a link as the last component. Both then ask IsAllowed.
 */
#include "script/CScriptWritePolicy.h"

#include "core/system/CFilePath.h"
#include "core/system/FileOperations.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvo::AngelScriptEngine
{

namespace
{
std::string RealPath(const std::string& path)
{
    if (path.empty())
        return "";
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Both are real paths.
bool LiesBelow(const std::string& path, const std::string& root)
{
    // "/" already ends in the separator that the test below looks for after the root.
    if (root == "/")
        return true;
    // The next character must end the component: with root "/s/blue", "/s/blue/a" passes but
    // "/s/blue2" does not.
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

std::string Normalized(const char* path)
{
    System::CFilePath normalized(path);
    normalized.NormalizeSeparators();
    return normalized.GetString();
}

// The last component of a folder path, "" for none.
std::string FolderName(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string::size_type slash = folder.rfind('/');
    std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    // "." or ".." would make the data folder "Skin Data" itself or its parent, shared by all
    // skins.
    return name == "." || name == ".." ? "" : name;
}
} // namespace

void CScriptWritePolicy::SetSkinFolder(const char* folder)
{
    m_skinFolder = folder ? Normalized(folder) : std::string();
    UpdateSkinDataFolder();
}

void CScriptWritePolicy::SetUserDataFolder(const char* folder)
{
    m_userDataFolder = folder ? Normalized(folder) : std::string();
    UpdateSkinDataFolder();
}

void CScriptWritePolicy::UpdateSkinDataFolder()
{
    // Cleared first, so a failure below leaves no folder rather than the previous skin's.
    m_skinDataFolder.clear();
    const std::string name = FolderName(m_skinFolder);
    if (m_userDataFolder.empty() || m_userDataFolder[0] != '/' || name.empty())
        return;
    System::CFilePath folder(m_userDataFolder.c_str());
    folder.AppendComponent("Skin Data");
    folder.AppendComponent(name.c_str());
    if (System::CreateFolderTree(folder.GetString()))
        m_skinDataFolder = folder.GetString();
}

void CScriptWritePolicy::AllowPickedPath(const char* path)
{
    // Resolved now, so a later change of skin folder does not move a pick. The folder must exist,
    // the file need not.
    auto target = SplitTarget(path);
    if (!target.first.empty() && std::find(m_pickedPaths.begin(), m_pickedPaths.end(), target) == m_pickedPaths.end())
        m_pickedPaths.push_back(std::move(target));
}

std::string CScriptWritePolicy::ResolvePath(const char* path) const
{
    System::CFilePath resolved(path);
    resolved.NormalizeSeparators();
    if (!m_skinFolder.empty())
        resolved.MakeAbsolute(m_skinFolder.c_str());
    return resolved.GetString();
}

std::string CScriptWritePolicy::CheckReadable(const char* path) const
{
    if (!path || !*path)
        return kNotRegular;
    const std::string resolved = ResolvePath(path);
    struct stat status = {};
    const std::string real = RealPath(resolved);
    if (real.empty() || stat(real.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return kNotRegular;
    if (m_skinFolder.empty())
        return "";
    const std::string::size_type slash = real.rfind('/');
    // For "/a.txt" the slash is at 0 and the substring would be empty, so the root is named
    // outright.
    const std::string folder = slash == 0 ? "/" : real.substr(0, slash);
    return IsAllowed(folder, real.substr(slash + 1)) ? "" : kOutside;
}

int CScriptWritePolicy::OpenForReading(const char* path) const
{
    if (!CheckReadable(path).empty())
        return -1;
    // The checked real path, so a link is not followed somewhere else now.
    return System::OpenRegularFile(RealPath(ResolvePath(path)).c_str());
}

std::pair<std::string, std::string> CScriptWritePolicy::SplitTarget(const char* path) const
{
    if (!path || !*path)
        return {};
    const std::string resolved = ResolvePath(path);
    if (resolved.empty() || resolved[0] != '/')
        return {};
    const std::string::size_type slash = resolved.rfind('/');
    std::string name = resolved.substr(slash + 1);
    // "/a/b/" leaves an empty name, and ".." would lead out of the folder about to be checked.
    if (name.empty() || name == "." || name == "..")
        return {};
    std::string folder = RealPath(slash == 0 ? "/" : resolved.substr(0, slash));
    if (folder.empty())
        return {};
    return {std::move(folder), std::move(name)};
}

bool CScriptWritePolicy::IsAllowed(const std::string& folder, const std::string& name) const
{
    for (const std::string& root : {m_skinFolder, m_skinDataFolder})
    {
        const std::string realRoot = RealPath(root);
        // An unset or missing root resolves to "" and must be skipped: as an empty prefix it would
        // match every absolute path.
        if (!realRoot.empty() && LiesBelow(folder, realRoot))
            return true;
    }
    // Folder and name must both match, so a pick opens up none of its neighbours.
    return std::find(m_pickedPaths.begin(), m_pickedPaths.end(), std::make_pair(folder, name)) != m_pickedPaths.end();
}

int CScriptWritePolicy::OpenForWriting(const char* path, bool append) const
{
    const auto [folder, name] = SplitTarget(path);
    if (folder.empty() || !IsAllowed(folder, name))
        return -1;

    // Open below the checked folder itself, so a link swapped in along the
    // path afterwards is not followed either.
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
        return -1;
    // Non-blocking, so a FIFO placed there cannot stall the script.
    const int descriptor = openat(folderDescriptor, name.c_str(),
                                  O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0), 0666);
    close(folderDescriptor);
    if (descriptor < 0)
        return -1;
    struct stat status = {};
    // Checked on the descriptor, so it is the opened file that is judged. Emptying waits until
    // then, which is why open is not given O_TRUNC.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || (!append && ftruncate(descriptor, 0) != 0))
    {
        close(descriptor);
        return -1;
    }
    // Only the non-blocking flag is dropped; O_APPEND stays set.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

} // namespace Morvo::AngelScriptEngine
