#pragma once

#include "core/containers/StringKeys.h"

#include <boost/unordered_set.hpp>

namespace Morvo::AppEngine
{

// A set of id texts that keeps its own copy of each, compared byte for
// byte. Null and empty texts are never stored.
class CIdSet
{
public:
    CIdSet();
    CIdSet(const CIdSet&) = delete;
    CIdSet& operator=(const CIdSet&) = delete;
    ~CIdSet() { Clear(); }

    // True when the text was not there yet and is now.
    bool Insert(const char* id);
    bool Contains(const char* id) const;
    void Clear();

    using Set = boost::unordered_set<const char*, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;
    Set::const_iterator begin() const { return m_ids.begin(); }
    Set::const_iterator end() const { return m_ids.end(); }
    size_t size() const { return m_ids.size(); }

private:
    Set m_ids;
};

} // namespace Morvo::AppEngine
