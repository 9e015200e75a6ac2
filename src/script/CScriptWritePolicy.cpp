#include "script/CScriptWritePolicy.h"

#include "core/system/AppFolders.h"
#include "core/system/CFilePath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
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

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    passwd entry = {};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

// Both are real paths.
bool LiesBelow(const std::string& path, const std::string& root)
{
    if (root == "/")
        return true;
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

std::string DocumentsRoot()
{
    char* folder = nullptr;
    System::GetDocumentsFolder(&folder);
    const std::unique_ptr<char[]> owned(folder);
    const std::string documents = RealPath(folder ? folder : "");
    if (documents.empty() || documents == "/")
        return "";
    // A documents folder that is the home folder or above it would open the
    // whole home (or more) to every skin.
    const std::string home = RealPath(HomeFolder());
    if (!home.empty() && LiesBelow(home, documents))
        return "";
    return documents;
}

std::string Normalized(const char* path)
{
    System::CFilePath normalized(path);
    normalized.NormalizeSeparators();
    return normalized.GetString();
}
} // namespace

void CScriptWritePolicy::SetSkinFolder(const char* folder)
{
    m_skinFolder = folder ? Normalized(folder) : std::string();
}

void CScriptWritePolicy::AddRoot(const char* folder)
{
    if (folder && *folder)
        m_roots.push_back(Normalized(folder));
}

std::string CScriptWritePolicy::ResolvePath(const char* path) const
{
    System::CFilePath resolved(path);
    resolved.NormalizeSeparators();
    if (!m_skinFolder.empty())
        resolved.MakeAbsolute(m_skinFolder.c_str());
    return resolved.GetString();
}

std::vector<std::string> CScriptWritePolicy::RealRoots() const
{
    std::vector<std::string> roots;
    auto add = [&roots](const std::string& root) {
        if (!root.empty())
            roots.push_back(root);
    };
    if (!m_skinFolder.empty())
        add(RealPath(m_skinFolder));
    add(DocumentsRoot());
    for (const std::string& root : m_roots)
        add(RealPath(root));
    return roots;
}

int CScriptWritePolicy::OpenForWriting(const char* path, bool append) const
{
    if (!path || !*path)
        return -1;
    const std::string resolved = ResolvePath(path);
    if (resolved.empty() || resolved[0] != '/')
        return -1;
    const std::string::size_type slash = resolved.rfind('/');
    const std::string name = resolved.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return -1;
    const std::string folder = RealPath(slash == 0 ? "/" : resolved.substr(0, slash));
    if (folder.empty())
        return -1;
    bool allowed = false;
    for (const std::string& root : RealRoots())
        allowed = allowed || LiesBelow(folder, root);
    if (!allowed)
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
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || (!append && ftruncate(descriptor, 0) != 0))
    {
        close(descriptor);
        return -1;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

} // namespace Morvo::AngelScriptEngine
