#pragma once

#include <cstdint>

namespace Morvo::Containers
{
class IConstNamedAttributes;
}

namespace Morvo::Serialization
{

class ISerialize;

// Keyed writing of named values. A write under a name that holds a value
// replaces it, whatever its kind. Names must not be null.
class IWriteDataStream
{
public:
    // Creates a nested object under the name and runs the object's
    // SerializeTo on a stream over it.
    virtual bool WriteObject(const char* name, const ISerialize& object) = 0;
    virtual bool WriteData(const char* name, const void* data, const int& count) = 0;
    virtual bool WriteString(const char* name, const char* text) = 0;
    virtual bool WriteDouble(const char* name, const double& value) = 0;
    virtual bool WriteFloat(const char* name, const float& value) = 0;
    virtual bool WriteInt64(const char* name, const int64_t& value) = 0;
    virtual bool WriteInt(const char* name, const int& value) = 0;
    virtual bool WriteBool(const char* name, const bool& value) = 0;
    virtual const Containers::IConstNamedAttributes* GetAttributes() const = 0;
    virtual ~IWriteDataStream() = default;
};

} // namespace Morvo::Serialization
