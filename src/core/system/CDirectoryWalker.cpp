/*
 * Lists one folder through opendir and readdir. The open stream is the state that decides
 * everything: while it is set the walker stands at an entry, and ReadEntry closes it through Reset
 * when no entry is left, which is what IsEnd reports. Next does nothing without a stream, so First
 * has to come before it.
 */
#include "core/system/CDirectoryWalker.h"

#include "core/system/detail/SystemPath.h"

#include <cstring>
#include <sys/stat.h>

namespace Morvo::System
{

CDirectoryWalker::CDirectoryWalker(const char* folderPath) : m_folder(folderPath) {}

CDirectoryWalker::CDirectoryWalker(const CDirectoryWalker& other) : m_folder(other.m_folder) {}

CDirectoryWalker& CDirectoryWalker::operator=(const CDirectoryWalker& other)
{
    if (this != &other)
    {
        // Ends a walk in progress, as the open stream belongs to the old folder.
        Reset();
        m_folder = other.m_folder;
    }
    return *this;
}

CDirectoryWalker::~CDirectoryWalker()
{
    Reset();
}

bool CDirectoryWalker::IsEnd() const
{
    return m_search == nullptr;
}

void CDirectoryWalker::Reset()
{
    if (m_search)
        closedir(m_search);
    m_search = nullptr;
    std::memset(m_name, 0, sizeof m_name);
    m_isDirectory = false;
}

void CDirectoryWalker::First()
{
    Reset();
    const std::string folder = detail::ToSystemPath(m_folder.GetString());
    if (folder.empty())
        return;
    m_search = opendir(folder.c_str());
    if (m_search)
        ReadEntry();
}

void CDirectoryWalker::Next()
{
    if (m_search)
        ReadEntry();
}

const char* CDirectoryWalker::GetValue() const
{
    return m_name;
}

bool CDirectoryWalker::IsDirectory() const
{
    return m_isDirectory;
}

void CDirectoryWalker::ReadEntry()
{
    // Null stands for a read error as well as for the last entry; both end the walk.
    const dirent* entry = readdir(m_search);
    if (!entry)
    {
        Reset();
        return;
    }
    const std::size_t length = strnlen(entry->d_name, sizeof m_name - 1);
    std::memcpy(m_name, entry->d_name, length);
    m_name[length] = 0;
    if (entry->d_type != DT_UNKNOWN)
    {
        m_isDirectory = entry->d_type == DT_DIR;
        return;
    }
    // Some file systems do not report the type in the entry.
    struct stat status = {};
    const std::string path = detail::JoinPath(detail::ToSystemPath(m_folder.GetString()), m_name);
    // lstat does not follow links, so a link to a folder gives false here just as DT_LNK does
    // above.
    m_isDirectory = lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace Morvo::System
