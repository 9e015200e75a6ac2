#pragma once

#include "core/containers/StringKeys.h"
#include "core/serialization/IReadWriteDataStream.h"

#include <cstdint>

namespace Morvo::Serialization
{

class CIncrementalDataBuffer;
class CSharedBufferHolder;

// An undo snapshot: an in-memory stream linked to the snapshot taken before
// it. Every snapshot holds every value its writer wrote, but a value equal to
// the one the previous snapshot holds under that name is not copied: both
// maps refer to one CSharedBufferHolder. A nested object whose values are all
// unchanged is shared whole; otherwise it becomes a nested snapshot linked to
// the previous nested one. Reads never consult the previous snapshot.
//
// Holders are reference-counted, so snapshots may be released in any order.
// The previous snapshot is borrowed and must stay alive while this one is
// written; after that the link is only compared, never followed.
class CIncrementalMemDataObject : public virtual IReadWriteDataStream
{
public:
    // Unchanged starts true exactly when there is a previous snapshot.
    // `attributes` are borrowed and handed to every value and nested object.
    CIncrementalMemDataObject(const CIncrementalMemDataObject* previous, bool incremental,
                              const Containers::IConstNamedAttributes* attributes);
    // No previous snapshot, not incremental.
    explicit CIncrementalMemDataObject(const Containers::IConstNamedAttributes* attributes = nullptr);
    CIncrementalMemDataObject(const CIncrementalMemDataObject&) = delete;
    CIncrementalMemDataObject& operator=(const CIncrementalMemDataObject&) = delete;
    ~CIncrementalMemDataObject() override;

    bool HasValue(const char* name) const;
    void Clear();
    // True also when the name was absent.
    bool RemoveValue(const char* name);
    int GetCount() const { return static_cast<int>(m_values.size()); }
    // The holder of a value, for callers that compare sharing; null if absent.
    const CSharedBufferHolder* GetHolder(const char* name) const;

    const CIncrementalMemDataObject* GetPrevious() const { return m_previous; }
    // Also clears the unchanged flag.
    void SetPrevious(const CIncrementalMemDataObject* previous);
    // True when every value written so far was shared with the previous
    // snapshot (a name no longer written is no change).
    bool IsUnchanged() const { return m_unchanged; }
    void ResetUnchanged() { m_unchanged = m_previous != nullptr; }
    void SetIncremental(bool incremental) { m_incremental = incremental; }

    // Fills `result` with the values of `second` that it does not share with
    // `first`; nested objects are merged the same way. The two must be
    // adjacent (one the other's previous); otherwise returns false and leaves
    // `result` as it was. `result` is incremental when something was left out.
    static bool Merge(const CIncrementalMemDataObject& first, const CIncrementalMemDataObject& second,
                      CIncrementalMemDataObject& result);

    bool IsIncremental() const override { return m_incremental; }
    bool ReadObject(const char* name, IDeSerialize& target) const override;
    bool ReadNewData(const char* name, char*& data, int& count) const override;
    bool ReadNewData(const char* name, char*& data, unsigned int& count) const override;
    bool ReadNewString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, int64_t& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadData(const char* name, void* buffer, unsigned int& size) const override;
    const Containers::IConstNamedAttributes* GetAttributes() const override { return m_attributes; }

    bool WriteObject(const char* name, const ISerialize& object) override;
    bool WriteData(const char* name, const void* data, const int& count) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteInt64(const char* name, const int64_t& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteBool(const char* name, const bool& value) override;

private:
    using Map = CoreUtilities::TCharMap<CSharedBufferHolder*>;

    const CIncrementalDataBuffer* Find(const char* name) const;
    CSharedBufferHolder* FindHolder(const char* name) const;
    // Stores `holder` (one reference, handed over) under a new copy of
    // `name`, which must be absent.
    void Store(const char* name, CSharedBufferHolder* holder);
    // Shares the previous snapshot's value when `equals` accepts it, else
    // stores a new one through `set`.
    template <class Equals, class Set>
    bool WriteValue(const char* name, Equals equals, Set set);

    const CIncrementalMemDataObject* m_previous;
    // Keys are new[] copies owned by the map.
    Map m_values;
    bool m_unchanged;
    bool m_incremental;
    const Containers::IConstNamedAttributes* m_attributes;
};

} // namespace Morvo::Serialization
