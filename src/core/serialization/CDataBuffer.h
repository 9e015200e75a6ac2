#pragma once

#include "core/runtime/RegisteredIds.h"
#include "core/serialization/CTypedBytes.h"
#include "core/serialization/IDataHolder.h"
#include "core/serialization/ISerializable.h"

#include <cstdint>

namespace Morvo::Containers
{
class IConstNamedAttributes;
}

namespace Morvo::Serialization
{

class CMemDataObject;
class IWriteDataStream;

// One typed value cell of the in-memory data object. The tag says the kind:
// -1 empty, 0 nested object, 1 bool, 2 int, 3 float, 4 double, 5 string,
// 6 raw data, 7 int64. Scalars are held as their in-memory bytes; a string
// keeps its terminator; a nested object is an owned CMemDataObject.
//
// Its keyed form is "type" (the tag) and "value" (the bytes as raw data, or
// the nested object). Reading it back checks the bytes against the tag: a
// value that cannot be of its kind leaves the buffer empty and fails.
class CDataBuffer : public virtual IDataHolder, public virtual ISerializable
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CDataBuffer;

    enum Tag
    {
        kEmpty = -1,
        kObject = 0,
        kBool = 1,
        kInt = 2,
        kFloat = 3,
        kDouble = 4,
        kString = 5,
        kData = 6,
        kInt64 = 7,
    };

    // A non-zero size allocates a block of that size; the tag starts empty.
    // `attributes` (borrowed) go to every nested object the buffer creates.
    explicit CDataBuffer(unsigned int size = 0,
                         const Containers::IConstNamedAttributes* attributes = nullptr);
    CDataBuffer(const CDataBuffer&) = delete;
    CDataBuffer& operator=(const CDataBuffer&) = delete;
    ~CDataBuffer() override;

    int GetTag() const { return m_value.GetTag(); }
    unsigned int GetSize() const { return m_value.GetSize(); }
    const char* GetClassId() const { return ClassId; }

    // Raw data only: copies into `buffer` (capacity in `size`); `size` comes
    // back as the value's size. A null buffer only reports it.
    bool CopyData(void* buffer, unsigned int& size) const;

    bool Equals(const void* data, int count) const;
    bool Equals(const char* text) const;
    bool Equals(double value) const;
    bool Equals(float value) const;
    bool Equals(int64_t value) const;
    bool Equals(int value) const;
    bool Equals(bool value) const;

    // Writes the value under `name` with the write operation of its kind.
    bool WriteTo(IWriteDataStream& stream, const char* name) const;

    bool GetObject(IDeSerialize& target) const override;
    bool GetNewData(char*& data, int& count) const override;
    bool GetNewData(char*& data, unsigned int& count) const override;
    bool GetNewString(char*& text) const override;
    bool GetDouble(double& value) const override;
    bool GetFloat(float& value) const override;
    bool GetInt64(int64_t& value) const override;
    bool GetInt(int& value) const override;
    bool GetBool(bool& value) const override;

    bool SetObject(const ISerialize& object) override;
    bool SetData(const void* data, const int& count) override;
    bool SetString(const char* text) override;
    bool SetDouble(const double& value) override;
    bool SetFloat(const float& value) override;
    bool SetInt64(const int64_t& value) override;
    bool SetInt(const int& value) override;
    bool SetBool(const bool& value) override;

    bool SerializeTo(IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const IReadDataStream& stream) override;

private:
    void Free();
    bool SetBytes(Tag tag, const void* bytes, unsigned int size);
    bool IsConsistent() const;

    CTypedBytes m_value;
    CMemDataObject* m_object = nullptr;
    const Containers::IConstNamedAttributes* m_attributes;
};

} // namespace Morvo::Serialization
