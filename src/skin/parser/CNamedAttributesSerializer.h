#pragma once

#include "core/containers/INamedAttributes.h"
#include "core/serialization/ISerializable.h"

namespace Morvo::AppEngine
{

// Stored form of an attribute map: the child object "namedValues", a list
// with the prefix "item" of {"name", "value"} strings sorted by name in byte
// order. The map is borrowed.
class CNamedAttributesSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CNamedAttributesSerializer(const Containers::IConstNamedAttributes& attributes)
        : m_attributes(attributes)
    {
    }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;

private:
    const Containers::IConstNamedAttributes& m_attributes;
};

// Reads the form above into a map, which is cleared first. A full stream
// that lacks the list leaves the map empty and gives false; an incremental
// one keeps the current pairs it does not change.
class CNamedAttributesDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    explicit CNamedAttributesDeSerializer(Containers::INamedAttributes& attributes) : m_attributes(attributes)
    {
    }

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Containers::INamedAttributes& m_attributes;
};

// One borrowed map, stored and read back in that form.
class CSerializableNamedAttributes : public virtual Serialization::ISerializable
{
public:
    explicit CSerializableNamedAttributes(Containers::INamedAttributes& attributes) : m_attributes(attributes)
    {
    }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        return CNamedAttributesSerializer(m_attributes).SerializeTo(stream);
    }
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        return CNamedAttributesDeSerializer(m_attributes).DeSerializeFrom(stream);
    }

private:
    Containers::INamedAttributes& m_attributes;
};

} // namespace Morvo::AppEngine
