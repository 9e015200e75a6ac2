#pragma once

#include <string>
#include <vector>

namespace Morvo::AngelScriptEngine
{

// Where the scripts of one engine may write files. Skins are replaceable, so
// their scripts may write only below a root: the skin folder, the user's
// documents folder (unless that is the home folder, one of its parents or
// "/") and folders the owner adds. Reading is not restricted.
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
    // A further root (the editor adds the product's user data folder).
    void AddRoot(const char* folder);
    void ClearRoots() { m_roots.clear(); }

    // The path as the system should open it for reading.
    std::string ResolvePath(const char* path) const;
    // Opens the file for writing ("append" keeps its content, else it is
    // emptied) and hands the descriptor over, or -1 when the path is refused
    // or cannot be opened. Allowed only when the real path of the target's
    // folder lies below the real path of a root and the target itself is a
    // regular file or new (a symbolic link there is never followed).
    int OpenForWriting(const char* path, bool append) const;

private:
    std::vector<std::string> RealRoots() const;

    std::string m_skinFolder;
    std::vector<std::string> m_roots;
};

} // namespace Morvo::AngelScriptEngine
