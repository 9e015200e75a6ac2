/*
 * Holds one snapshot as a map from owned name copies to reference-counted value holders. A write
 * looks up the same name in the previous snapshot and shares its holder when the value is equal;
 * otherwise it stores a new buffer and turns m_unchanged off. Nested objects recurse through
 * CIncrementalDataBuffer::SetObject, so whole subtrees can be shared. Merge relies on that sharing
 * to pick out what differs between two linked snapshots. m_previous is borrowed: it must stay
 * alive while writes go on, or be replaced through SetPrevious.
 */
#include "core/serialization/CIncrementalMemDataObject.h"

#include "core/serialization/CIncrementalDataBuffer.h"
#include "core/serialization/CSharedBufferHolder.h"

#include <cassert>
#include <cstring>
#include <memory>

namespace Morvo::Serialization
{

// A first snapshot has nothing to match, so it starts as changed.
CIncrementalMemDataObject::CIncrementalMemDataObject(const CIncrementalMemDataObject* previous,
                                                     bool incremental,
                                                     const Containers::IConstNamedAttributes* attributes)
    : m_previous(previous), m_unchanged(previous != nullptr), m_incremental(incremental),
      m_attributes(attributes)
{
}

CIncrementalMemDataObject::CIncrementalMemDataObject(const Containers::IConstNamedAttributes* attributes)
    : CIncrementalMemDataObject(nullptr, false, attributes)
{
}

CIncrementalMemDataObject::~CIncrementalMemDataObject()
{
    Clear();
}

bool CIncrementalMemDataObject::HasValue(const char* name) const
{
    return FindHolder(name) != nullptr;
}

void CIncrementalMemDataObject::Clear()
{
    for (auto& entry : m_values)
    {
        delete[] entry.first;
        entry.second->RemoveReference();
    }
    m_values.clear();
    m_unchanged = false;
}

bool CIncrementalMemDataObject::RemoveValue(const char* name)
{
    if (!name)
        return true;
    auto it = m_values.find(name);
    if (it != m_values.end())
    {
        const char* key = it->first;
        CSharedBufferHolder* holder = it->second;
        // The entry leaves the map before its key is freed, so the map never holds a dangling key.
        // A holder that other snapshots reference outlives this removal.
        m_values.erase(it);
        delete[] key;
        holder->RemoveReference();
    }
    return true;
}

const CSharedBufferHolder* CIncrementalMemDataObject::GetHolder(const char* name) const
{
    return FindHolder(name);
}

void CIncrementalMemDataObject::SetPrevious(const CIncrementalMemDataObject* previous)
{
    m_previous = previous;
    m_unchanged = false;
}

// Hands out a non-const holder from a const snapshot, because the next snapshot must add a
// reference to values found in its read-only predecessor.
CSharedBufferHolder* CIncrementalMemDataObject::FindHolder(const char* name) const
{
    if (!name)
        return nullptr;
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : it->second;
}

// The Read methods go through here; a null or unknown name gives null, and they then return false
// with their outputs untouched.
const CIncrementalDataBuffer* CIncrementalMemDataObject::Find(const char* name) const
{
    const CSharedBufferHolder* holder = FindHolder(name);
    return holder ? holder->GetBuffer() : nullptr;
}

// Takes over one reference to `holder` whatever happens: the map keeps it, or the catch block
// releases it before rethrowing. The name must not be null or already present, since emplace would
// then insert nothing and leave the key and the reference without an owner; callers run
// RemoveValue first.
void CIncrementalMemDataObject::Store(const char* name, CSharedBufferHolder* holder)
{
    const size_t size = std::strlen(name) + 1;
    char* key = nullptr;
    try
    {
        key = new char[size];
        std::memcpy(key, name, size);
        m_values.emplace(key, holder);
    }
    catch (...)
    {
        delete[] key;
        holder->RemoveReference();
        throw;
    }
}

// Shared path of the scalar, text and raw data writes. `equals` tests the previous snapshot's
// buffer, `set` fills a fresh one. If the previous snapshot holds x = 5, writing 5 again adds a
// reference to that holder, while writing 6 turns the unchanged flag off and builds a new one.
template <class Equals, class Set>
bool CIncrementalMemDataObject::WriteValue(const char* name, Equals equals, Set set)
{
    if (!name)
        return false;
    // Done before the new value is tried, so a failing `set` leaves the name absent rather than
    // holding the old value.
    RemoveValue(name);
    if (CSharedBufferHolder* shared = m_previous ? m_previous->FindHolder(name) : nullptr;
        shared && equals(*shared->GetBuffer()))
    {
        shared->AddReference();
        Store(name, shared);
        return true;
    }
    // Once off, no later write turns it on again: one differing value marks the whole snapshot as
    // changed.
    m_unchanged = false;
    auto* holder = new CSharedBufferHolder(new CIncrementalDataBuffer(0, m_attributes));
    if (!set(*holder->GetBuffer()))
    {
        holder->RemoveReference();
        return false;
    }
    Store(name, holder);
    return true;
}

bool CIncrementalMemDataObject::WriteData(const char* name, const void* data, const int& count)
{
    return WriteValue(
        name, [&](const CIncrementalDataBuffer& held) { return held.Equals(data, count); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.SetData(data, count); });
}

bool CIncrementalMemDataObject::WriteString(const char* name, const char* text)
{
    return WriteValue(
        name, [&](const CIncrementalDataBuffer& held) { return held.Equals(text); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.SetString(text); });
}

// Writing -0.0 over a held 0.0 shares the old buffer, so the snapshot keeps 0.0; a NaN matches
// nothing and so marks the snapshot as changed on each write.
bool CIncrementalMemDataObject::WriteDouble(const char* name, const double& value)
{
    return WriteValue(
        name, [&](const CIncrementalDataBuffer& held) { return held.Equals(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.SetDouble(value); });
}

bool CIncrementalMemDataObject::WriteFloat(const char* name, const float& value)
{
    return WriteValue(
        name, [&](const CIncrementalDataBuffer& held) { return held.Equals(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.SetFloat(value); });
}

// A name that held int 7 and is now written as int64 7 gets a new buffer, since the sizes differ.
bool CIncrementalMemDataObject::WriteInt64(const char* name, const int64_t& value)
{
    return WriteValue(
        name, [&](const CIncrementalDataBuffer& held) { return held.Equals(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.SetInt64(value); });
}

bool CIncrementalMemDataObject::WriteInt(const char* name, const int& value)
{
    return WriteValue(
        name, [&](const CIncrementalDataBuffer& held) { return held.Equals(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.SetInt(value); });
}

bool CIncrementalMemDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteValue(
        name, [&](const CIncrementalDataBuffer& held) { return held.Equals(value); },
        [&](CIncrementalDataBuffer& buffer) { return buffer.SetBool(value); });
}

bool CIncrementalMemDataObject::WriteObject(const char* name, const ISerialize& object)
{
    if (!name)
        return false;
    RemoveValue(name);
    CSharedBufferHolder* previousHolder = m_previous ? m_previous->FindHolder(name) : nullptr;
    auto* holder = new CSharedBufferHolder(new CIncrementalDataBuffer(0, m_attributes));
    bool nestedUnchanged = false;
    const bool written = holder->GetBuffer()->SetObject(
        object, previousHolder ? previousHolder->GetBuffer() : nullptr, nestedUnchanged);
    // A change deep inside travels up here, as each enclosing WriteObject turns its own snapshot's
    // flag off. This runs before the failure check, so a failed object can do so too.
    m_unchanged = m_unchanged && nestedUnchanged;
    if (!written)
    {
        holder->RemoveReference();
        return false;
    }
    if (nestedUnchanged)
    {
        // Nothing inside changed: keep the previous nested object whole.
        holder->RemoveReference();
        // Not null here: the nested flag can be true only if the nested snapshot had a previous
        // object, and that came from this holder.
        holder = previousHolder;
        holder->AddReference();
    }
    Store(name, holder);
    return true;
}

bool CIncrementalMemDataObject::ReadObject(const char* name, IDeSerialize& target) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer && buffer->GetObject(target);
}

bool CIncrementalMemDataObject::ReadNewData(const char* name, char*& data, int& count) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer && buffer->GetNewData(data, count);
}

bool CIncrementalMemDataObject::ReadNewData(const char* name, char*& data, unsigned int& count) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer && buffer->GetNewData(data, count);
}

bool CIncrementalMemDataObject::ReadNewString(const char* name, char*& text) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer && buffer->GetNewString(text);
}

