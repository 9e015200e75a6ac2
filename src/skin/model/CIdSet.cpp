/*
 * Stores heap copies of id texts in a hash set, so a caller's text may go after Insert; Clear
 * deletes the copies.
 */
#include "skin/model/CIdSet.h"

#include <cstring>

namespace Morvo::AppEngine
{

CIdSet::CIdSet() : m_ids(11)
{
    m_ids.max_load_factor(1.0f);
}

bool CIdSet::Insert(const char* id)
{
    if (!id || !*id || m_ids.find(id) != m_ids.end())
        return false;
    // The size counts the terminating null, which hashing and comparing rely on.
    const size_t size = std::strlen(id) + 1;
    char* copy = new char[size];
    std::memcpy(copy, id, size);
    m_ids.insert(copy);
    return true;
}

bool CIdSet::Contains(const char* id) const
{
    return id && m_ids.find(id) != m_ids.end();
}

void CIdSet::Clear()
{
    for (const char* id : m_ids)
        delete[] id;
    m_ids.clear();
}

} // namespace Morvo::AppEngine
