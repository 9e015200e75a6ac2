#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Morvo::AngelScriptEngine
{

// Where the scripts of one engine may write and read files. Skins are
// downloaded, so their scripts write only below the skin's own folder and
// below the skin's folder under the product's user data folder; any other
// file (in the user's documents, say) only once the user picked it in a file
// dialog. Once a skin folder is set, they read only regular files below
// those two folders (real paths compared) and picked files; an engine
// without a skin folder runs no skin's scripts and reads anywhere.
//
// Paths take '/' and '\' as separators; a relative path lies below the skin
// folder, or with none set is read from the current folder and never
// written. Used from the engine's thread only.
class CScriptWritePolicy
{
public:
    // Null or "" clears it.
    void SetSkinFolder(const char* folder);
    const char* GetSkinFolder() const { return m_skinFolder.c_str(); }
    // The product's user data folder (null or "" clears it). The skin's
    // folder there, "<folder>/Skin Data/<name of the skin folder>", is made
    // once both folders are known.
    void SetUserDataFolder(const char* folder);
    // That folder, or "" while there is none.
    const std::string& GetSkinDataFolder() const { return m_skinDataFolder; }

    // A file the user picked in a file dialog: from then on it may be
    // written, wherever it lies. The dialog code calls this.
    void AllowPickedPath(const char* path);
    void ForgetPickedPaths() { m_pickedPaths.clear(); }

    // The path as the system should open it for reading.
    std::string ResolvePath(const char* path) const;
    static constexpr const char* kNotRegular = "not a regular file";
    static constexpr const char* kOutside = "outside the skin's folders";
    // Empty when the scripts may read the file at the path, else why not:
    // kNotRegular or kOutside.
    std::string CheckReadable(const char* path) const;
    // A descriptor open for reading on the file, or -1 when CheckReadable
    // refuses it or it cannot be opened (never waiting on a FIFO).
    int OpenForReading(const char* path) const;
    // Opens the file for writing ("append" keeps its content, else it is
    // emptied) and hands the descriptor over, or -1 when the path is refused
    // or cannot be opened. Allowed only when the real path of the target's
    // folder lies below the real path of a root, or the target is a picked
    // file, and the target itself is a regular file or new (a symbolic link
    // there is never followed).
    int OpenForWriting(const char* path, bool append) const;

private:
    void UpdateSkinDataFolder();
    // The real path of the folder and the name of the file; empty when the
    // path names no file in an existing folder.
    std::pair<std::string, std::string> SplitTarget(const char* path) const;
    bool IsAllowed(const std::string& folder, const std::string& name) const;

    std::string m_skinFolder;
    std::string m_userDataFolder;
    std::string m_skinDataFolder;
    // Real folder and name of each picked file.
    std::vector<std::pair<std::string, std::string>> m_pickedPaths;
};

} // namespace Morvo::AngelScriptEngine
