/*
 * Manages a list of member functions that are owned or borrowed as a whole: the single flag m_owns
 * decides whether dropped members are deleted. Copying, assigning and a successful read leave the
 * list owning its members, while SetCount and SetFunction do not touch the flag. ReleaseMembers
 * drops the tail of the list and relies on the flag still describing the pointers stored at that
 * moment.
 */
#include "math/functions/TNFunctionsAggregate.h"

#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "core/serialization/TVectorSerializer.h"

#include <utility>

namespace Morvo::Math
{

template <class I>
TNFunctionsAggregate<I>::TNFunctionsAggregate(int count, bool owns) : m_functions(count), m_owns(owns)
{
}

template <class I>
TNFunctionsAggregate<I>::TNFunctionsAggregate(const TNFunctionsAggregate& other)
    : m_functions(other.m_functions.GetCount()), m_owns(true)
{
    for (int i = 0; i < m_functions.GetCount(); ++i)
        m_functions[i] = other.m_functions[i] ? other.m_functions[i]->Clone() : nullptr;
}

template <class I>
TNFunctionsAggregate<I>& TNFunctionsAggregate<I>::operator=(const TNFunctionsAggregate& other)
{
    Functions clones(other.m_functions.GetCount());
    for (int i = 0; i < clones.GetCount(); ++i)
        clones[i] = other.m_functions[i] ? other.m_functions[i]->Clone() : nullptr;
    // The old flag must still be in force here: setting m_owns first would delete members that
    // were only borrowed.
    ReleaseMembers(0);
    m_functions = std::move(clones);
    m_owns = true;
    return *this;
}

template <class I>
TNFunctionsAggregate<I>::~TNFunctionsAggregate()
{
    ReleaseMembers(0);
}

template <class I>
void TNFunctionsAggregate<I>::ReleaseMembers(int from)
{
    for (int i = from; i < m_functions.GetCount(); ++i)
    {
        if (m_owns)
            delete m_functions[i];
        m_functions[i] = nullptr;
    }
}

template <class I>
void TNFunctionsAggregate<I>::SetCount(int count)
{
    if (count < 0)
        count = 0;
    const int oldCount = m_functions.GetCount();
    if (count == oldCount)
        return;
    // Must run while the old count still holds, since the pointers cut off are out of reach
    // afterwards; when growing, its loop visits nothing.
    ReleaseMembers(count);
    m_functions.SetCount(count, true);
    // A slot re-exposed without reallocation still holds its old pointer.
    for (int i = oldCount; i < count; ++i)
        m_functions[i] = nullptr;
}

template <class I>
void TNFunctionsAggregate<I>::SetFunction(int index, const I* function)
{
    if (index < 0 || index >= m_functions.GetCount())
        return;
    const I* old = m_functions[index];
    // Setting a member to itself must not delete it, or the slot would keep a dangling pointer.
    if (m_owns && old && old != function)
        delete old;
    m_functions[index] = function;
}

template <class I>
const I* TNFunctionsAggregate<I>::GetFunction(int index) const
{
    return index >= 0 && index < m_functions.GetCount() ? m_functions[index] : nullptr;
}

template <class I>
bool TNFunctionsAggregate<I>::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    using Items = Core::TDynamicVector<Serialization::CTypeSerializer>;
    Items items(m_functions.GetCount());
    for (int i = 0; i < items.GetCount(); ++i)
        items[i] = Serialization::CTypeSerializer(m_functions[i]);
    return stream.WriteObject("functions", Serialization::TVectorSerializer<Items>(&items, "item"));
}

template <class I>
bool TNFunctionsAggregate<I>::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    using Reader = Serialization::TRuntimeDeSerializer<I>;
    using Readers = Core::TDynamicVector<Reader>;

    const bool incremental = stream.IsIncremental();
    if (!m_owns && incremental)
    {
        // Borrowed members must not change: the read works on clones.
        for (const I*& function : m_functions)
            function = function ? function->Clone() : nullptr;
        m_owns = true;
    }

    const int oldCount = m_functions.GetCount();
    // Taken after the cloning step, so borrowed members just replaced by clones count as owned.
    const bool ownedBefore = m_owns;
    // Readers of owned members start from them, so that an item of the same
    // class updates the member in place; readers past the old count (added by
    // the stored count) use their own empty slots.
    Core::TDynamicVector<I*> held(oldCount);
    Readers readers(oldCount);
    for (int i = 0; i < oldCount; ++i)
    {
        // A borrowed member is not offered to its reader, so a full read builds a new object
        // instead of changing one that belongs elsewhere.
        held[i] = m_owns ? const_cast<I*>(m_functions[i]) : nullptr;
        readers[i] = Reader(&held[i]);
    }

    Serialization::TDynamicVectorDeSerializer<Readers> items(&readers, "item");
    if (!stream.ReadObject("functions", items))
    {
        // After a failed read only objects created by the readers are deleted. With two old
        // members, a result in slot 2 is new in any case, while one in slot 0 is new only if it
        // differs from the member.
        for (int i = 0; i < readers.GetCount(); ++i)
        {
            I* read = readers[i].Get();
            if (read && (i >= oldCount || read != m_functions[i]))
                delete read;
        }
        if (incremental)
            return true;
        ReleaseMembers(0);
        m_functions.SetCount(0, true);
        return false;
    }

    const int newCount = readers.GetCount();
    ReleaseMembers(newCount);
    m_functions.SetCount(newCount, true);
    for (int i = oldCount; i < newCount; ++i)
        m_functions[i] = nullptr;
    for (int i = 0; i < newCount; ++i)
    {
        I* read = readers[i].Get();
        if (read)
        {
            if (read != m_functions[i])
            {
                // The flag still describes the old member here, so a borrowed one is overwritten
                // without being deleted.
                if (m_owns)
                    delete m_functions[i];
                m_functions[i] = read;
            }
        }
        else if (!(ownedBefore && i < oldCount))
        {
            // A borrowed pointer with no object read for it is cleared, because m_owns becomes
            // true below and the aggregate would later delete it.
            m_functions[i] = nullptr;
        }
    }
    m_owns = true;
    return true;
}

template class TNFunctionsAggregate<IFunction>;

} // namespace Morvo::Math
