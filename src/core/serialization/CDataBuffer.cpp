#include "core/serialization/CDataBuffer.h"

#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CMemDataObject.h"

#include <cstring>

template struct Morvo::Runtime::TStaticFactory<Morvo::Serialization::CDataBuffer,
                                               Morvo::Serialization::CDataBuffer>;

namespace Morvo::Serialization
{

namespace
{
// Byte size of the fixed-size kinds; 0 for the others.
unsigned int FixedSize(int tag)
{
    switch (tag)
    {
    case CDataBuffer::kBool:
        return 1;
    case CDataBuffer::kInt:
    case CDataBuffer::kFloat:
        return 4;
    case CDataBuffer::kDouble:
    case CDataBuffer::kInt64:
        return 8;
    default:
        return 0;
    }
}

char* CopyBlock(const char* block, unsigned int size)
{
    if (!block || size == 0)
        return nullptr;
    char* copy = new char[size];
    std::memcpy(copy, block, size);
    return copy;
}
} // namespace

CDataBuffer::CDataBuffer(unsigned int size, const Containers::IConstNamedAttributes* attributes)
    : m_size(size), m_block(size ? new char[size]() : nullptr), m_attributes(attributes)
{
}

CDataBuffer::~CDataBuffer()
{
    Free();
}

void CDataBuffer::Free()
{
    delete[] m_block;
    m_block = nullptr;
    delete m_object;
    m_object = nullptr;
    m_size = 0;
}

bool CDataBuffer::SetBytes(Tag tag, const void* bytes, unsigned int size)
{
    Free();
    if (size > 0)
    {
        m_block = new char[size];
        std::memcpy(m_block, bytes, size);
    }
    m_size = size;
    m_tag = tag;
    return true;
}

bool CDataBuffer::SetObject(const ISerialize& object)
{
    Free();
    m_object = new CMemDataObject(m_attributes);
    object.SerializeTo(*m_object);
    m_tag = kObject;
    return true;
}

bool CDataBuffer::SetData(const void* data, const int& count)
{
    const unsigned int size = count > 0 && data ? static_cast<unsigned int>(count) : 0;
    return SetBytes(kData, data, size);
}

bool CDataBuffer::SetString(const char* text)
{
    return SetBytes(kString, text, text ? static_cast<unsigned int>(std::strlen(text)) + 1 : 0);
}

bool CDataBuffer::SetDouble(const double& value)
{
    return SetBytes(kDouble, &value, sizeof value);
}
bool CDataBuffer::SetFloat(const float& value)
{
    return SetBytes(kFloat, &value, sizeof value);
}
bool CDataBuffer::SetInt64(const int64_t& value)
{
    return SetBytes(kInt64, &value, sizeof value);
}
bool CDataBuffer::SetInt(const int& value)
{
    return SetBytes(kInt, &value, sizeof value);
}

bool CDataBuffer::SetBool(const bool& value)
{
    const char byte = value ? 1 : 0;
    return SetBytes(kBool, &byte, 1);
}

template <class T>
bool CDataBuffer::GetScalar(Tag tag, T& value) const
{
    if (m_tag != tag || m_size != sizeof(T) || !m_block)
        return false;
    std::memcpy(&value, m_block, sizeof(T));
    return true;
}

bool CDataBuffer::GetDouble(double& value) const
{
    return GetScalar(kDouble, value);
}
bool CDataBuffer::GetFloat(float& value) const
{
    return GetScalar(kFloat, value);
}
bool CDataBuffer::GetInt64(int64_t& value) const
{
    return GetScalar(kInt64, value);
}
bool CDataBuffer::GetInt(int& value) const
{
    return GetScalar(kInt, value);
}

bool CDataBuffer::GetBool(bool& value) const
{
    if (m_tag != kBool || m_size != 1 || !m_block)
        return false;
    value = m_block[0] != 0;
    return true;
}

bool CDataBuffer::GetNewString(char*& text) const
{
    if (m_tag != kString)
        return false;
    text = CopyBlock(m_block, m_size);
    return true;
}

bool CDataBuffer::GetNewData(char*& data, unsigned int& count) const
{
    if (m_tag != kData)
        return false;
    data = CopyBlock(m_block, m_size);
    count = data ? m_size : 0;
    return true;
}

bool CDataBuffer::GetNewData(char*& data, int& count) const
{
    unsigned int size = 0;
    if (!GetNewData(data, size))
        return false;
    count = static_cast<int>(size);
    return true;
}

bool CDataBuffer::GetObject(IDeSerialize& target) const
{
    if (m_tag != kObject || !m_object)
        return false;
    return target.DeSerializeFrom(*m_object);
}

bool CDataBuffer::CopyData(void* buffer, unsigned int& size) const
{
    if (m_tag != kData)
        return false;
    if (buffer)
    {
        if (m_size == 0)
        {
            size = 0;
            return true;
        }
        if (size < m_size)
        {
            size = m_size;
            return false;
        }
        std::memcpy(buffer, m_block, m_size);
    }
    size = m_size;
    return true;
}

bool CDataBuffer::Equals(const void* data, int count) const
{
    if (m_tag != kData)
        return false;
    if (!data && !m_block)
        return true;
    if (!data || !m_block || count < 0 || static_cast<unsigned int>(count) != m_size)
        return false;
    return std::memcmp(data, m_block, m_size) == 0;
}

bool CDataBuffer::Equals(const char* text) const
{
    if (m_tag != kString)
        return false;
    if (!text && !m_block)
        return true;
    if (m_size == 0 || !text || !m_block)
        return false;
    return std::strcmp(text, m_block) == 0;
}

template <class T>
bool CDataBuffer::EqualsScalar(Tag tag, T value) const
{
    T held;
    return GetScalar(tag, held) && held == value;
}

bool CDataBuffer::Equals(double value) const
{
    return EqualsScalar(kDouble, value);
}
bool CDataBuffer::Equals(float value) const
{
    return EqualsScalar(kFloat, value);
}
bool CDataBuffer::Equals(int64_t value) const
{
    return EqualsScalar(kInt64, value);
}
bool CDataBuffer::Equals(int value) const
{
    return EqualsScalar(kInt, value);
}

bool CDataBuffer::Equals(bool value) const
{
    return m_tag == kBool && m_size == 1 && m_block && m_block[0] == (value ? 1 : 0);
}

bool CDataBuffer::WriteTo(IWriteDataStream& stream, const char* name) const
{
    if (m_tag != kData && !m_block && !m_object)
        return false;
    const unsigned int fixed = FixedSize(m_tag);
    if (fixed && m_size != fixed)
        return false;
    switch (m_tag)
    {
    case kObject:
        return m_object && stream.WriteObject(name, CMemDataObjectWriter(m_object));
    case kBool:
        return stream.WriteBool(name, m_block[0] != 0);
    case kInt:
    {
        int value;
        std::memcpy(&value, m_block, sizeof value);
        return stream.WriteInt(name, value);
    }
    case kFloat:
    {
        float value;
        std::memcpy(&value, m_block, sizeof value);
        return stream.WriteFloat(name, value);
    }
    case kDouble:
    {
        double value;
        std::memcpy(&value, m_block, sizeof value);
        return stream.WriteDouble(name, value);
    }
    case kString:
        return stream.WriteString(name, m_block);
    case kData:
        return stream.WriteData(name, m_block, static_cast<int>(m_size));
    case kInt64:
    {
        int64_t value;
        std::memcpy(&value, m_block, sizeof value);
        return stream.WriteInt64(name, value);
    }
    default:
        return false;
    }
}

bool CDataBuffer::SerializeTo(IWriteDataStream& stream) const
{
    const bool typeWritten = stream.WriteInt("type", m_tag);
    bool valueWritten;
    if (m_tag == kObject && m_object)
        valueWritten = stream.WriteObject("value", *m_object);
    else
        valueWritten = stream.WriteData("value", m_block, static_cast<int>(m_size));
    return typeWritten && valueWritten;
}

// A value read from outside must be able to be of its kind.
bool CDataBuffer::IsConsistent() const
{
    switch (m_tag)
    {
    case kEmpty:
        return !m_block && !m_object;
    case kObject:
        return m_object != nullptr;
    case kString:
        return m_size == 0 ? !m_block : (m_block && m_block[m_size - 1] == 0);
    case kData:
        return true;
    case kBool:
    case kInt:
    case kFloat:
    case kDouble:
    case kInt64:
        return m_block && m_size == FixedSize(m_tag);
    default:
        return false;
    }
}

bool CDataBuffer::DeSerializeFrom(const IReadDataStream& stream)
{
    Free();
    int tag = kEmpty;
    const bool typeRead = stream.ReadInt("type", tag);
    if (typeRead)
        m_tag = tag;

    bool valueRead;
    if (m_tag != kObject)
    {
        char* data = nullptr;
        unsigned int count = 0;
        valueRead = stream.ReadNewData("value", data, count);
        if (valueRead)
        {
            m_block = data;
            m_size = data ? count : 0;
        }
    }
    else
    {
        auto* object = new CMemDataObject(m_attributes);
        valueRead = stream.ReadObject("value", *object);
        if (valueRead || stream.IsIncremental())
            m_object = object;
        else
            delete object;
    }

    if (!valueRead || !IsConsistent())
    {
        Free();
        m_tag = kEmpty;
        return false;
    }
    return typeRead;
}

} // namespace Morvo::Serialization
