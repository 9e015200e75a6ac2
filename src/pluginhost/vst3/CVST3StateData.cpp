#include "pluginhost/vst3/CVST3StateData.h"

#include <memory>

namespace Morvo::Audio::VST3Host
{

namespace
{

// Copies one key into the data; true when found. A key missing from a
// complete stream is removed.
template <class T>
bool CopyPlain(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
               const char* name, bool (Serialization::IReadDataStream::*read)(const char*, T&) const,
               bool (Serialization::CMemDataObject::*write)(const char*, const T&))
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

bool CVST3StateData::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    m_data.CopyTo(stream);
    return true;
}

bool CVST3StateData::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    bool ok = CopyPlain<int>(stream, m_data, "version", &Serialization::IReadDataStream::ReadInt,
                             &Serialization::CMemDataObject::WriteInt);
    ok = CopyPlain<bool>(stream, m_data, "bypassed", &Serialization::IReadDataStream::ReadBool,
                         &Serialization::CMemDataObject::WriteBool) &&
         ok;
    ok = CopyBytes(stream, m_data, "chunk") && ok;
    CopyBytes(stream, m_data, "controllerChunk");
    return ok || stream.IsIncremental();
}

} // namespace Morvo::Audio::VST3Host
