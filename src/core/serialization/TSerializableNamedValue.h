#pragma once

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ISerializable.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/strings/CCharString.h"

#include <type_traits>

namespace Morvo::Serialization
{

// A name paired with a value: "name" (string), then "value" (an int, a
// double, a text, or a nested object for serialisable values). `char*`
// values are held as a framework string.
template <class T>
class TSerializableNamedValue : public virtual ISerializable
{
public:
    using Value = std::conditional_t<std::is_same_v<T, char*>, Core::CCharString, T>;

    TSerializableNamedValue() : m_value() {}
    TSerializableNamedValue(const char* name, const Value& value) : m_name(name), m_value(value) {}

    const char* GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    const Value& GetValue() const { return m_value; }
    Value& GetValue() { return m_value; }

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name);
        bool valueWritten;
        if constexpr (std::is_same_v<T, int>)
            valueWritten = stream.WriteInt("value", m_value);
        else if constexpr (std::is_same_v<T, double>)
            valueWritten = stream.WriteDouble("value", m_value);
        else if constexpr (std::is_same_v<T, char*>)
            valueWritten = stream.WriteString("value", m_value);
        else
            valueWritten = stream.WriteObject("value", m_value);
        return nameWritten && valueWritten;
    }

    // A text value that is missing keeps the current one in an incremental
    // stream and still succeeds; the other kinds need both keys.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        char* name = nullptr;
        const bool nameRead = stream.ReadNewString("name", name);
        if (nameRead)
            m_name.Attach(name);
        bool valueRead;
        if constexpr (std::is_same_v<T, int>)
            valueRead = stream.ReadInt("value", m_value);
        else if constexpr (std::is_same_v<T, double>)
            valueRead = stream.ReadDouble("value", m_value);
        else if constexpr (std::is_same_v<T, char*>)
        {
            char* text = nullptr;
            valueRead = stream.ReadNewString("value", text);
            if (valueRead)
                m_value.Attach(text);
            return (nameRead && valueRead) || stream.IsIncremental();
        }
        else
            valueRead = stream.ReadObject("value", m_value);
        return nameRead && valueRead;
    }

private:
    Core::CCharString m_name;
    Value m_value;
};

} // namespace Morvo::Serialization
