#pragma once

#include "core/strings/CCharString.h"

namespace Morvo::System
{

// A file-system path with the path algorithms the framework needs. The
// separator is '/'; a backslash (from a path stored on another system) is
// accepted as a separator and NormalizeSeparators turns it into '/'. A path is
// absolute when it starts with '/'. Comparisons are exact (byte for byte).
//
// Parts are handed out as new[] texts that the caller delete[]s; they are
// never null.
class CFilePath
{
public:
    static constexpr char kSeparator = '/';

    CFilePath() = default;
    // Null gives the empty path.
    explicit CFilePath(const char* path);
    explicit CFilePath(const Core::CCharString& path);

    // Takes over a new[] text (null empties the path).
    void Attach(char* path) { m_path.Attach(path); }
    // Hands the storage (possibly null) to the caller, who delete[]s it.
    char* Detach() { return m_path.Detach(); }
    const char* GetString() const { return m_path.GetString(); }
    int GetLength() const { return m_path.GetLength(); }

    bool IsAbsolute() const;
    // Backslashes become '/', runs of separators collapse into one except a
    // leading pair; components and a trailing separator are kept.
    void NormalizeSeparators();
    void ToForwardSlashes();
    // Adds a separator when the path is not empty and has none at its end,
    // then the name unchanged.
    void AppendComponent(const char* name);
    void AddTrailingSeparator();
    void RemoveTrailingSeparators();
    // Drops the last component (a trailing separator stays, a "." component
    // is dropped too); where nothing can be dropped ("..", a root, a bare
    // name) appends "..". Normalizes first.
    void ToParent();
    // Prefixes a relative path with the (normalized) base folder and returns
    // true; an absolute path stays unchanged and gives false.
    bool MakeAbsolute(const char* baseFolder);
    // Normalizes, then removes the base folder and its separator from the
    // front. False, leaving the normalized path, when the path does not lie
    // below the base.
    bool MakeRelative(const char* baseFolder);
    // Inserts text before the last '.' of the path; nothing without a '.'.
    void InsertBeforeExtension(const char* text);

    // Up to and including the last separator; "" without one.
    char* GetFolder() const;
    // From the last '.' of the whole path, dot included; "" without one.
    char* GetExtension() const;
    // The last non-empty component.
    char* GetName() const;
    char* GetNameWithoutExtension() const;
    char* GetPathWithoutExtension() const;

private:
    Core::CCharString m_path;
};

} // namespace Morvo::System
