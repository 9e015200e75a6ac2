/*
 * Stores one snapshot value, either as tagged bytes in m_value or as a nested snapshot owned
 * through m_object. The setters and Attach first empty the buffer through Release, then record the
 * new tag and size, so old and new content never mix. Typed getters and comparisons hand their tag
 * on to CTypedBytes along with the value. SetObject is the recursive step: it serialises into a
 * nested snapshot built against the previous buffer's one and reports whether the writes differed
 * from it.
 */
#include "core/serialization/CIncrementalDataBuffer.h"

#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/ISerializable.h"

#include <cstring>

namespace Morvo::Serialization
{

namespace
{
// Any non-zero size marks a held nested object.
constexpr unsigned int kObjectSize = sizeof(CIncrementalMemDataObject);
} // namespace

// SetObject passes `attributes` on later, so they must outlive the buffer.
CIncrementalDataBuffer::CIncrementalDataBuffer(unsigned int size,
                                               const Containers::IConstNamedAttributes* attributes)
    : m_value(size), m_attributes(attributes)
{
}

CIncrementalDataBuffer::~CIncrementalDataBuffer()
{
    Release();
}

const void* CIncrementalDataBuffer::GetData() const
{
    if (m_object)
        return m_object;
    return m_value.GetBlock();
}

const CIncrementalMemDataObject* CIncrementalDataBuffer::GetNestedObject() const
{
    // The tag survives Release, and attaching a null object marks kObject with size 0, so the tag
    // alone does not prove that an object is held.
    return m_value.GetTag() == kObject && m_value.GetSize() != 0 ? m_object : nullptr;
}

CIncrementalMemDataObject* CIncrementalDataBuffer::GetNestedObject()
{
    return m_value.GetTag() == kObject && m_value.GetSize() != 0 ? m_object : nullptr;
}

void CIncrementalDataBuffer::Release()
{
    m_value.Free();
    delete m_object;
    // Reset because Release runs before every refill and again in the destructor; a stale pointer
    // would be deleted twice.
    m_object = nullptr;
}

void CIncrementalDataBuffer::Attach(char* block, unsigned int size, int tag)
{
    Release();
    m_value.Attach(block, size, tag);
}

void CIncrementalDataBuffer::Attach(CIncrementalMemDataObject* object)
{
    // The old object is deleted first, so `object` must not be the one already held.
    Release();
    m_object = object;
    m_value.Mark(kObject, object ? kObjectSize : 0);
}

bool CIncrementalDataBuffer::SetBytes(Tag tag, const void* bytes, unsigned int size)
{
    // Frees the old block before the copy, so `bytes` must not point into this buffer.
    Release();
    m_value.Set(tag, bytes, size);
    return true;
}

bool CIncrementalDataBuffer::SetObject(const ISerialize& object, const CIncrementalDataBuffer* previous,
                                       bool& unchanged)
{
    Release();
    const CIncrementalMemDataObject* previousObject = previous ? previous->GetNestedObject() : nullptr;
    // Without a previous object the new one starts out as changed, so `unchanged` can come back
    // true only when `previous` held a nested object.
    m_object = new CIncrementalMemDataObject(previousObject, false, m_attributes);
    m_value.Mark(kObject, kObjectSize);
    const bool written = object.SerializeTo(*m_object);
    unchanged = m_object->IsUnchanged();
    return written;
}

bool CIncrementalDataBuffer::SetData(const void* data, const int& count)
{
    // A null pointer or a count below 1 is stored as size 0; cast directly, a count of -1 would
    // become 4294967295.
    return SetBytes(kData, data, count > 0 && data ? static_cast<unsigned int>(count) : 0);
}

bool CIncrementalDataBuffer::SetString(const char* text)
{
    // "abc" is stored as 4 bytes and "" as 1, so an empty text stays distinct from a null one,
    // which has size 0.
    return SetBytes(kString, text, text ? static_cast<unsigned int>(std::strlen(text)) + 1 : 0);
}

bool CIncrementalDataBuffer::SetDouble(const double& value)
{
    return SetBytes(kDouble, &value, sizeof value);
}

bool CIncrementalDataBuffer::SetFloat(const float& value)
{
    return SetBytes(kFloat, &value, sizeof value);
}

bool CIncrementalDataBuffer::SetInt64(const int64_t& value)
{
    return SetBytes(kInteger, &value, sizeof value);
}

bool CIncrementalDataBuffer::SetInt(const int& value)
{
    // Only the size separates this from SetInt64: 4 bytes here, 8 there, under the same tag.
    return SetBytes(kInteger, &value, sizeof value);
}

bool CIncrementalDataBuffer::SetBool(const bool& value)
{
    const char byte = value ? 1 : 0;
    return SetBytes(kBool, &byte, 1);
}

bool CIncrementalDataBuffer::GetDouble(double& value) const
{
    return m_value.Get(kDouble, value);
}

bool CIncrementalDataBuffer::GetFloat(float& value) const
{
    return m_value.Get(kFloat, value);
}

bool CIncrementalDataBuffer::GetInt64(int64_t& value) const
{
    return m_value.Get(kInteger, value);
}

bool CIncrementalDataBuffer::GetInt(int& value) const
{
    return m_value.Get(kInteger, value);
}

bool CIncrementalDataBuffer::GetBool(bool& value) const
{
    return m_value.GetBool(kBool, value);
}

bool CIncrementalDataBuffer::GetNewString(char*& text) const
{
    unsigned int count = 0;
    return m_value.NewCopy(kString, text, count);
}

bool CIncrementalDataBuffer::GetNewData(char*& data, unsigned int& count) const
{
    return m_value.NewCopy(kData, data, count);
}

bool CIncrementalDataBuffer::GetNewData(char*& data, int& count) const
{
    unsigned int size = 0;
    // `count` is written only after the copy succeeds. Sizes set through SetData fit an int, since
    // they began as one.
    if (!GetNewData(data, size))
        return false;
    count = static_cast<int>(size);
    return true;
}

bool CIncrementalDataBuffer::GetObject(IDeSerialize& target) const
{
    const CIncrementalMemDataObject* object = GetNestedObject();
    return object && target.DeSerializeFrom(*object);
}

bool CIncrementalDataBuffer::CopyData(void* buffer, unsigned int& count) const
{
    return m_value.CopyTo(kData, buffer, count);
}

bool CIncrementalDataBuffer::Equals(const CIncrementalDataBuffer& other) const
{
    // Objects are compared by identity, without walking their contents: two separately built trees
    // with equal values count as different.
    if (m_value.GetTag() == kObject)
        return other.m_value.GetTag() == kObject && m_value.GetSize() == other.m_value.GetSize() &&
               m_object == other.m_object;
    return m_value.EqualsBytesOf(other.m_value);
}

bool CIncrementalDataBuffer::Equals(const void* data, int count) const
{
    return m_value.EqualsBytes(kData, data, count);
}

bool CIncrementalDataBuffer::Equals(const char* text) const
{
    return m_value.EqualsText(kString, text);
}

// Numeric comparison on purpose: 0.0 shares -0.0's value, NaN shares nothing.
bool CIncrementalDataBuffer::Equals(double value) const
{
    return m_value.EqualsValue(kDouble, value);
}

bool CIncrementalDataBuffer::Equals(float value) const
{
    return m_value.EqualsValue(kFloat, value);
}

bool CIncrementalDataBuffer::Equals(int64_t value) const
{
    return m_value.EqualsValue(kInteger, value);
}

bool CIncrementalDataBuffer::Equals(int value) const
{
    return m_value.EqualsValue(kInteger, value);
}

bool CIncrementalDataBuffer::Equals(bool value) const
{
    return m_value.EqualsBool(kBool, value);
}

} // namespace Morvo::Serialization
