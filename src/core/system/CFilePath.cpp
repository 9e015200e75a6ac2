/*
 * Edits and splits a path purely as text, without asking the file system whether anything exists.
 * The parts are found by searching backwards for the last separator or dot and are handed out as
 * fresh copies, while the editing methods change the stored path. ToParent and MakeRelative
 * normalize first, because their cuts and comparisons count on single '/' separators.
 */
#include "core/system/CFilePath.h"

#include <cstring>
#include <string>

namespace Morvo::System
{

namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Looks only below index `before`, so passing the index of one separator finds the one ahead of
// it: in "a/b/", 3 gives 1.
int LastSeparator(const char* text, int before)
{
    for (int i = before - 1; i >= 0; --i)
        if (IsSeparator(text[i]))
            return i;
    return -1;
}

int LastDot(const char* text)
{
    const char* dot = std::strrchr(text, '.');
    return dot ? static_cast<int>(dot - text) : -1;
}

char* Duplicate(const char* text, int length)
{
    char* copy = new char[static_cast<size_t>(length) + 1];
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    return copy;
}
} // namespace

CFilePath::CFilePath(const char* path) : m_path(path) {}

CFilePath::CFilePath(const Core::CCharString& path) : m_path(path) {}

bool CFilePath::IsAbsolute() const
{
    return GetString()[0] == kSeparator;
}

namespace
{
// Whether NormalizeSeparators changes the text: a backslash, a leading pair
// other than "//", or a separator right after one. Paths in skins are
// mostly normal already, and this looks without building a copy.
bool NeedsNormalizing(const char* text)
{
    bool afterSeparator = false;
    if (IsSeparator(text[0]) && IsSeparator(text[1]))
    {
        if (text[0] != '/' || text[1] != '/')
            return true;
        // The pair itself may stay, but a third separator counts as a repeat: "//a" is normal,
        // "///a" is not.
        text += 2;
        afterSeparator = true;
    }
    for (; *text; ++text)
    {
        if (*text == '\\' || (*text == '/' && afterSeparator))
            return true;
        afterSeparator = *text == '/';
    }
    return false;
}
} // namespace

void CFilePath::NormalizeSeparators()
{
    const char* text = GetString();
    if (!NeedsNormalizing(text))
        return;
    std::string normalized;
    normalized.reserve(static_cast<size_t>(GetLength()));
    int i = 0;
    // A leading pair of separators is kept as it is.
    if (IsSeparator(text[0]) && IsSeparator(text[1]))
    {
        normalized = "//";
        i = 2;
    }
    for (; text[i]; ++i)
    {
        // A separator is added only when the result does not already end in one. This also
        // swallows what follows a leading pair, so "///a//b" becomes "//a/b".
        if (!IsSeparator(text[i]))
            normalized += text[i];
        else if (normalized.empty() || normalized.back() != kSeparator)
            normalized += kSeparator;
    }
    if (normalized != text)
        m_path.Assign(normalized.c_str(), false);
}

void CFilePath::ToForwardSlashes()
{
    // Characters are swapped one for one, so the length stays and runs are not collapsed, unlike
    // in NormalizeSeparators.
    char* text = m_path.GetBuffer();
    for (int i = 0; i < GetLength(); ++i)
        if (text[i] == '\\')
            text[i] = '/';
}

void CFilePath::AppendComponent(const char* name)
{
    AddTrailingSeparator();
    m_path.Append(name);
}

void CFilePath::AddTrailingSeparator()
{
    const int length = GetLength();
    if (length > 0 && !IsSeparator(GetString()[length - 1]))
        m_path.Append("/");
}

void CFilePath::RemoveTrailingSeparators()
{
    // A path made of separators alone ends up empty, so the root "/" becomes "".
    int length = GetLength();
    while (length > 0 && IsSeparator(GetString()[length - 1]))
        --length;
    m_path.Truncate(length, false);
}

