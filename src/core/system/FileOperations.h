#pragma once

namespace Morvo::System
{

// File and folder operations on framework paths (backslashes are taken as
// separators). None shows or logs a message: failures come back as false or
// null. Texts handed out are new[] arrays that the caller delete[]s.

// True when anything exists at the path (file, folder, link to either).
bool FileExists(const char* path);
// True when the path names a folder (or a link to one); false for null.
bool IsFolder(const char* path);

// Copies one regular file, replacing the target's content (a symbolic link
// at the target is replaced, never written through). Fails for the source
// itself as target and for anything but a regular file as source.
bool CopyFileTo(const char* source, const char* target);
// Copies a folder tree into target (created when missing). Every entry is
// tried; true only when all were copied. Symbolic links inside the tree are
// copied as links and never followed; the target's own folder is never
// copied into itself.
bool CopyFolder(const char* source, const char* target);

// Creates an absolute folder path and every missing parent. True when the
// folder was created or something already exists at the path; false for a
// relative path or when creation fails.
bool CreateFolderTree(const char* path);
// True when something exists at the path or the folder tree could be made,
// climbing to the nearest existing parent; false for the relative roots "",
// "./", "../" and once the parent no longer gets shorter.
bool EnsureFolderExists(const char* path);

// A descriptor open for reading on the regular file at the system path
// (taken as it stands), or -1 when it cannot be opened or is anything else.
// Opening never waits: a FIFO without a writer or a device is refused
// instead of stalling the caller. The caller closes it.
int OpenRegularFile(const char* path);

// Removes a file or a symbolic link (never a folder).
bool RemoveFile(const char* path);
// Removes an empty folder.
bool RemoveEmptyFolder(const char* path);
// Removes a folder and everything below it. Symbolic links are removed as
// links, never followed, and folders on another file system (mount points)
// are left alone, so nothing outside the tree is touched. False, touching
// nothing, when the path is not a folder (a link to a folder included);
// otherwise every entry is tried and the result is true only when the whole
// tree went.
bool RemoveFolderTree(const char* path);

// The temporary folder ($TMPDIR when absolute, else "/tmp") with a trailing
// separator.
void GetTempFolder(char** out);
// Creates a new empty file "<temp folder><prefix>XXXXXX.tmp" with a unique
// name and hands its path over; false, with *out null, on failure.
bool CreateTempFileName(const char* prefix, char** out);

} // namespace Morvo::System
