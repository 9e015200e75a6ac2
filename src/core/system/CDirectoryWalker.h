#pragma once

#include "core/containers/IConstValueIterator.h"
#include "core/strings/CCharString.h"

#include <dirent.h>

namespace Morvo::System
{

// Iterates over the entries of one folder, "." and ".." included (callers
// skip them), in the order the system gives. Not at an entry until First;
// after the last entry the walker is at its end, as it is right after First
// on a folder that cannot be opened.
class CDirectoryWalker : public virtual Containers::IConstValueIterator<const char*>
{
public:
    explicit CDirectoryWalker(const char* folderPath);
    // Copies only the folder path: the copy starts before its first entry.
    CDirectoryWalker(const CDirectoryWalker& other);
    CDirectoryWalker& operator=(const CDirectoryWalker& other);
    ~CDirectoryWalker() override;

    bool IsEnd() const override;
    // Closes the search.
    void Reset() override;
    void First() override;
    void Next() override;
    // The entry's name without its folder, owned by the walker and valid
    // until the next move; "" at the end.
    const char* GetValue() const override;
    // True for a real folder; a symbolic link, even to a folder, is not one.
    bool IsDirectory() const;

private:
    void ReadEntry();

    Core::CCharString m_folder;
    DIR* m_search = nullptr;
    char m_name[256] = {};
    bool m_isDirectory = false;
};

} // namespace Morvo::System
