/*
 * Keeps a list of root folders and converts paths between relative and absolute form against them.
 * Parse fills the list that the other methods read. MakeCandidate joins one path to one root and
 * tests the result by its text, Resolve repeats that over the roots until one accepts, and
 * FindContaining goes the opposite way.
 */
#include "elements/actions/CRootPathList.h"

#include "core/system/FileOperations.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

// A trailing slash would survive normalising as an empty last element, so "/data/" is cut to
// "/data" first. A lone "/" is kept.
std::filesystem::path LexicalForm(const char* text)
{
    std::string path(text ? text : "");
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return std::filesystem::path(path).lexically_normal();
}

} // namespace

void CRootPathList::Parse(const char* text)
{
    m_roots.clear();
    System::CFilePath whole(text);
    whole.NormalizeSeparators();
    const std::string list(whole.GetString() ? whole.GetString() : "");
    size_t start = 0;
    // For "a;;b" the items are "a", "" and "b", and the empty one is dropped. The last pass sets
    // start to size + 1, which ends the loop.
    while (start <= list.size())
    {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        System::CFilePath item(list.substr(start, end - start).c_str());
        item.NormalizeSeparators();
        if (item.GetLength() > 0)
            m_roots.push_back(std::move(item));
        start = end + 1;
    }
}

// ".." must not climb out of the root a model path is resolved against.
bool CRootPathList::MakeCandidate(const System::CFilePath& path, int index,
                                  System::CFilePath& candidate) const
{
    if (!IsValidIndex(index))
        return false;
    System::CFilePath joined(path.GetString());
    if (!joined.MakeAbsolute(m_roots[index].GetString()))
        return false;
    // Normalising must come before the test. Under root "/data", "sub/../a.txt" becomes
    // "/data/a.txt" and passes, while "../x" becomes "/x", whose relative form starts with ".."
    // and is refused.
    const std::filesystem::path normal = std::filesystem::path(joined.GetString()).lexically_normal();
    const std::filesystem::path inside = normal.lexically_relative(LexicalForm(m_roots[index].GetString()));
    if (inside.empty() || *inside.begin() == "..")
        return false;
    candidate = System::CFilePath(normal.generic_string().c_str());
    return true;
}

int CRootPathList::Resolve(System::CFilePath& path, bool mustExist, int preferred) const
{
    if (path.IsAbsolute())
        return -1;
    const auto accepts = [&](int index)
    {
        System::CFilePath candidate;
        if (!MakeCandidate(path, index, candidate) ||
            (mustExist && !System::FileExists(candidate.GetString())))
            return false;
        // Written only on acceptance, so each further root is tried with the original relative
        // path.
        path = candidate;
        return true;
    };
    if (IsValidIndex(preferred) && accepts(preferred))
        return preferred;
    for (int index = 0; index < GetCount(); ++index)
        if (accepts(index))
            return index;
    return -1;
}

int CRootPathList::FindContaining(System::CFilePath& path) const
{
    for (int index = 0; index < GetCount(); ++index)
    {
        // Works on a copy, so a root that does not hold the path cannot alter it.
        System::CFilePath relative(path.GetString());
        if (relative.MakeRelative(m_roots[index].GetString()))
        {
            path = relative;
            return index;
        }
    }
    return -1;
}

const System::CFilePath* CRootPathList::GetFolder(int index) const
{
    if (m_roots.empty())
        return nullptr;
    return &m_roots[IsValidIndex(index) ? index : 0];
}

} // namespace Morvo::AppEngine
