#pragma once

#include "core/serialization/ElementIO.h"
#include "core/serialization/StoredCounts.h"

#include <iterator>
#include <list>
#include <utility>

namespace Morvo::Serialization
{

// Writes a std::list as prefix + "Count" and one entry per element under
// prefix + index. The list and the prefix are borrowed.
template <class L>
class TStdContainerSerializer : public virtual ISerialize
{
public:
    TStdContainerSerializer(const L* list, const char* prefix) : m_list(list), m_prefix(prefix) {}

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteInt(CountKey(m_prefix).c_str(), static_cast<int>(m_list->size()));
        long long index = 0;
        for (const auto& element : *m_list)
            ok = WriteElement(stream, ElementKey(m_prefix, index++).c_str(), element) && ok;
        return ok;
    }

private:
    const L* m_list;
    const char* m_prefix;
};

// Reads a list written by TStdContainerSerializer: existing elements are read
// in place, missing ones appended, extra ones erased. In a complete stream a
// missing count leaves the list untouched, and after the first element that
// fails nothing more is appended. A negative or absurd count is refused.
template <class E, class L = std::list<E>>
class TStdContainerDeSerializer : public virtual IDeSerialize
{
public:
    TStdContainerDeSerializer(L* list, const char* prefix) : m_list(list), m_prefix(prefix) {}

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        int count = 0;
        bool ok = true;
        if (!stream.ReadInt(CountKey(m_prefix).c_str(), count))
        {
            if (!incremental)
                return false;
            count = static_cast<int>(m_list->size());
            ok = false;
        }
        else if (!IsPlausibleStoredCount(count))
        {
            return false;
        }

        int index = 0;
        auto it = m_list->begin();
        for (; it != m_list->end() && index < count; ++it, ++index)
            ok = ReadElement(stream, ElementKey(m_prefix, index).c_str(), *it) && ok;

        for (; it == m_list->end() && index < count; ++index)
        {
            E element{};
            ok = ReadElement(stream, ElementKey(m_prefix, index).c_str(), element) && ok;
            if (!ok && !incremental)
            {
                ReleaseHeldObjects(element);
                break;
            }
            m_list->push_back(std::move(element));
        }

        while (it != m_list->end())
        {
            ReleaseHeldObjects(*it);
            it = m_list->erase(it);
        }
        return ok || incremental;
    }

private:
    L* m_list;
    const char* m_prefix;
};

} // namespace Morvo::Serialization
