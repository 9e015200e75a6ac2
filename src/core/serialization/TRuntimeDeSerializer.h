#pragma once

#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/IDeSerialize.h"
#include "core/serialization/IReadDataStream.h"

#include <cstring>
#include <functional>
#include <memory>

namespace Morvo::Serialization
{

// Reads an object written by CTypeSerializer into a T* slot (its own slot
// unless one is given). A stored object of the class already held is read in
// place; another class is created through the registry for T's interface id
// and, when its content reads, put in the slot. The deserializer never
// releases what the slot held: the slot's owner does. An unregistered class
// empties the slot and fails; a failed content read releases the new object.
template <class T>
class TRuntimeDeSerializer : public virtual IDeSerialize
{
public:
    // Told about every object created, before its content is read.
    using CreationObserver = std::function<void(T*)>;

    explicit TRuntimeDeSerializer(T** target = nullptr, CreationObserver observer = {})
        : m_target(target ? target : &m_own), m_observer(std::move(observer))
    {
    }

    TRuntimeDeSerializer(const TRuntimeDeSerializer& other)
        : m_target(other.m_target == &other.m_own ? &m_own : other.m_target), m_own(other.m_own),
          m_observer(other.m_observer)
    {
    }

    TRuntimeDeSerializer& operator=(const TRuntimeDeSerializer& other)
    {
        m_own = other.m_own;
        m_target = other.m_target == &other.m_own ? &m_own : other.m_target;
        m_observer = other.m_observer;
        return *this;
    }

    T* Get() const { return *m_target; }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        bool isNull = false;
        if (stream.ReadBool("isNull", isNull))
        {
            if (isNull)
            {
                *m_target = nullptr;
                return true;
            }
        }
        else if (!stream.IsIncremental())
        {
            return false;
        }

        char* text = nullptr;
        const bool typeRead = stream.ReadNewString("type", text) && text;
        const std::unique_ptr<char[]> type(text);
        T* held = *m_target;
        if (typeRead && !(held && held->GetTypeId() && std::strcmp(held->GetTypeId(), type.get()) == 0))
            return ReadNewObject(stream, type.get());
        if (!typeRead && (!stream.IsIncremental() || !held))
            return false;
        return ReadTypedObjectContent(stream, *held, held->GetTypeId());
    }

private:
    bool ReadNewObject(const IReadDataStream& stream, const char* classId)
    {
        T* created = static_cast<T*>(Runtime::CreateObject(classId, Runtime::TInterfaceId<T>::Get()));
        if (!created)
        {
            *m_target = nullptr;
            return false;
        }
        if (m_observer)
            m_observer(created);
        if (ReadTypedObjectContent(stream, *created, classId))
        {
            *m_target = created;
            return true;
        }
        delete created;
        *m_target = nullptr;
        return false;
    }

    T** m_target;
    T* m_own = nullptr;
    CreationObserver m_observer;
};

} // namespace Morvo::Serialization
