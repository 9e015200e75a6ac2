/*
 * Reserves a temporary file next to the target and renames it over the target on Commit. An empty
 * m_temporary means nothing is pending, so Discard can run at any time, from Open, from a failed
 * Commit or from the destructor.
 */
#include "CPendingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace VandrelHost
{

CPendingFile::~CPendingFile()
{
    Discard();
}

void CPendingFile::Discard()
{
    if (!m_temporary.empty())
        std::remove(m_temporary.c_str());
    m_temporary.clear();
}

bool CPendingFile::Open(const std::string& path, std::string& error)
{
    Discard();
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // "/out/a.wav" gives "/out/.a.wav.XXXXXX", and mkstemp fills in the X's in place.
    std::string pattern = folder + "/." + name + ".XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
    {
        error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the result gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    // A umask of 022 gives 0644.
    fchmod(descriptor, 0666 & ~mask);
    close(descriptor);
    m_temporary = pattern;
    m_path = path;
    return true;
}

bool CPendingFile::Commit(std::string& error)
{
    if (m_temporary.empty() || std::rename(m_temporary.c_str(), m_path.c_str()) != 0)
    {
        // With no file pending, rename was not called and errno says nothing, so EBADF stands in.
        error = "cannot write \"" + m_path + "\": " + std::strerror(m_temporary.empty() ? EBADF : errno);
        Discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

} // namespace VandrelHost
