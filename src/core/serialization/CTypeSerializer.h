#pragma once

#include "core/serialization/ISerialize.h"

namespace Morvo::Core
{
class CCharString;
}

namespace Morvo::Serialization
{

class IDeSerialize;
class IReadDataStream;
class ITypeSerializable;

// Writes an object known only through an interface so that it can be
// re-created: "isNull", then "type" (its class id) and its own values under
// the content key of that class id. The object is borrowed and may be null.
class CTypeSerializer : public virtual ISerialize
{
public:
    explicit CTypeSerializer(const ITypeSerializable* object = nullptr) : m_object(object) {}

    bool SerializeTo(IWriteDataStream& stream) const override;

private:
    const ITypeSerializable* m_object;
};

// The key of a typed object's content: the base64 text of "content"
// followed by the class id.
void MakeTypedContentKey(Core::CCharString& key, const char* classId);

// Reads a typed object's content into `object`, under the content key of
// `classId`, or failing that under the plain key "content".
bool ReadTypedObjectContent(const IReadDataStream& stream, IDeSerialize& object, const char* classId);

} // namespace Morvo::Serialization