bool CIncrementalMemDataObject::ReadDouble(const char* name, double& value) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer && buffer->GetDouble(value);
}

bool CIncrementalMemDataObject::ReadFloat(const char* name, float& value) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer && buffer->GetFloat(value);
}

bool CIncrementalMemDataObject::ReadInt64(const char* name, int64_t& value) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer && buffer->GetInt64(value);
}

bool CIncrementalMemDataObject::ReadInt(const char* name, int& value) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer && buffer->GetInt(value);
}

bool CIncrementalMemDataObject::ReadBool(const char* name, bool& value) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer && buffer->GetBool(value);
}

bool CIncrementalMemDataObject::ReadData(const char* name, void* buffer, unsigned int& size) const
{
    const CIncrementalDataBuffer* value = Find(name);
    return value && value->CopyData(buffer, size);
}

// Fills `result` with what a target must read to go from `first` to `second`. From {a=1, b=2} to
// {a=1, b=3}, a is shared and skipped, so the result is {b=3} and marked incremental; if both
// values differ, it holds both and counts as whole.
bool CIncrementalMemDataObject::Merge(const CIncrementalMemDataObject& first,
                                      const CIncrementalMemDataObject& second,
                                      CIncrementalMemDataObject& result)
{
    assert(&result != &first && &result != &second && "merge into one of its sources");
    // The link may run either way, as Redo moves to the newer snapshot and Undo to the older. A
    // refusal leaves `result` untouched.
    if (second.m_previous != &first && first.m_previous != &second)
        return false;

    bool complete = true;
    for (const auto& [name, holder] : second.m_values)
    {
        const CSharedBufferHolder* before = first.FindHolder(name);
        // A shared buffer is the proof that the value did not change.
        if (before && before->GetBuffer() == holder->GetBuffer())
        {
            complete = false;
            continue;
        }
        // Store needs the name to be free, and `result` may arrive with values of its own.
        result.RemoveValue(name);
        const CIncrementalMemDataObject* nestedBefore =
            before ? before->GetBuffer()->GetNestedObject() : nullptr;
        const CIncrementalMemDataObject* nestedAfter = holder->GetBuffer()->GetNestedObject();
        if (nestedBefore && nestedAfter)
        {
            auto nested = std::make_unique<CIncrementalMemDataObject>(result.m_attributes);
            if (Merge(*nestedBefore, *nestedAfter, *nested))
            {
                // A nested part that skipped something makes every enclosing result partial too.
                complete = complete && !nested->IsIncremental();
                auto buffer = std::make_unique<CIncrementalDataBuffer>(0, result.m_attributes);
                buffer->Attach(nested.release());
                result.Store(name, new CSharedBufferHolder(buffer.release()));
                continue;
            }
            // The older snapshot was refilled after the newer one was taken,
            // so the nested objects are not linked: take the newer one whole
            // rather than an empty object that would wipe the subtree.
        }
        // Reached by plain values, names absent from `first` and switches between object and plain
        // value. The holder is shared, not copied, and the added reference is the one Store takes
        // over.
        holder->AddReference();
        result.Store(name, holder);
    }
    result.m_incremental = !complete;
    return true;
}

} // namespace Morvo::Serialization
