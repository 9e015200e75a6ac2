#include "core/serialization/CIncrementalDataBuffer.h"

#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/ISerializable.h"

#include <cstring>

namespace Morvo::Serialization
{

namespace
{
char* CopyBlock(const char* block, unsigned int size)
{
    if (!block || size == 0)
        return nullptr;
    char* copy = new char[size];
    std::memcpy(copy, block, size);
    return copy;
}

// Any non-zero size marks a held nested object.
constexpr unsigned int kObjectSize = sizeof(CIncrementalMemDataObject);
} // namespace

CIncrementalDataBuffer::CIncrementalDataBuffer(unsigned int size,
                                               const Containers::IConstNamedAttributes* attributes)
    : m_size(size), m_block(size ? new char[size]() : nullptr), m_attributes(attributes)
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
    return m_block;
}

const CIncrementalMemDataObject* CIncrementalDataBuffer::GetNestedObject() const
{
    return m_tag == kObject && m_size != 0 ? m_object : nullptr;
}

CIncrementalMemDataObject* CIncrementalDataBuffer::GetNestedObject()
{
    return m_tag == kObject && m_size != 0 ? m_object : nullptr;
}

void CIncrementalDataBuffer::Release()
{
    delete[] m_block;
    m_block = nullptr;
    delete m_object;
    m_object = nullptr;
    m_size = 0;
}

void CIncrementalDataBuffer::Attach(char* block, unsigned int size, int tag)
{
    Release();
    m_block = block;
    m_size = block ? size : 0;
    m_tag = tag;
}

void CIncrementalDataBuffer::Attach(CIncrementalMemDataObject* object)
{
    Release();
    m_object = object;
    m_size = object ? kObjectSize : 0;
    m_tag = kObject;
}

bool CIncrementalDataBuffer::SetBytes(Tag tag, const void* bytes, unsigned int size)
{
    Release();
    if (size > 0)
    {
        m_block = new char[size];
        std::memcpy(m_block, bytes, size);
    }
    m_size = size;
    m_tag = tag;
    return true;
}

bool CIncrementalDataBuffer::SetObject(const ISerialize& object, const CIncrementalDataBuffer* previous,
                                       bool& unchanged)
{
    Release();
    const CIncrementalMemDataObject* previousObject = previous ? previous->GetNestedObject() : nullptr;
    m_object = new CIncrementalMemDataObject(previousObject, false, m_attributes);
    m_size = kObjectSize;
    m_tag = kObject;
    const bool written = object.SerializeTo(*m_object);
    unchanged = m_object->IsUnchanged();
    return written;
}

bool CIncrementalDataBuffer::SetData(const void* data, const int& count)
{
    return SetBytes(kData, data, count > 0 && data ? static_cast<unsigned int>(count) : 0);
}

bool CIncrementalDataBuffer::SetString(const char* text)
{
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
    return SetBytes(kInteger, &value, sizeof value);
}

bool CIncrementalDataBuffer::SetBool(const bool& value)
{
    const char byte = value ? 1 : 0;
    return SetBytes(kBool, &byte, 1);
}

template <class T>
bool CIncrementalDataBuffer::GetScalar(Tag tag, T& value) const
{
    if (m_tag != tag || m_size != sizeof(T) || !m_block)
        return false;
    std::memcpy(&value, m_block, sizeof(T));
    return true;
}

bool CIncrementalDataBuffer::GetDouble(double& value) const
{
    return GetScalar(kDouble, value);
}

bool CIncrementalDataBuffer::GetFloat(float& value) const
{
    return GetScalar(kFloat, value);
}

bool CIncrementalDataBuffer::GetInt64(int64_t& value) const
{
    return GetScalar(kInteger, value);
}

bool CIncrementalDataBuffer::GetInt(int& value) const
{
    return GetScalar(kInteger, value);
}

bool CIncrementalDataBuffer::GetBool(bool& value) const
{
    if (m_tag != kBool || m_size != 1 || !m_block)
        return false;
    value = m_block[0] != 0;
    return true;
}

bool CIncrementalDataBuffer::GetNewString(char*& text) const
{
    if (m_tag != kString)
        return false;
    text = CopyBlock(m_block, m_size);
    return true;
}

bool CIncrementalDataBuffer::GetNewData(char*& data, unsigned int& count) const
{
    if (m_tag != kData)
        return false;
    data = CopyBlock(m_block, m_size);
    count = data ? m_size : 0;
    return true;
}

bool CIncrementalDataBuffer::GetNewData(char*& data, int& count) const
{
    unsigned int size = 0;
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
    if (m_tag != kData)
        return false;
    if (buffer)
    {
        if (m_size == 0)
        {
            count = 0;
            return true;
        }
        if (count < m_size)
        {
            count = m_size;
            return false;
        }
        std::memcpy(buffer, m_block, m_size);
    }
    count = m_size;
    return true;
}

bool CIncrementalDataBuffer::Equals(const CIncrementalDataBuffer& other) const
{
    if (m_tag != other.m_tag || m_size != other.m_size)
        return false;
    if (m_tag == kObject)
        return m_object == other.m_object;
    if (!m_block || !other.m_block)
        return !m_block && !other.m_block;
    return std::memcmp(m_block, other.m_block, m_size) == 0;
}

bool CIncrementalDataBuffer::Equals(const void* data, int count) const
{
    if (m_tag != kData)
        return false;
    if (!data && !m_block)
        return true;
    if (!data || !m_block || count < 0 || static_cast<unsigned int>(count) != m_size)
        return false;
    return std::memcmp(data, m_block, m_size) == 0;
}

bool CIncrementalDataBuffer::Equals(const char* text) const
{
    if (m_tag != kString)
        return false;
    if (!text && !m_block)
        return true;
    if (m_size == 0 || !text || !m_block)
        return false;
    return std::strcmp(text, m_block) == 0;
}

// Numeric comparison on purpose: 0.0 shares -0.0's value, NaN shares nothing.
bool CIncrementalDataBuffer::Equals(double value) const
{
    double held;
    return GetScalar(kDouble, held) && held == value;
}

bool CIncrementalDataBuffer::Equals(float value) const
{
    float held;
    return GetScalar(kFloat, held) && held == value;
}

bool CIncrementalDataBuffer::Equals(int64_t value) const
{
    int64_t held;
    return GetScalar(kInteger, held) && held == value;
}

bool CIncrementalDataBuffer::Equals(int value) const
{
    int held;
    return GetScalar(kInteger, held) && held == value;
}

bool CIncrementalDataBuffer::Equals(bool value) const
{
    return m_tag == kBool && m_size == 1 && m_block && m_block[0] == (value ? 1 : 0);
}

} // namespace Morvo::Serialization
