/*
 * Gives fuzz targets a temporary folder, a user profile inside it and a plain file writer. The
 * folder's path sits in one shared pointer, set on the first request and read again at exit to
 * delete the tree. Failed setup ends the process, while a failed write is reported to the caller.
 */
#include "FuzzTempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace VandrelFuzz
{

namespace
{
std::string* g_folder = nullptr;

void RemoveTempFolder()
{
    // The error_code overload reports failure without throwing; an exception leaving an exit
    // handler would terminate the process.
    std::error_code error;
    std::filesystem::remove_all(*g_folder, error);
}
} // namespace

const std::string& TempFolder()
{
    if (!g_folder)
    {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so it needs
        // this writable string.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vandrel-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
        {
            std::perror("fuzz: cannot make a temporary folder");
            std::abort();
        }
        // Kept for the life of the process: the exit handler reads it.
        g_folder = new std::string(pattern);
        std::atexit(RemoveTempFolder);
    }
    return *g_folder;
}

void UseTempProfile()
{
    const std::string home = TempFolder() + "/profile";
    // Paired by index with the names below: entry 2 sends XDG_DATA_HOME to .local/share. Only the
    // profile folder itself is created here.
    const std::string values[] = {home, home + "/.config", home + "/.local/share", home + "/Documents"};
    const char* const variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"};
    std::error_code error;
    std::filesystem::create_directories(home, error);
    for (size_t i = 0; i < std::size(variables); ++i)
    {
        if (error || setenv(variables[i], values[i].c_str(), 1) != 0)
        {
            std::perror("fuzz: cannot use the temporary profile");
            std::abort();
        }
    }
}

bool WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered data may fail only then.
    return std::fclose(file) == 0 && written;
}

} // namespace VandrelFuzz
