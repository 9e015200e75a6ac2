/*
 * Loads a script in pieces of up to 64 KiB through a descriptor the core layer opens, and prefixes
 * relative paths with the current folder.
 */
#include "script/ScriptFiles.h"

#include "core/system/FileOperations.h"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvo::AngelScriptEngine
{

int OpenRegularFile(const char* path)
{
    return System::OpenRegularFile(path);
}

bool ReadScriptFile(const char* path, std::string& text)
{
    text.clear();
    const int descriptor = OpenRegularFile(path);
    if (descriptor < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;)
    {
        const ssize_t read = ::read(descriptor, buffer, sizeof buffer);
        if (read == 0)
            break;
        // Tested before appending, so exactly kMaxScriptFileSize bytes still pass; on failure,
        // text keeps the pieces already read.
        if (read < 0 || text.size() + static_cast<std::size_t>(read) > kMaxScriptFileSize)
        {
            ok = false;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(read));
    }
    close(descriptor);
    return ok;
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char folder[PATH_MAX];
    // On failure the path comes back still relative.
    if (!getcwd(folder, sizeof folder))
        return path;
    // Nothing is normalised: "../b" in "/a" gives "/a/../b".
    return std::string(folder) + "/" + path;
}

} // namespace Morvo::AngelScriptEngine
