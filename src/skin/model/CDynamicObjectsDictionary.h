#pragma once

#include "core/containers/StringKeys.h"
#include "core/containers/TOwnership.h"
#include "core/events/TArgEventProvider.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"

#include <string>

namespace Morvo::AppEngine
{

// The skin's dictionary of model objects. Keys are the dictionary's own
// copies of the id texts, compared byte for byte (case kept). Null and empty
// ids are refused. Adding or removing entries while an iterator of the same
// dictionary is in use is not supported (debug builds assert).
class CDynamicObjectsDictionary : public virtual ISkinDynamicObjectsDictionary
{
public:
    using Holder = Core::TOwnership<Runtime::IDynamicObject>;
    using Table = CoreUtilities::TCharMap<Holder*>;

    explicit CDynamicObjectsDictionary(Core::IMessageLog* log = nullptr);
    CDynamicObjectsDictionary(const CDynamicObjectsDictionary&) = delete;
    CDynamicObjectsDictionary& operator=(const CDynamicObjectsDictionary&) = delete;
    // Clears first, so listeners hear of every remaining object.
    ~CDynamicObjectsDictionary() override;

    Runtime::IDynamicObject* GetObject(const char* id) const override;
    Containers::IIterator<Runtime::IDynamicObject>* CreateIterator() const override;
    Containers::IConstIterator<Runtime::IDynamicObject>* CreateConstIterator() const override;
    Containers::IConstValueIterator<const char*>* CreateIdIterator() const override;

    void Clear() override;
    bool Add(const char* id, Runtime::IDynamicObject* object, int owned) override;
    Runtime::IDynamicObject* Detach(const char* id, int& owned) override;
    void Remove(const char* id) override;

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    Core::IMessageLog* GetMessageLog() const override { return m_log; }
    EntryEvent& GetObjectAddedEvent() const override { return m_added; }
    EntryEvent& GetObjectRemovedEvent() const override { return m_removed; }

    size_t GetSize() const { return m_table.size(); }

private:
    template <class Base, class Value>
    friend class DictionaryIterator;

    // When `id` is still filed with `holder`: unlinks the entry, releases the
    // holder (with `keepObject` the object survives whatever its flag) and
    // frees the key. False when a listener already removed the entry.
    bool Unlink(const std::string& id, const Holder* holder, bool keepObject);
    void Log(int type, const std::string& text) const;

    Table m_table;
    Core::IMessageLog* m_log;
    mutable Core::TArgEventProvider<Entry&> m_added;
    mutable Core::TArgEventProvider<Entry&> m_removed;
    // Iterators alive; changes while any is alive are a caller error.
    mutable int m_iterators = 0;
};

} // namespace Morvo::AppEngine
