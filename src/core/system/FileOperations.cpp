/*
 * Tests, creates, copies and removes files and folders through POSIX calls. The copying and
 * removing functions convert the given paths first and hand them to local helpers, which recurse
 * through folders with CDirectoryWalker. These helpers go on after an entry fails and report it at
 * the end, so a false result can leave part of the work done.
 */
#include "core/system/FileOperations.h"

#include "core/strings/CCharString.h"
#include "core/system/CDirectoryWalker.h"
#include "core/system/CFilePath.h"
#include "core/system/detail/SystemPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvo::System
{

using detail::JoinPath;
using detail::ToSystemPath;

namespace
{
// Device and inode together identify a file whatever path leads to it, so two spellings or a link
// and its target compare equal.
struct SFileId
{
    dev_t device;
    ino_t inode;

    bool operator==(const SFileId&) const = default;
};

SFileId IdOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

char* Duplicate(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// write may take fewer bytes than asked for, so the rest is offered again. A return of 0 counts as
// a failure, which keeps the loop from spinning without progress.
bool WriteAll(int fd, const char* data, ssize_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool CopyContent(int from, int to)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(to, buffer, n))
            return false;
    }
}

bool CopyFile(const std::string& source, const std::string& target)
{
    // Non-blocking so that a FIFO cannot hang the copy; it is refused below.
    const int from = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0)
        return false;
    struct stat sourceStatus = {};
    struct stat targetStatus = {};
    // Opening the target truncates it, which would empty the source if both were one file. The
    // check therefore comes before that open, and stat follows links, so a target that links to
    // the source is refused too.
    if (fstat(from, &sourceStatus) != 0 || !S_ISREG(sourceStatus.st_mode) ||
        (stat(target.c_str(), &targetStatus) == 0 && IdOf(targetStatus) == IdOf(sourceStatus)))
    {
        close(from);
        return false;
    }
    fcntl(from, F_SETFL, 0);

    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
    const mode_t mode = sourceStatus.st_mode & 0777;
    int to = open(target.c_str(), flags, mode);
    // O_NOFOLLOW makes the open fail with ELOOP when the target is a symbolic link. The link is
    // then replaced by a new file, and the file it points to keeps its content.
    if (to < 0 && errno == ELOOP && unlink(target.c_str()) == 0)
        to = open(target.c_str(), flags, mode);
    if (to < 0)
    {
        close(from);
        return false;
    }
    bool copied = CopyContent(from, to);
    // close stands on the left so that it runs even after a failed copy; its own result counts
    // because a late write error may show only there.
    copied = close(to) == 0 && copied;
    close(from);
    if (!copied)
        unlink(target.c_str());
    return copied;
}

bool CopyLink(const std::string& source, const std::string& target)
{
    std::string link(4096, 0);
    const ssize_t n = readlink(source.c_str(), link.data(), link.size());
    // readlink cuts a long text without notice, so a result that fills the buffer is refused; up
    // to 4095 bytes pass.
    if (n < 0 || static_cast<size_t>(n) >= link.size())
        return false;
    link.resize(static_cast<size_t>(n));
    struct stat status = {};
    // symlink does not replace anything, so an existing file or link is removed first. A folder at
    // the target is left alone and fails the copy.
    if (lstat(target.c_str(), &status) == 0 && (S_ISDIR(status.st_mode) || unlink(target.c_str()) != 0))
        return false;
    return symlink(link.c_str(), target.c_str()) == 0;
}

// The identity of the topmost target is passed down unchanged. Copying "/a" to "/a/b" meets "b"
// during the walk, and entering it would copy the target into itself again and again; it is
// skipped and the result is false. Each helper call stands left of `&& copied`, so an earlier
// failure does not keep later entries from being copied.
bool CopyTree(const std::string& source, const std::string& target, const SFileId& targetRoot)
{
    bool copied = true;
    CDirectoryWalker walker(source.c_str());
    for (walker.First(); !walker.IsEnd(); walker.Next())
    {
        const char* name = walker.GetValue();
        if (IsDotEntry(name))
            continue;
        const std::string from = JoinPath(source, name);
        const std::string to = JoinPath(target, name);
        struct stat status = {};
        if (lstat(from.c_str(), &status) != 0)
            copied = false;
        else if (S_ISLNK(status.st_mode))
            copied = CopyLink(from, to) && copied;
        else if (S_ISREG(status.st_mode))
            copied = CopyFile(from, to) && copied;
        else if (!S_ISDIR(status.st_mode) || IdOf(status) == targetRoot)
            copied = false; // devices, FIFOs, sockets; the target inside the source
        else
        {
            // A real folder is needed at the target: never a link to one.
            struct stat targetStatus = {};
            // This fails when the folder is already there, so its result is ignored and the lstat
            // below decides; existing folders are merged into.
            mkdir(to.c_str(), 0777);
            if (lstat(to.c_str(), &targetStatus) != 0 || !S_ISDIR(targetStatus.st_mode))
                copied = false;
            else
                copied = CopyTree(from, to, targetRoot) && copied;
        }
    }
    return copied;
}