void CFilePath::ToParent()
{
    NormalizeSeparators();
    const std::string text = GetString();
    const int length = static_cast<int>(text.size());
    const int last = LastSeparator(text.c_str(), length);

    std::string component;
    int cut = -1;
    if (length == 0 || last == length - 1)
    {
        // With a trailing separator the last component lies between the last two separators, and
        // the cut keeps the first of these: "/a/b/" gives "b" and cut 3, leaving "/a/".
        const int previous = last > 0 ? LastSeparator(text.c_str(), last) : -1;
        if (previous >= 0)
        {
            component =
                text.substr(static_cast<size_t>(previous + 1), static_cast<size_t>(last - previous - 1));
            cut = previous + 1;
        }
    }
    else
    {
        // Here the separator before the component goes too: "/a/b" is cut at 2, leaving "/a".
        component = text.substr(static_cast<size_t>(last + 1));
        cut = last;
    }

    // A cut at 0 would turn an absolute path into an empty one, so "/a" becomes "/a/..". The cut
    // is still -1 for a bare name, a root or an empty path, which give "a/..", "/.." and "..". A
    // lone "." passes on to be dropped.
    if (component == ".." || cut == 0 || (cut == -1 && component != "."))
    {
        AddTrailingSeparator();
        m_path.Append("..");
        return;
    }
    m_path.Truncate(cut < 0 ? 0 : cut, false);
    // Dropping "." has not moved up yet, so the step is repeated: "/a/./" becomes "/a/" and then
    // "/".
    if (component == ".")
        ToParent();
}

bool CFilePath::MakeAbsolute(const char* baseFolder)
{
    if (IsAbsolute())
        return false;
    CFilePath absolute(baseFolder);
    absolute.NormalizeSeparators();
    absolute.AddTrailingSeparator();
    // The path is appended as it stands and ".." is not resolved: "/x" and "../y" give "/x/../y".
    absolute.m_path.Append(GetString());
    m_path = absolute.m_path;
    return true;
}

bool CFilePath::MakeRelative(const char* baseFolder)
{
    NormalizeSeparators();
    // Normalized before the separator is added, so that a root base "/" does
    // not turn into a leading pair.
    CFilePath prefix(baseFolder);
    prefix.NormalizeSeparators();
    // An empty base counts as the root.
    if (prefix.GetLength() == 0)
        prefix.m_path = "/";
    prefix.AddTrailingSeparator();
    // The prefix ends in a separator, so the base "/a" matches "/a/b" but neither "/ab" nor "/a"
    // itself.
    const int n = prefix.GetLength();
    if (std::strncmp(GetString(), prefix.GetString(), static_cast<size_t>(n)) != 0)
        return false;
    // The rest is copied out first, since it lies inside the text that is about to be replaced.
    const CFilePath relative(GetString() + n);
    m_path = relative.m_path;
    return true;
}

void CFilePath::InsertBeforeExtension(const char* text)
{
    const int dot = LastDot(GetString());
    if (dot >= 0 && text)
        m_path.Insert(text, dot);
}

char* CFilePath::GetFolder() const
{
    // Without a separator the search gives -1, so the length becomes 0 and the result is "".
    return Duplicate(GetString(), LastSeparator(GetString(), GetLength()) + 1);
}

char* CFilePath::GetExtension() const
{
    const int dot = LastDot(GetString());
    return dot >= 0 ? Duplicate(GetString() + dot, GetLength() - dot) : Duplicate("", 0);
}

char* CFilePath::GetName() const
{
    const char* text = GetString();
    int end = GetLength();
    while (end > 0 && IsSeparator(text[end - 1]))
        --end;
    if (end == 0)
        return Duplicate("", 0);
    const int start = LastSeparator(text, end) + 1;
    return Duplicate(text + start, end - start);
}

char* CFilePath::GetNameWithoutExtension() const
{
    // The name is a private copy, so it can be cut in place: "a.tar.gz" gives "a.tar" and ".rc"
    // gives "".
    char* name = GetName();
    if (char* dot = std::strrchr(name, '.'))
        *dot = 0;
    return name;
}

char* CFilePath::GetPathWithoutExtension() const
{
    const int dot = LastDot(GetString());
    return Duplicate(GetString(), dot >= 0 ? dot : GetLength());
}

} // namespace Morvo::System
