#pragma once

#include "core/containers/StringKeys.h"

#include <cstring>
#include <utility>

namespace Morvo::CoreUtilities
{

// C-string map that owns copies of its keys. Insertion never replaces the
// value stored under an equal key; values are never deleted by the map.
template <class V>
class TCharKeyMap
{
    using Map = TCharMap<V>;

public:
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;

    TCharKeyMap() = default;
    explicit TCharKeyMap(size_t bucketCount) : m_map(bucketCount) {}
    TCharKeyMap(const TCharKeyMap&) = delete;
    TCharKeyMap& operator=(const TCharKeyMap&) = delete;
    ~TCharKeyMap() { Clear(); }

    // {node, true} when stored under a new copy of `key`; {existing node,
    // false} when the key is present; {end, false} for a null or empty key.
    std::pair<iterator, bool> Insert(const char* key, V value)
    {
        if (!key || !*key)
            return {m_map.end(), false};
        const size_t size = std::strlen(key) + 1;
        char* copy = new char[size];
        std::memcpy(copy, key, size);
        auto result = m_map.emplace(copy, std::move(value));
        if (!result.second)
            delete[] copy;
        return result;
    }

    iterator find(const char* key) { return key ? m_map.find(key) : m_map.end(); }
    const_iterator find(const char* key) const { return key ? m_map.find(key) : m_map.end(); }

    // Removes the entry and releases its key copy; the value is not deleted.
    iterator erase(const_iterator position)
    {
        const char* key = position->first;
        iterator next = m_map.erase(position);
        delete[] key;
        return next;
    }

    // Releases every key copy, then removes every node.
    void Clear()
    {
        for (auto& entry : m_map)
            delete[] entry.first;
        m_map.clear();
    }

    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }
    size_t size() const { return m_map.size(); }
    bool empty() const { return m_map.empty(); }

private:
    Map m_map;
};

} // namespace Morvo::CoreUtilities
