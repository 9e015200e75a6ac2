/*
 * Keeps named values in a hash map that owns its raw CDataBuffer pointers, so whatever drops an
 * entry must delete the buffer too. The Write methods go through Put, which installs a fresh
 * buffer for a setter to fill; the Read methods go through Find and leave the kind check and
 * conversion to the buffer. CopyTo replays the values under their own names, while SerializeTo
 * numbers them so that DeSerializeFrom can restore names it does not know beforehand.
 */
#include "core/serialization/CMemDataObject.h"

#include "core/serialization/CDataBuffer.h"
#include "core/serialization/StoredCounts.h"

#include <string>

namespace Morvo::Serialization
{

CMemDataObject::CMemDataObject(const Containers::IConstNamedAttributes* attributes) : m_attributes(attributes)
{
}

CMemDataObject::CMemDataObject(const CMemDataObject& other) : m_attributes(other.m_attributes)
{
    // The source writes its values into this object as into any other stream, so the two maps
    // never hold the same buffer pointer.
    other.CopyTo(*this);
}

CMemDataObject& CMemDataObject::operator=(const CMemDataObject& other)
{
    // On self-assignment Clear would destroy the values before they could be copied.
    if (this != &other)
    {
        Clear();
        // Must precede CopyTo, because Put hands the current m_attributes to each buffer it
        // creates.
        m_attributes = other.m_attributes;
        other.CopyTo(*this);
    }
    return *this;
}

CMemDataObject::~CMemDataObject()
{
    Clear();
}

bool CMemDataObject::HasValue(const char* name) const
{
    return Find(name) != nullptr;
}

bool CMemDataObject::RemoveValue(const char* name)
{
    if (!name)
        return true;
    auto it = m_values.find(name);
    if (it != m_values.end())
    {
        // Erasing the entry frees only the key and the pointer, so the buffer has to be deleted
        // first, while the iterator is still valid.
        delete it->second;
        m_values.erase(it);
    }
    return true;
}

void CMemDataObject::Clear()
{
    for (auto& entry : m_values)
        delete entry.second;
    m_values.clear();
}

const CDataBuffer* CMemDataObject::Find(const char* name) const
{
    if (!name)
        return nullptr;
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : it->second;
}

CDataBuffer& CMemDataObject::Put(const char* name)
{
    // emplace leaves an existing entry alone, so without this removal the new buffer would stay
    // outside the map and leak. The name must not be null here, which is why each Write method
    // tests it before calling.
    RemoveValue(name);
    auto* buffer = new CDataBuffer(0, m_attributes);
    m_values.emplace(name, buffer);
    return *buffer;
}

bool CMemDataObject::CopyTo(IWriteDataStream& stream) const
{
    bool ok = true;
    for (const auto& entry : m_values)
        ok = entry.second->WriteTo(stream, entry.first.c_str()) && ok;
    return ok;
}

bool CMemDataObject::ReadObject(const char* name, IDeSerialize& target) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer && buffer->GetObject(target);
}

bool CMemDataObject::ReadNewData(const char* name, char*& data, int& count) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer && buffer->GetNewData(data, count);
}

bool CMemDataObject::ReadNewData(const char* name, char*& data, unsigned int& count) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer && buffer->GetNewData(data, count);
}

bool CMemDataObject::ReadNewString(const char* name, char*& text) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer && buffer->GetNewString(text);
}

bool CMemDataObject::ReadDouble(const char* name, double& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer && buffer->GetDouble(value);
}

bool CMemDataObject::ReadFloat(const char* name, float& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer && buffer->GetFloat(value);
}

bool CMemDataObject::ReadInt64(const char* name, int64_t& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer && buffer->GetInt64(value);
}

bool CMemDataObject::ReadInt(const char* name, int& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer && buffer->GetInt(value);
}

bool CMemDataObject::ReadBool(const char* name, bool& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer && buffer->GetBool(value);
}

bool CMemDataObject::ReadData(const char* name, void* buffer, unsigned int& size) const
{
    const CDataBuffer* value = Find(name);
    return value && value->CopyData(buffer, size);
}

bool CMemDataObject::WriteObject(const char* name, const ISerialize& object)
{
    // Put has already discarded the old value when the setter runs, so a failing setter does not
    // bring it back. The other Write methods follow the same pattern.
    return name && Put(name).SetObject(object);
}

bool CMemDataObject::WriteData(const char* name, const void* data, const int& count)
{
    return name && Put(name).SetData(data, count);
}

bool CMemDataObject::WriteString(const char* name, const char* text)
{
    return name && Put(name).SetString(text);
}

bool CMemDataObject::WriteDouble(const char* name, const double& value)
{
    return name && Put(name).SetDouble(value);
}

bool CMemDataObject::WriteFloat(const char* name, const float& value)
{
    return name && Put(name).SetFloat(value);
}

bool CMemDataObject::WriteInt64(const char* name, const int64_t& value)
{
    return name && Put(name).SetInt64(value);
}

bool CMemDataObject::WriteInt(const char* name, const int& value)
{
    return name && Put(name).SetInt(value);
}

bool CMemDataObject::WriteBool(const char* name, const bool& value)
{
    return name && Put(name).SetBool(value);
}

bool CMemDataObject::SerializeTo(IWriteDataStream& stream) const
{
    // Two values a and b give ItemsCount 2, then ItemName0, Item0, ItemName1 and Item1; which of
    // them gets number 0 depends on the map's order.
    bool ok = stream.WriteInt64("ItemsCount", static_cast<int64_t>(m_values.size()));
    int64_t index = 0;
    for (const auto& entry : m_values)
    {
        const std::string suffix = std::to_string(index++);
        ok = stream.WriteString(("ItemName" + suffix).c_str(), entry.first.c_str()) && ok;
        ok = stream.WriteObject(("Item" + suffix).c_str(), *entry.second) && ok;
    }
    return ok;
}

bool CMemDataObject::DeSerializeFrom(const IReadDataStream& stream)
{
    Clear();
    int64_t count = 0;
    if (!stream.ReadInt64("ItemsCount", count))
        return false;
    if (!IsPlausibleStoredCount(count))
        return false;

    bool ok = true;
    for (int64_t i = 0; i < count; ++i)
    {
        const std::string suffix = std::to_string(i);
        auto* buffer = new CDataBuffer(0, m_attributes);
        char* name = nullptr;
        const bool itemRead = stream.ReadObject(("Item" + suffix).c_str(), *buffer);
        const bool nameRead = stream.ReadNewString(("ItemName" + suffix).c_str(), name);
        // On success the map takes over the buffer, and the null pointer turns the delete below
        // into a no-op. A repeated name fails emplace but also skips the else branch, so ok is
        // kept: items a, b, a leave two values, the first a among them, and still report true.
        if (itemRead && nameRead && name && m_values.emplace(name, buffer).second)
            buffer = nullptr;
        else if (!(itemRead && nameRead && name))
            ok = false;
        delete buffer;
        delete[] name;
    }
    return ok;
}

} // namespace Morvo::Serialization
