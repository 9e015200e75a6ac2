/*
 * A string map whose names and texts are read through two iterators over the same hash table.
 * Copying from another attribute set goes through its public iterators, so any implementation can
 * be the source. Construction, assignment and Assign all end in CopyFrom, which stores each pair
 * with SetValue.
 */
#include "core/containers/CNamedAttributes.h"

#include <memory>

namespace Morvo::Containers
{

namespace
{
constexpr size_t kInitialBuckets = 11;
}

// Walks the map's nodes in table order, handing out either the key or the
// value text.
class CNamedAttributes::CIterator : public virtual IConstValueIterator<const char*>
{
public:
    // Starts at the end, so First must be called before the first read. The map is held by
    // reference and must outlive the iterator.
    CIterator(const Map& map, bool names) : m_map(map), m_position(map.end()), m_names(names) {}

    bool IsEnd() const override { return m_position == m_map.end(); }
    void Reset() override { m_position = m_map.end(); }
    void First() override { m_position = m_map.begin(); }
    void Next() override
    {
        if (m_position != m_map.end())
            ++m_position;
    }
    const char* GetValue() const override
    {
        if (m_position == m_map.end())
            return nullptr;
        return m_names ? m_position->first : m_position->second.GetString();
    }

private:
    const Map& m_map;
    Map::const_iterator m_position;
    bool m_names;
};

CNamedAttributes::CNamedAttributes() : m_values(kInitialBuckets) {}

CNamedAttributes::CNamedAttributes(const IConstNamedAttributes& other) : CNamedAttributes()
{
    CopyFrom(other);
}

CNamedAttributes::CNamedAttributes(const CNamedAttributes& other) : CNamedAttributes()
{
    CopyFrom(other);
}

CNamedAttributes& CNamedAttributes::operator=(const CNamedAttributes& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

const char* CNamedAttributes::GetValue(const char* name) const
{
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : it->second.GetString();
}

IConstValueIterator<const char*>* CNamedAttributes::CreateNameIterator() const
{
    // The caller owns the returned iterator and deletes it, as CopyFrom does through unique_ptr.
    return new CIterator(m_values, true);
}

IConstValueIterator<const char*>* CNamedAttributes::CreateValueIterator() const
{
    return new CIterator(m_values, false);
}

void CNamedAttributes::SetValue(const char* name, const char* value)
{
    // A null or empty name is ignored, whereas a null value is stored as an empty text, so
    // GetValue can still tell it from a missing name.
    if (!name || !*name)
        return;
    auto it = m_values.find(name);
    if (it != m_values.end())
        it->second.Assign(value ? value : "", false);
    else
        m_values.Insert(name, Core::CCharString(value ? value : ""));
}

void CNamedAttributes::Remove(const char* name)
{
    auto it = m_values.find(name);
    if (it != m_values.end())
        m_values.erase(it);
}

void CNamedAttributes::Clear()
{
    m_values.Clear();
}

void CNamedAttributes::CopyFrom(const IConstNamedAttributes& other)
{
    // Inserting into the map being walked could disturb its own iterators.
    if (&other == this)
        return;
    std::unique_ptr<IConstValueIterator<const char*>> names(other.CreateNameIterator());
    std::unique_ptr<IConstValueIterator<const char*>> values(other.CreateValueIterator());
    if (!names || !values)
        return;
    // Pairs match only if both iterators visit entries in the same order; the shorter walk ends
    // the copy. Existing names absent from the source keep their values.
    for (names->First(), values->First(); !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
        SetValue(names->GetValue(), values->GetValue());
}

void CNamedAttributes::Assign(const IConstNamedAttributes& other)
{
    // Checked before Clear, which would otherwise empty the source too.
    if (&other == this)
        return;
    Clear();
    CopyFrom(other);
}

} // namespace Morvo::Containers