// `device` is that of the topmost folder. A subfolder on another device is a mounted file system
// and is left untouched, which also makes the rmdir of its parents fail. Links are unlinked
// themselves, never followed.
bool RemoveTree(const std::string& path, dev_t device)
{
    bool removed = true;
    {
        CDirectoryWalker walker(path.c_str());
        for (walker.First(); !walker.IsEnd(); walker.Next())
        {
            const char* name = walker.GetValue();
            if (IsDotEntry(name))
                continue;
            const std::string child = JoinPath(path, name);
            struct stat status = {};
            if (lstat(child.c_str(), &status) != 0)
                removed = false;
            else if (!S_ISDIR(status.st_mode))
                removed = unlink(child.c_str()) == 0 && removed;
            else if (status.st_dev != device)
                removed = false;
            else
                removed = RemoveTree(child, device) && removed;
        }
    }
    return rmdir(path.c_str()) == 0 && removed;
}
} // namespace

bool FileExists(const char* path)
{
    // Folders count as well. access follows links, so a link whose target is gone counts as
    // missing.
    return path && access(ToSystemPath(path).c_str(), F_OK) == 0;
}

bool IsFolder(const char* path)
{
    struct stat status = {};
    return path && stat(ToSystemPath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool CopyFileTo(const char* source, const char* target)
{
    if (!source || !target)
        return false;
    return CopyFile(ToSystemPath(source), ToSystemPath(target));
}

bool CopyFolder(const char* source, const char* target)
{
    if (!IsFolder(source) || !target)
        return false;
    CreateFolderTree(target);
    // Checked separately, because CreateFolderTree also reports success when a plain file stands
    // at the path.
    if (!IsFolder(target))
        return false;
    struct stat sourceStatus = {};
    struct stat targetStatus = {};
    const std::string from = ToSystemPath(source);
    const std::string to = ToSystemPath(target);
    if (stat(from.c_str(), &sourceStatus) != 0 || stat(to.c_str(), &targetStatus) != 0 ||
        IdOf(sourceStatus) == IdOf(targetStatus))
        return false;
    return CopyTree(from, to, IdOf(targetStatus));
}

bool CreateFolderTree(const char* path)
{
    const std::string folder = ToSystemPath(path);
    if (folder.empty() || folder[0] != '/')
        return false;
    // Parents first; their failures show in the last step.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        mkdir(folder.substr(0, at).c_str(), 0777);
    // For "/a/b/c" the loop has tried "/a" and "/a/b" by now. An existing entry counts as success,
    // whatever its kind.
    return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

bool EnsureFolderExists(const char* path)
{
    if (!path)
        return false;
    if (FileExists(path))
        return true;
    CFilePath parent(path);
    parent.NormalizeSeparators();
    parent.AddTrailingSeparator();
    const Core::CCharString folder(parent.GetString());
    // Nothing above these can be created, so the recursion ends here.
    if (folder == "" || folder == "./" || folder == "../" || folder == "/")
        return false;
    if (CreateFolderTree(path))
        return true;
    // A missing root cannot be shortened: its parent grows by "..".
    parent.ToParent();
    // Requiring a shorter path at each level bounds the recursion: "/a/b/" goes on with "/a/",
    // whereas "x/" turns into "x/.." and stops.
    if (parent.GetLength() >= folder.GetLength() || !EnsureFolderExists(parent.GetString()))
        return false;
    return CreateFolderTree(path);
}

int OpenRegularFile(const char* path)
{
    if (!path || !*path)
        return -1;
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait; this way it returns and
    // the type check refuses it. On success the caller owns the descriptor.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        close(descriptor);
        return -1;
    }
    // Only this flag is cleared, so that reads by the caller block as usual.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

bool RemoveFile(const char* path)
{
    return path && unlink(ToSystemPath(path).c_str()) == 0;
}

bool RemoveEmptyFolder(const char* path)
{
    return path && rmdir(ToSystemPath(path).c_str()) == 0;
}

bool RemoveFolderTree(const char* path)
{
    if (!path)
        return false;
    const std::string folder = ToSystemPath(path);
    struct stat status = {};
    // lstat makes a link to a folder fail here, so the tree behind it is not removed.
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    return RemoveTree(folder, status.st_dev);
}

void GetTempFolder(char** out)
{
    if (!out)
        return;
    const char* variable = std::getenv("TMPDIR");
    // A relative or empty TMPDIR is ignored in favour of "/tmp", so the text is never empty when
    // its last character is read.
    std::string folder = variable && variable[0] == '/' ? variable : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    *out = Duplicate(folder);
}

bool CreateTempFileName(const char* prefix, char** out)
{
    if (!out)
        return false;
    *out = nullptr;
    char* folder = nullptr;
    GetTempFolder(&folder);
    if (!folder)
        return false;
    std::string name = std::string(folder) + (prefix ? prefix : "") + "XXXXXX.tmp";
    delete[] folder;
    // The 4 is the length of ".tmp", which follows the six X that mkostemps replaces in place. It
    // also creates the file, so the name is taken from then on.
    const int fd = mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return false;
    // The empty file stays behind to hold the name, and removing it is up to the caller.
    close(fd);
    *out = Duplicate(name);
    return true;
}

} // namespace Morvo::System
