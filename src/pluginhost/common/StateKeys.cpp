/*
 * Carries single values of stored plug-in state from a read stream into an in-memory data object,
 * with one function per value type. The number and flag copiers share a template that is told
 * which read and write member to call, while text and bytes are handled apart because the stream
 * returns them in a heap buffer. A copier that finds no key ends in a common helper, which decides
 * from the kind of stream whether the kept value goes or stays.
 */
#include "pluginhost/common/StateKeys.h"

#include <memory>

namespace Morvo::Audio::PluginHost
{

namespace
{

bool Missing(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
             const char* name)
{
    if (!stream.IsIncremental())
        data.RemoveValue(name);
    return false;
}

template <class T, class TRead, class TWrite>
bool CopyPlain(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
               const char* name, TRead read, TWrite write)
{
    T value{};
    if (!(stream.*read)(name, value))
        return Missing(stream, data, name);
    (data.*write)(name, value);
    return true;
}

} // namespace

bool CopyStateInt(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                  const char* name)
{
    return CopyPlain<int>(stream, data, name, &Serialization::IReadDataStream::ReadInt,
                          &Serialization::CMemDataObject::WriteInt);
}

bool CopyStateBool(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                   const char* name)
{
    return CopyPlain<bool>(stream, data, name, &Serialization::IReadDataStream::ReadBool,
                           &Serialization::CMemDataObject::WriteBool);
}

bool CopyStateDouble(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                     const char* name)
{
    return CopyPlain<double>(stream, data, name, &Serialization::IReadDataStream::ReadDouble,
                             &Serialization::CMemDataObject::WriteDouble);
}

bool CopyStateText(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                   const char* name)
{
    char* text = nullptr;
    if (!stream.ReadNewString(name, text))
        return Missing(stream, data, name);
    // The stream leaves the buffer to the caller, hence the array form, which releases it with
    // delete[].
    std::unique_ptr<char[]> owned(text);
    // A present key without text is kept as an empty string, not treated as missing.
    data.WriteString(name, text ? text : "");
    return true;
}

bool CopyStateBytes(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& data,
                    const char* name)
{
    char* bytes = nullptr;
    int count = 0;
    if (!stream.ReadNewData(name, bytes, count))
        return Missing(stream, data, name);
    std::unique_ptr<char[]> owned(bytes);
    data.WriteData(name, bytes, count);
    return true;
}

} // namespace Morvo::Audio::PluginHost
