#pragma once

namespace Morvo::Runtime
{
class IDynamicObject;
}

namespace Morvo::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Morvo::Serialization

namespace Morvo::AppEngine
{

// The value of one model object as one keyed stream entry, whatever its
// kind. The kinds are tested in this order and the first the object answers
// decides: parameter (a double), string (a text), curve, surface, custom
// property (each a type-tagged object re-created by class id on reading),
// group (a child object with each member's record under its name). Objects
// are borrowed; null counts as an object of no kind.

// Tests the read-only kinds, so a read-only object is written too. False
// for an object of no kind, or when the write failed.
bool WriteObjectValue(Serialization::IWriteDataStream& stream, const char* key,
                      const Runtime::IDynamicObject* object);

// Tests the writable kinds: false for an object of no kind, read-only ones
// included, which are left unchanged; true for the others, also when the
// entry is missing. A missing or unreadable entry (a type-tagged value of an
// unknown class reads as null) sets the default of the object's description,
// unless the stream is incremental, which keeps the value. A group without
// its child object resets every member to its default.
bool ReadObjectValue(const Serialization::IReadDataStream& stream, const char* key,
                     Runtime::IDynamicObject* object);

// The read-only type id of the object's kind, or null for no kind.
const char* GetObjectValueTypeId(const Runtime::IDynamicObject* object);

} // namespace Morvo::AppEngine
