#include "pluginhost/vst2/CVSTStateData.h"

#include <cstdio>
#include <memory>

namespace Morvo::Audio::VSTHost
{

namespace
{

// Copies one key of a kind from the stream into the data; true when found.
template <class T, class TRead, class TWrite>
bool CopyValue(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
               const char* name, TRead read, TWrite write)
{
    T value{};
    if ((stream.*read)(name, value))
    {
        (data.*write)(name, value);
        return true;
    }
    if (!stream.IsIncremental())
        data.RemoveValue(name);
    return false;
}

bool CopyInt(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
             const char* name)
{
    return CopyValue<int>(stream, data, name, &Serialization::IReadDataStream::ReadInt,
                          &Serialization::CMemDataObject::WriteInt);
}

bool CopyText(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
              const char* name)
{
    char* text = nullptr;
    if (stream.ReadNewString(name, text))
    {
        std::unique_ptr<char[]> owned(text);
        data.WriteString(name, text ? text : "");
        return true;
    }
    if (!stream.IsIncremental())
        data.RemoveValue(name);
    return false;
}

bool CopyBytes(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
               const char* name)
{
    char* bytes = nullptr;
    int count = 0;
    if (stream.ReadNewData(name, bytes, count))
    {
        std::unique_ptr<char[]> owned(bytes);
        data.WriteData(name, bytes, count);
        return true;
    }
    if (!stream.IsIncremental())
        data.RemoveValue(name);
    return false;
}

} // namespace

bool CVSTStateData::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    m_data.CopyTo(stream);
    return true;
}

bool CVSTStateData::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    bool ok = CopyInt(stream, m_data, "version");
    ok = CopyValue<bool>(stream, m_data, "bypassed", &Serialization::IReadDataStream::ReadBool,
                         &Serialization::CMemDataObject::WriteBool) &&
         ok;
    ok = CopyInt(stream, m_data, "uniqueID") && ok;
    const bool chunk = CopyBytes(stream, m_data, "chunk");
    int version = 2;
    if (!stream.ReadInt("version", version))
        m_data.ReadInt("version", version);
    if (version > 1)
    {
        ok = CopyInt(stream, m_data, "programNumber") && ok;
        ok = CopyText(stream, m_data, "programName") && ok;
    }
    if (!chunk)
    {
        char key[16];
        int i = 0;
        for (;; ++i)
        {
            std::snprintf(key, sizeof key, "p%d", i);
            if (!CopyValue<double>(stream, m_data, key, &Serialization::IReadDataStream::ReadDouble,
                                   &Serialization::CMemDataObject::WriteDouble))
                break;
        }
        // Parameters past the first missing one belong to an older state.
        if (!stream.IsIncremental())
            for (++i;; ++i)
            {
                std::snprintf(key, sizeof key, "p%d", i);
                if (!m_data.HasValue(key))
                    break;
                m_data.RemoveValue(key);
            }
    }
    return ok || stream.IsIncremental();
}

} // namespace Morvo::Audio::VSTHost
