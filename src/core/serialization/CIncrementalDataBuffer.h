#pragma once

#include "core/serialization/CTypedBytes.h"

#include <cstdint>

namespace Morvo::Containers
{
class IConstNamedAttributes;
}

namespace Morvo::Serialization
{

class CIncrementalMemDataObject;
class IDeSerialize;
class ISerialize;

// One typed value of an undo snapshot. Unlike CDataBuffer, int and int64
// share one tag and are told apart by their size, and equality is what
// decides whether a new snapshot may share the previous one's value:
// float and double compare as numbers (0.0 equals -0.0, NaN equals nothing);
// a zero-length block given by a non-null pointer never equals a stored
// empty block.
class CIncrementalDataBuffer final
{
public:
    enum Tag
    {
        kEmpty = -1,
        kObject = 0,
        kBool = 1,
        kInteger = 2, // int (4 bytes) and int64 (8 bytes)
        kFloat = 3,
        kDouble = 4,
        kString = 5, // terminator included; size 0 for a null text
        kData = 6,
    };

    // A non-zero size allocates a block of that size. `attributes` are
    // borrowed and handed to the nested object that SetObject creates.
    explicit CIncrementalDataBuffer(unsigned int size = 0,
                                    const Containers::IConstNamedAttributes* attributes = nullptr);
    // Nothing needs to copy a value: snapshots share them through holders.
    CIncrementalDataBuffer(const CIncrementalDataBuffer&) = delete;
    CIncrementalDataBuffer& operator=(const CIncrementalDataBuffer&) = delete;
    ~CIncrementalDataBuffer();

    int GetType() const { return m_value.GetTag(); }
    unsigned int GetSize() const { return m_value.GetSize(); }
    // The block, or the nested object for kObject; null when empty.
    const void* GetData() const;
    // The nested object when the value is one; else null.
    const CIncrementalMemDataObject* GetNestedObject() const;
    CIncrementalMemDataObject* GetNestedObject();

    // Take over storage without copying: a new[] block of `size` bytes, or a
    // nested object (owned from now on).
    void Attach(char* block, unsigned int size, int tag);
    void Attach(CIncrementalMemDataObject* object);
    // Frees what the buffer holds; the tag stays.
    void Release();

    // Getters fail, writing nothing, unless the value is of their kind (and
    // for the fixed-size kinds of their size).
    bool GetObject(IDeSerialize& target) const;
    bool GetNewData(char*& data, unsigned int& count) const;
    bool GetNewData(char*& data, int& count) const;
    bool GetNewString(char*& text) const;
    bool GetDouble(double& value) const;
    bool GetFloat(float& value) const;
    bool GetInt64(int64_t& value) const;
    bool GetInt(int& value) const;
    bool GetBool(bool& value) const;
    // Raw data only: copies into `buffer` (capacity in `count`); `count`
    // comes back as the value's size. A null buffer only reports it.
    bool CopyData(void* buffer, unsigned int& count) const;

    // Serialises `object` into a new nested snapshot whose previous object
    // is the one held by `previous` (if any). The nested object is kept
    // whatever SerializeTo returns; `unchanged` receives its unchanged flag.
    bool SetObject(const ISerialize& object, const CIncrementalDataBuffer* previous, bool& unchanged);
    bool SetData(const void* data, const int& count);
    bool SetString(const char* text);
    bool SetDouble(const double& value);
    bool SetFloat(const float& value);
    bool SetInt64(const int64_t& value);
    bool SetInt(const int& value);
    bool SetBool(const bool& value);

    // Same tag, same size and equal bytes; nested objects only when they are
    // the same object.
    bool Equals(const CIncrementalDataBuffer& other) const;
    bool Equals(const void* data, int count) const;
    bool Equals(const char* text) const;
    bool Equals(double value) const;
    bool Equals(float value) const;
    bool Equals(int64_t value) const;
    bool Equals(int value) const;
    bool Equals(bool value) const;

private:
    bool SetBytes(Tag tag, const void* bytes, unsigned int size);

    CTypedBytes m_value;
    CIncrementalMemDataObject* m_object = nullptr;
    const Containers::IConstNamedAttributes* m_attributes;
};

} // namespace Morvo::Serialization
