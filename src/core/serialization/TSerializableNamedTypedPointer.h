#pragma once

#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/ISerializable.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "core/strings/CCharString.h"

#include <utility>

namespace Morvo::Serialization
{

// A name paired with an object known through interface T and stored with
// its class id. The element does not delete its object when it goes: the
// list's owner releases the objects (ReleaseObjects). A copy holds a clone of
// the object, so no two elements ever share one and none is released twice;
// a move hands the object over.
template <class T>
class TSerializableNamedTypedPointer : public virtual ISerializable
{
public:
    TSerializableNamedTypedPointer() = default;
    TSerializableNamedTypedPointer(const char* name, T* object) : m_name(name), m_object(object) {}

    TSerializableNamedTypedPointer(const TSerializableNamedTypedPointer& other)
        : m_name(other.m_name), m_object(other.m_object ? other.m_object->Clone() : nullptr)
    {
    }

    TSerializableNamedTypedPointer(TSerializableNamedTypedPointer&& other) noexcept
        : m_name(std::move(other.m_name)), m_object(std::exchange(other.m_object, nullptr))
    {
    }

    // Assigning would drop the object held without anybody releasing it.
    TSerializableNamedTypedPointer& operator=(const TSerializableNamedTypedPointer&) = delete;
    TSerializableNamedTypedPointer& operator=(TSerializableNamedTypedPointer&&) = delete;

    const char* GetName() const { return m_name; }
    T* GetObject() const { return m_object; }
    void SetObject(T* object) { m_object = object; }

    // Deletes the object; the owner's part of the tear-down.
    void ReleaseObjects()
    {
        delete m_object;
        m_object = nullptr;
    }

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name);
        const bool valueWritten = stream.WriteObject("value", CTypeSerializer(m_object));
        return nameWritten && valueWritten;
    }

    // A stored object of another class replaces the one held, which is then
    // released; a failed read in a complete stream leaves no object.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        T* previous = m_object;
        char* name = nullptr;
        const bool nameRead = stream.ReadNewString("name", name);
        if (nameRead)
            m_name.Attach(name);
        TRuntimeDeSerializer<T> reader(&m_object);
        const bool valueRead = stream.ReadObject("value", reader);
        if (!valueRead && !stream.IsIncremental())
            m_object = nullptr;
        if (m_object != previous && previous)
            delete previous;
        return (nameRead && valueRead) || stream.IsIncremental();
    }

private:
    Core::CCharString m_name;
    T* m_object = nullptr;
};

} // namespace Morvo::Serialization
