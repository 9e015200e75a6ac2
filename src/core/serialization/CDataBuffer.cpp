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

} // namespace

CDataBuffer::CDataBuffer(unsigned int size, const Containers::IConstNamedAttributes* attributes)
    : m_value(size), m_attributes(attributes)
{
}

CDataBuffer::~CDataBuffer()
{
    Free();
}

void CDataBuffer::Free()
{
    m_value.Free();
    delete m_object;
    m_object = nullptr;
}

bool CDataBuffer::SetBytes(Tag tag, const void* bytes, unsigned int size)
{
    Free();
    m_value.Set(tag, bytes, size);
    return true;
}

bool CDataBuffer::SetObject(const ISerialize& object)
{
    Free();
    m_object = new CMemDataObject(m_attributes);
    object.SerializeTo(*m_object);
    m_value.Mark(kObject, 0);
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

bool CDataBuffer::GetDouble(double& value) const
{
    return m_value.Get(kDouble, value);
}
bool CDataBuffer::GetFloat(float& value) const
{
    return m_value.Get(kFloat, value);
}
bool CDataBuffer::GetInt64(int64_t& value) const
{
    return m_value.Get(kInt64, value);
}
bool CDataBuffer::GetInt(int& value) const
{
    return m_value.Get(kInt, value);
}

bool CDataBuffer::GetBool(bool& value) const
{
    return m_value.GetBool(kBool, value);
}

bool CDataBuffer::GetNewString(char*& text) const
{
    unsigned int count = 0;
    return m_value.NewCopy(kString, text, count);
}

bool CDataBuffer::GetNewData(char*& data, unsigned int& count) const
{
    return m_value.NewCopy(kData, data, count);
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
    if (m_value.GetTag() != kObject || !m_object)
        return false;
    return target.DeSerializeFrom(*m_object);
}

bool CDataBuffer::CopyData(void* buffer, unsigned int& size) const
{
    return m_value.CopyTo(kData, buffer, size);
}

bool CDataBuffer::Equals(const void* data, int count) const
{
    return m_value.EqualsBytes(kData, data, count);
}

bool CDataBuffer::Equals(const char* text) const
{
    return m_value.EqualsText(kString, text);
}

bool CDataBuffer::Equals(double value) const
{
    return m_value.EqualsValue(kDouble, value);
}
bool CDataBuffer::Equals(float value) const
{
    return m_value.EqualsValue(kFloat, value);
}
bool CDataBuffer::Equals(int64_t value) const
{
    return m_value.EqualsValue(kInt64, value);
}
bool CDataBuffer::Equals(int value) const
{
    return m_value.EqualsValue(kInt, value);
}

bool CDataBuffer::Equals(bool value) const
{
    return m_value.EqualsBool(kBool, value);
}

bool CDataBuffer::WriteTo(IWriteDataStream& stream, const char* name) const
{
    const int tag = m_value.GetTag();
    const char* block = m_value.GetBlock();
    if (tag != kData && !block && !m_object)
        return false;
    switch (tag)
    {
    case kObject:
        return m_object && stream.WriteObject(name, CMemDataObjectWriter(m_object));
    case kBool:
    {
        bool value;
        return m_value.GetBool(kBool, value) && stream.WriteBool(name, value);
    }
    case kInt:
    {
        int value;
        return m_value.Get(kInt, value) && stream.WriteInt(name, value);
    }
    case kFloat:
    {
        float value;
        return m_value.Get(kFloat, value) && stream.WriteFloat(name, value);
    }
    case kDouble:
    {
        double value;
        return m_value.Get(kDouble, value) && stream.WriteDouble(name, value);
    }
    case kString:
        return stream.WriteString(name, block);
    case kData:
        return stream.WriteData(name, block, static_cast<int>(m_value.GetSize()));
    case kInt64:
    {
        int64_t value;
        return m_value.Get(kInt64, value) && stream.WriteInt64(name, value);
    }
    default:
        return false;
    }
}

bool CDataBuffer::SerializeTo(IWriteDataStream& stream) const
{
    const int tag = m_value.GetTag();
    const bool typeWritten = stream.WriteInt("type", tag);
    bool valueWritten;
    if (tag == kObject && m_object)
        valueWritten = stream.WriteObject("value", *m_object);
    else
        valueWritten = stream.WriteData("value", m_value.GetBlock(), static_cast<int>(m_value.GetSize()));
    return typeWritten && valueWritten;
}

// A value read from outside must be able to be of its kind.
bool CDataBuffer::IsConsistent() const
{
    const int tag = m_value.GetTag();
    const unsigned int size = m_value.GetSize();
    const char* block = m_value.GetBlock();
    switch (tag)
    {
    case kEmpty:
        return !block && !m_object;
    case kObject:
        return m_object != nullptr;
    case kString:
        return size == 0 ? !block : (block && block[size - 1] == 0);
    case kData:
        return true;
    case kBool:
    case kInt:
    case kFloat:
    case kDouble:
    case kInt64:
        return block && size == FixedSize(tag);
    default:
        return false;
    }
}

bool CDataBuffer::DeSerializeFrom(const IReadDataStream& stream)
{
    Free();
    int tag = kEmpty;
    const bool typeRead = stream.ReadInt("type", tag);
    if (!typeRead)
        tag = m_value.GetTag();

    bool valueRead;
    if (tag != kObject)
    {
        char* data = nullptr;
        unsigned int count = 0;
        valueRead = stream.ReadNewData("value", data, count);
        m_value.Attach(valueRead ? data : nullptr, count, tag);
    }
    else
    {
        auto* object = new CMemDataObject(m_attributes);
        valueRead = stream.ReadObject("value", *object);
        if (valueRead || stream.IsIncremental())
            m_object = object;
        else
            delete object;
        m_value.Mark(kObject, 0);
    }

    if (!valueRead || !IsConsistent())
    {
        Free();
        m_value.Mark(kEmpty, 0);
        return false;
    }
    return typeRead;
}

} // namespace Morvo::Serialization
