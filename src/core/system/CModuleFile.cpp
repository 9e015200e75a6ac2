/*
 * Finds the start address and file path of a loaded module, either the process's executable or the
 * module that contains a given address. dladdr maps an address to its module, and the executable
 * is recognized by comparing start addresses, so that its path can be read from /proc/self/exe
 * instead.
 */
#include "core/system/CModuleFile.h"

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/auxv.h>
#include <unistd.h>

namespace Morvo::System
{

namespace
{
// Only its address matters: it lies in the module this code is linked into.
void ThisModuleMarker() {}

// Where the main executable's image starts, found through its program
// headers, which lie inside that image.
const void* MainExecutableBase()
{
    Dl_info info = {};
    const auto headers = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    return headers && dladdr(headers, &info) ? info.dli_fbase : nullptr;
}

std::string MainExecutablePath()
{
    std::string path(CModuleFile::kMaxPathLength, 0);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // readlink writes no terminator and returns the length, so the text is cut to it; a failure
    // leaves it empty.
    path.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return path;
}

std::string AbsolutePath(const char* path)
{
    if (!path || !*path || path[0] == '/')
        return path ? path : "";
    char folder[PATH_MAX];
    // When the working folder cannot be read, the path stays relative.
    if (!getcwd(folder, sizeof folder))
        return path;
    return std::string(folder) + '/' + path;
}
} // namespace

CModuleFile::CModuleFile()
{
    SetMainExecutable();
}

CModuleFile::CModuleFile(const void* address)
{
    SetFromAddress(address ? address : reinterpret_cast<const void*>(&ThisModuleMarker));
}

CModuleFile::CModuleFile(ModuleHandle module)
{
    if (module)
        SetFromAddress(module);
    else
        SetMainExecutable();
}

const char* CModuleFile::GetFileName() const
{
    const char* path = GetPath();
    const char* separator = std::strrchr(path, '/');
    return separator ? separator + 1 : path;
}

void CModuleFile::SetMainExecutable()
{
    m_handle = static_cast<ModuleHandle>(MainExecutableBase());
    m_path = MainExecutablePath().c_str();
}

void CModuleFile::SetFromAddress(const void* address)
{
    Dl_info info = {};
    if (!dladdr(address, &info) || !info.dli_fbase)
    {
        // An address outside every loaded module leaves a null handle and an empty path.
        m_handle = nullptr;
        m_path.Clear(true);
        return;
    }
    m_handle = static_cast<ModuleHandle>(info.dli_fbase);
    // The system names the main executable as it was started; its full path
    // comes from the process itself.
    std::string path =
        info.dli_fbase == MainExecutableBase() ? MainExecutablePath() : AbsolutePath(info.dli_fname);
    // Keeps at most 2047 characters, the same limit as in MainExecutablePath.
    if (path.size() >= static_cast<size_t>(kMaxPathLength))
        path.resize(static_cast<size_t>(kMaxPathLength) - 1);
    m_path = path.c_str();
}

} // namespace Morvo::System
