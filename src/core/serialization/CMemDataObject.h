#pragma once

#include "core/serialization/IReadWriteDataStream.h"
#include "core/serialization/ISerializable.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <string>

namespace Morvo::Serialization
{

class CDataBuffer;

// A data stream held in memory: one typed value (a CDataBuffer) per name.
// Values of another kind than asked for read as false. Nested objects are
// memory data objects again. Its own keyed form ("ItemsCount", "ItemName"i,
// "Item"i) describes itself; CopyTo instead writes the values under their own
// names into any stream.
class CMemDataObject : public virtual IReadWriteDataStream, public virtual ISerializable
{
public:
    // `attributes` are borrowed and handed to every nested object.
    explicit CMemDataObject(const Containers::IConstNamedAttributes* attributes = nullptr);
    // Deep copies: nested objects are copied value by value.
    CMemDataObject(const CMemDataObject& other);
    CMemDataObject& operator=(const CMemDataObject& other);
    ~CMemDataObject() override;

    bool HasValue(const char* name) const;
    // True also when the name was absent.
    bool RemoveValue(const char* name);
    void Clear();
    int GetCount() const { return static_cast<int>(m_values.size()); }

    // Writes every value under its own name into `stream`.
    bool CopyTo(IWriteDataStream& stream) const;

    bool IsIncremental() const override { return false; }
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

    bool SerializeTo(IWriteDataStream& stream) const override;
    // Reads the keyed form. An item without name or value is dropped and the
    // read reports false; a later item with a name already read is dropped.
    // A negative or absurd "ItemsCount" fails at once, leaving it empty.
    bool DeSerializeFrom(const IReadDataStream& stream) override;

private:
    const CDataBuffer* Find(const char* name) const;
    // A new buffer stored under `name`, replacing any value there.
    CDataBuffer& Put(const char* name);

    boost::unordered_map<std::string, CDataBuffer*> m_values;
    const Containers::IConstNamedAttributes* m_attributes;
};

// Hands a memory data object to WriteObject of another stream: the child
// receives the object's values under their own names.
class CMemDataObjectWriter : public virtual ISerialize
{
public:
    explicit CMemDataObjectWriter(const CMemDataObject* object) : m_object(object) {}
    bool SerializeTo(IWriteDataStream& stream) const override { return m_object && m_object->CopyTo(stream); }

private:
    const CMemDataObject* m_object;
};

} // namespace Morvo::Serialization
