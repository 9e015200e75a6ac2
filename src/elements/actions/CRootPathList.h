#pragma once

#include "core/system/CFilePath.h"

#include <vector>

namespace Morvo::AppEngine
{

// The root folders of an action ("root_path", ';'-separated) against which
// relative paths in the model are resolved. A root index is a position in
// the list; any other value means none (-1).
class CRootPathList
{
public:
    // Replaces the list: separators normalised, split at ';', empty items
    // dropped, order kept. Null empties it.
    void Parse(const char* text);

    int GetCount() const { return static_cast<int>(m_roots.size()); }
    bool IsEmpty() const { return m_roots.empty(); }
    bool IsValidIndex(int index) const { return index >= 0 && index < GetCount(); }

    // The relative `path` made absolute against root `index`, with "." and
    // ".." resolved; false when the path is absolute, the index invalid, or
    // the result would lie outside that root.
    bool MakeCandidate(const System::CFilePath& path, int index, System::CFilePath& candidate) const;
    // A relative path is tried under the preferred root (when valid), then
    // under every root in order; the first candidate accepted (existing,
    // with `mustExist`) replaces it and its index is returned. An absolute
    // path, or one no root accepts, stays unchanged: -1.
    int Resolve(System::CFilePath& path, bool mustExist, int preferred) const;
    // The first root that holds `path`: the path becomes relative to it and
    // its index is returned; else -1 with the path unchanged.
    int FindContaining(System::CFilePath& path) const;
    // Root `index`, root 0 for an index out of range; null for an empty list.
    const System::CFilePath* GetFolder(int index) const;

private:
    std::vector<System::CFilePath> m_roots;
};

} // namespace Morvo::AppEngine
