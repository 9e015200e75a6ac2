/*
 * Keeps objects under unique text ids and tells listeners when entries come and go. The table's
 * keys are private copies of the ids and its values are holders that know whether the object is
 * owned, so both are freed by hand when an entry is unlinked. Added events follow the insertion,
 * while removed events precede the unlinking, so listeners can look the entry up in either case.
 * Since a listener may itself change the dictionary, removal copies the id first and searches
 * again afterwards. Live iterators are counted, and changes assert that there are none.
 */
#include "skin/model/CDynamicObjectsDictionary.h"

#include "core/log/IMessageLog.h"

#include <cassert>
#include <cstring>

namespace Morvo::AppEngine
{

namespace
{
// Only a starting size; the table grows as entries are added.
constexpr size_t kInitialBuckets = 11;
} // namespace

// Walks the table in its own order; empty (done) until First. All three
// kinds share this walk, so iterators of one dictionary stay paired.
template <class Base, class Value>
class DictionaryIterator : public Base
{
public:
    explicit DictionaryIterator(const CDynamicObjectsDictionary& dictionary)
        : m_dictionary(dictionary), m_current(dictionary.m_table.end())
    {
        // The counter can be raised although the dictionary is const here. Creating an iterator
        // does not alter the entries, but it must block changes to them.
        ++m_dictionary.m_iterators;
    }
    // A copy would lower the count on destruction without having raised it.
    DictionaryIterator(const DictionaryIterator&) = delete;
    DictionaryIterator& operator=(const DictionaryIterator&) = delete;
    // Reaches into the dictionary, so an iterator must be deleted before the dictionary is.
    ~DictionaryIterator() override { --m_dictionary.m_iterators; }

protected:
    bool AtEnd() const { return m_current == m_dictionary.m_table.end(); }
    void GoToEnd() { m_current = m_dictionary.m_table.end(); }
    void GoToFirst() { m_current = m_dictionary.m_table.begin(); }
    void GoToNext()
    {
        // Moving on from the end is a no-op, since incrementing the end iterator would be
        // undefined.
        if (!AtEnd())
            ++m_current;
    }
    // This is the dictionary's own key, valid until the entry is removed; callers that keep it
    // longer must copy it.
    const char* CurrentId() const { return AtEnd() ? nullptr : m_current->first; }
    // Null can also mean an entry stored with a null object, so loops should test for the end and
    // not for the value.
    Runtime::IDynamicObject* CurrentObject() const { return AtEnd() ? nullptr : m_current->second->Get(); }

private:
    const CDynamicObjectsDictionary& m_dictionary;
    CDynamicObjectsDictionary::Table::const_iterator m_current;
};

namespace
{

using Runtime::IDynamicObject;

class ObjectIterator final : public DictionaryIterator<Containers::IIterator<IDynamicObject>, IDynamicObject*>
{
public:
    using DictionaryIterator::DictionaryIterator;
    bool IsDone() const override { return AtEnd(); }
    void Stop() override { GoToEnd(); }
    void First() override { GoToFirst(); }
    void Next() override { GoToNext(); }
    const IDynamicObject* GetCurrent() const override { return CurrentObject(); }
    IDynamicObject* GetCurrent() override { return CurrentObject(); }
};

class ConstObjectIterator final
    : public DictionaryIterator<Containers::IConstIterator<IDynamicObject>, const IDynamicObject*>
{
public:
    using DictionaryIterator::DictionaryIterator;
    bool IsDone() const override { return AtEnd(); }
    void Stop() override { GoToEnd(); }
    void First() override { GoToFirst(); }
    void Next() override { GoToNext(); }
    const IDynamicObject* GetCurrent() const override { return CurrentObject(); }
};

// Gives the ids in the same order in which ObjectIterator gives the objects, so a caller can
// advance the two side by side.
class IdIterator final : public DictionaryIterator<Containers::IConstValueIterator<const char*>, const char*>
{
public:
    using DictionaryIterator::DictionaryIterator;
    bool IsEnd() const override { return AtEnd(); }
    void Reset() override { GoToEnd(); }
    void First() override { GoToFirst(); }
    void Next() override { GoToNext(); }
    const char* GetValue() const override { return CurrentId(); }
};

} // namespace

CDynamicObjectsDictionary::CDynamicObjectsDictionary(Core::IMessageLog* log)
    : m_table(kInitialBuckets), m_log(log)
{
    // Allows one entry per bucket on average: with exactly 11 buckets, the twelfth entry makes the
    // table rehash.
    m_table.max_load_factor(1.0f);
}

CDynamicObjectsDictionary::~CDynamicObjectsDictionary()
{
    // Goes through Clear so that listeners still hear of each removal and the hand-allocated keys
    // and holders are freed.
    Clear();
}

Runtime::IDynamicObject* CDynamicObjectsDictionary::GetObject(const char* id) const
{
    if (!id)
        return nullptr;
    auto it = m_table.find(id);
    // The result is null for an unknown id and also for an entry that holds a null object.
    return it == m_table.end() ? nullptr : it->second->Get();
}

Containers::IIterator<Runtime::IDynamicObject>* CDynamicObjectsDictionary::CreateIterator() const
{
    return new ObjectIterator(*this);
}

Containers::IConstIterator<Runtime::IDynamicObject>* CDynamicObjectsDictionary::CreateConstIterator() const
{
    return new ConstObjectIterator(*this);
}

Containers::IConstValueIterator<const char*>* CDynamicObjectsDictionary::CreateIdIterator() const
{
    return new IdIterator(*this);
}

void CDynamicObjectsDictionary::Log(int type, const std::string& text) const
{
    // Without a log the message is dropped, while the call that caused it still reports failure.
    if (m_log)
        m_log->Log(type, text.c_str(), 0);
}

bool CDynamicObjectsDictionary::Add(const char* id, Runtime::IDynamicObject* object, int owned)
{
    assert(m_iterators == 0 && "entries added while an iterator of the dictionary is in use");
    // Made before the checks, so that a refused object is disposed of by its holder just as a
    // removed one is. Only the value 1 means owned; other values mean borrowed.
    auto* holder = new Holder(object, owned == 1);
    // An empty id could never be looked up again: refused like a taken one.
    if (!id || !*id)
    {
        Log(Core::IMessageLog::kError, "'' : this object identifier is empty.");
        delete holder;
        return false;
    }
    if (m_table.find(id) != m_table.end())
    {
        Log(Core::IMessageLog::kError,
            "'" + std::string(id) + "' : this object identifier already exists, use another identifier.");
        delete holder;
        return false;
    }
    // The table stores bare pointers, so it needs a copy that outlives the caller's string. The
    // extra byte is for the terminator: "gain" takes 5.
    const size_t size = std::strlen(id) + 1;
    char* key = new char[size];
    std::memcpy(key, id, size);
    m_table.emplace(key, holder);

    // Sent once the entry is in place, so a listener can already find it; the id passed is the
    // stored copy.
    Entry entry{key, object};
    m_added.Notify(entry);
    return true;
}

// Searches again because the listeners ran in between. Comparing the holder keeps a different
// entry, added meanwhile under the same id, from being removed by mistake. Returns false and frees
// nothing when the entry is gone.
bool CDynamicObjectsDictionary::Unlink(const std::string& id, const Holder* holder, bool keepObject)
{
    auto it = m_table.find(id.c_str());
    if (it == m_table.end() || it->second != holder)
        return false;
    // Both pointers are taken out before the erase, which invalidates the iterator. The key is
    // freed only afterwards, since the table still refers to it until then.
    const char* key = it->first;
    Holder* held = it->second;
    m_table.erase(it);
    // The holder lets go of the object first, so deleting the holder leaves the object to the
    // caller.
    if (keepObject)
        held->Detach();
    delete held;
    delete[] key;
    return true;
}

// Hands the object back instead of dropping it, with `owned` telling whether the caller must now
// delete it. For a null or unknown id `owned` is left untouched.
Runtime::IDynamicObject* CDynamicObjectsDictionary::Detach(const char* id, int& owned)
{
    assert(m_iterators == 0 && "entries removed while an iterator of the dictionary is in use");
    if (!id)
        return nullptr;
    auto it = m_table.find(id);
    if (it == m_table.end())
        return nullptr;
    const Holder* holder = it->second;
    Runtime::IDynamicObject* object = holder->Get();
    owned = holder->IsOwned() ? 1 : 0;
    // The id may be the dictionary's own key, which a listener can free.
    const std::string key(id);

    Entry entry{id, object};
    m_removed.Notify(entry);
    if (!Unlink(key, holder, true))
    {
        // A listener removed the entry: the object went with it.
        owned = 0;
        return nullptr;
    }
    return object;
}

void CDynamicObjectsDictionary::Remove(const char* id)
{
    assert(m_iterators == 0 && "entries removed while an iterator of the dictionary is in use");
    if (!id)
        return;
    auto it = m_table.find(id);
    if (it == m_table.end())
        return;
    // Copied for the same reason as in Detach: the id may point at a key that a listener frees.
    const std::string key(id);
    const Holder* holder = it->second;

    Entry entry{id, holder->Get()};
    m_removed.Notify(entry);
    // The result is not needed: if a listener has already removed the entry, nothing is left to
    // do.
    Unlink(key, holder, false);
}

// One entry at a time, each unlinked right after its event, so a listener
// that looks up an id already visited finds nothing rather than a freed key.
void CDynamicObjectsDictionary::Clear()
{
    assert(m_iterators == 0 && "entries removed while an iterator of the dictionary is in use");
    // Starts from the beginning each round, because a listener may have changed the table. An
    // entry added by a listener during the loop is removed as well.
    while (!m_table.empty())
    {
        auto it = m_table.begin();
        const std::string key(it->first);
        Holder* holder = it->second;
        Entry entry{it->first, holder->Get()};
        m_removed.Notify(entry);
        Unlink(key, holder, false);
    }
}

// Returns the previous log so that a caller can redirect messages for a while and then restore it.
// Null turns logging off.
Core::IMessageLog* CDynamicObjectsDictionary::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = m_log;
    m_log = log;
    return previous;
}

} // namespace Morvo::AppEngine
