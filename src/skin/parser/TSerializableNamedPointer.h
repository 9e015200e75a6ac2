#pragma once

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ISerializable.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/strings/CCharString.h"

namespace Morvo::AppEngine
{

// A name and a borrowed serialisable object, stored as the string "name"
// and the child object "value".
template <class T>
class TSerializableNamedPointer : public virtual Serialization::ISerializable
{
public:
    TSerializableNamedPointer(const char* name, T* value) : m_name(name), m_value(value) {}

    const char* GetName() const { return m_name.GetString(); }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetString());
        const bool valueWritten = m_value && stream.WriteObject("value", *m_value);
        return nameWritten && valueWritten;
    }

    // True when both were read, otherwise the stream's incremental answer.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        char* name = nullptr;
        const bool nameRead = stream.ReadNewString("name", name);
        if (nameRead)
            m_name.Attach(name);
        const bool valueRead = m_value && stream.ReadObject("value", *m_value);
        return (nameRead && valueRead) || stream.IsIncremental();
    }

private:
    Core::CCharString m_name;
    T* m_value;
};

} // namespace Morvo::AppEngine
