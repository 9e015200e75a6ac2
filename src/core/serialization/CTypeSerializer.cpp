/*
 * Writes a possibly null object together with its class id, and reads content back under a key
 * derived from that id. Writer and reader both build the key with MakeTypedContentKey, so they
 * must be given the same class id to meet.
 */
#include "core/serialization/CTypeSerializer.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ITypeSerializable.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/strings/CCharString.h"
#include "core/strings/TextEncoders.h"

namespace Morvo::Serialization
{

void MakeTypedContentKey(Core::CCharString& key, const char* classId)
{
    // For class id A the key is the Base64 text of contentA.
    Core::CCharString bytes("content");
    bytes.Append(classId);
    key.Attach(CoreUtilities::Base64Encode(reinterpret_cast<const unsigned char*>(bytes.GetString()),
                                           static_cast<unsigned>(bytes.GetLength())));
}

bool ReadTypedObjectContent(const IReadDataStream& stream, IDeSerialize& object, const char* classId)
{
    Core::CCharString key;
    MakeTypedContentKey(key, classId);
    if (stream.ReadObject(key, object))
        return true;
    // Falls back to the plain key whenever the read under the derived one returns false.
    return stream.ReadObject("content", object);
}

bool CTypeSerializer::SerializeTo(IWriteDataStream& stream) const
{
    if (!stream.WriteBool("isNull", m_object == nullptr))
        return false;
    const char* classId = m_object ? m_object->GetTypeId() : nullptr;
    // A null object, or one without a type id, counts as success with only isNull written.
    if (!classId)
        return true;
    if (!stream.WriteString("type", classId))
        return false;
    Core::CCharString key;
    MakeTypedContentKey(key, classId);
    return stream.WriteObject(key, *m_object);
}

} // namespace Morvo::Serialization
