/*
 * Finds the base folders for settings, shared data and documents by the XDG conventions, and
 * builds company and product folders below them. HandOverFolder creates a base folder and passes
 * its path to the caller. The functions that take a company go through AppFolderPath, which gets
 * the base through a function pointer, and on to CreateAppFolderPath, which adds and creates the
 * lower levels. The data folder functions instead derive a path from a file's own name and do not
 * create it.
 */
#include "core/system/AppFolders.h"

#include "core/system/SystemVersion.h"
#include "core/system/CFilePath.h"
#include "core/system/CModuleFile.h"
#include "core/system/FileOperations.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace Morvo::System
{

namespace
{
char* Duplicate(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // A relative or empty HOME is ignored, and the password database entry of the real user is
    // used instead.
    if (home && home[0] == '/')
        return home;
    passwd entry = {};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r can return 0 without finding an entry, so the found pointer is tested too. The
    // strings of the entry lie in the local buffer, and the return copies the folder out in time.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

// An XDG base directory: the variable when it holds an absolute path, else
// the fallback below the home folder ("" without a home folder).
std::string XdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + '/' + fallback;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: "$HOME/..." or an absolute path.
std::string DocumentsFolder()
{
    const std::string home = HomeFolder();
    const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    // If the file cannot be opened, the loop does not run and the fallback at the end applies.
    for (std::string line; std::getline(file, line);)
    {
        // The key ends with the opening quote. The size test therefore makes sure that the quote
        // at the end of the line is a second one, so the substr length below cannot wrap.
        if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With a home of /home/u, "$HOME/Texts" becomes /home/u/Texts. Without a home folder the
        // value keeps its "$HOME", fails the test for '/' and is passed over.
        if (value.compare(0, 5, "$HOME") == 0 && !home.empty())
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return home.empty() ? "" : home + "/Documents";
}

// The caller owns the new[] text. When no folder was found it gets an empty text, not null; with a
// null out, nothing is created either.
void HandOverFolder(const std::string& folder, char** out)
{
    if (!out)
        return;
    if (!folder.empty())
        CreateFolderTree(folder.c_str());
    *out = Duplicate(folder);
}

using BaseFolderFunction = void (*)(char**);

// The base function must hand over a new[] text, because it is released here with delete[], after
// CreateAppFolderPath has finished with it.
void AppFolderPath(BaseFolderFunction baseFolder, const char* company, const char* product, char** out)
{
    char* base = nullptr;
    baseFolder(&base);
    const std::unique_ptr<char[]> owned(base);
    CreateAppFolderPath(base, company, product, out);
}

std::string NameWithoutExtension(const CModuleFile& module)
{
    // The name is owned here and copied into the returned string before it is released.
    const std::unique_ptr<char[]> name(CFilePath(module.GetFileName()).GetNameWithoutExtension());
    return name.get();
}

CModuleFile LibraryModule()
{
    // The cast gives the null pointer the type const void*, which settles the choice of
    // constructor; CModuleFile() without an argument is what the host functions use.
    return CModuleFile(static_cast<const void*>(nullptr));
}
} // namespace

void GetDataFolderPathOf(const char* filePath, char** out)
{
    if (!out)
        return;
    *out = nullptr;
    if (!filePath || !*filePath)
        return;
    const CFilePath file(filePath);
    const std::unique_ptr<char[]> folder(file.GetFolder());
    const std::unique_ptr<char[]> name(file.GetNameWithoutExtension());
    CFilePath data(folder.get());
    // For a file named Synth.so the added component is "Synth data", next to the file itself.
    data.AppendComponent((std::string(name.get()) + " data").c_str());
    *out = data.Detach();
}

void GetModuleDataFolderPath(char** out)
{
    // The temporary module object lives until the call has returned, so a path pointing into it
    // stays valid that long.
    GetDataFolderPathOf(LibraryModule().GetPath(), out);
}

void GetHostDataFolderPath(char** out)
{
    GetDataFolderPathOf(CModuleFile().GetPath(), out);
}

void GetUserAppDataFolder(char** out)
{
    HandOverFolder(XdgFolder("XDG_CONFIG_HOME", ".config"), out);
}

void GetCommonAppDataFolder(char** out)
{
    // With XDG_DATA_HOME unset this is a folder below the user's home, not one shared by all users
    // of the machine.
    HandOverFolder(XdgFolder("XDG_DATA_HOME", ".local/share"), out);
}

void GetDocumentsFolder(char** out)
{
    HandOverFolder(DocumentsFolder(), out);
}

void GetProgramFilesFolder(char** out)
{
    HandOverFolder("/usr/lib", out);
}

void GetProgramFilesX86Folder(char** out)
{
    GetProgramFilesFolder(out);
}

void GetNativeProgramFilesFolder(char** out)
{
    if (!out)
        return;
    *out = nullptr;
    // The output stays null when IsWow64 returns false, so callers must be ready for null.
    if (CoreUtilities::IsWow64())
        GetProgramFilesFolder(out);
}

// Creates the folders level by level, even when out is null and no path is returned. A null or
// empty company leaves its level out, so the product folder then lies directly below the base.
void CreateAppFolderPath(const char* base, const char* company, const char* product, char** out)
{
    CFilePath path(base);
    CreateFolderTree(path.GetString());
    if (company && *company)
    {
        path.AppendComponent(company);
        CreateFolderTree(path.GetString());
    }
    path.AppendComponent(product);
    CreateFolderTree(path.GetString());
    if (out)
        *out = path.Detach();
}

void GetUserAppFolderPath(const char* company, const char* product, char** out)
{
    // With HOME=/home/u, no XDG_CONFIG_HOME, company "A" and product "B", the result is
    // /home/u/.config/A/B.
    AppFolderPath(GetUserAppDataFolder, company, product, out);
}

void GetUserAppFolderPathForHost(const char* company, char** out)
{
    // The temporary string with the product name lives until AppFolderPath returns, so its c_str()
    // stays valid for the whole call. The other host and module functions rely on this too.
    AppFolderPath(GetUserAppDataFolder, company, NameWithoutExtension(CModuleFile()).c_str(), out);
}

void GetUserAppFolderPathForModule(const char* company, char** out)
{
    AppFolderPath(GetUserAppDataFolder, company, NameWithoutExtension(LibraryModule()).c_str(), out);
}

void GetCommonAppFolderPath(const char* company, const char* product, char** out)
{
    AppFolderPath(GetCommonAppDataFolder, company, product, out);
}

void GetCommonAppFolderPathForHost(const char* company, char** out)
{
    AppFolderPath(GetCommonAppDataFolder, company, NameWithoutExtension(CModuleFile()).c_str(), out);
}

void GetCommonAppFolderPathForModule(const char* company, char** out)
{
    AppFolderPath(GetCommonAppDataFolder, company, NameWithoutExtension(LibraryModule()).c_str(), out);
}

void GetDocumentsFolderPath(const char* company, const char* product, char** out)
{
    AppFolderPath(GetDocumentsFolder, company, product, out);
}

void GetDocumentsFolderPathForHost(const char* company, char** out)
{
    AppFolderPath(GetDocumentsFolder, company, NameWithoutExtension(CModuleFile()).c_str(), out);
}

void GetDocumentsFolderPathForModule(const char* company, char** out)
{
    AppFolderPath(GetDocumentsFolder, company, NameWithoutExtension(LibraryModule()).c_str(), out);
}

} // namespace Morvo::System
