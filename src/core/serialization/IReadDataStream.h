#pragma once

#include <cstdint>

namespace Morvo::Containers
{
class IConstNamedAttributes;
}

namespace Morvo::Serialization
{

class IDeSerialize;

// Keyed reading of named values. A read of an absent name returns false and
// leaves its output untouched; how a value stored as another kind reads is
// the back end's rule. Names are compared exactly and must not be null.
class IReadDataStream
{
public:
    // True when the stream holds only what changed since an earlier state,
    // so that a missing name means the current value stays.
    virtual bool IsIncremental() const = 0;
    // Runs the target's DeSerializeFrom over the nested object of that name.
    virtual bool ReadObject(const char* name, IDeSerialize& target) const = 0;
    // A new[] copy of a raw-data value, which the caller delete[]s.
    virtual bool ReadNewData(const char* name, char*& data, int& count) const = 0;
    virtual bool ReadNewData(const char* name, char*& data, unsigned int& count) const = 0;
    // A new[] copy of a text, which the caller delete[]s.
    virtual bool ReadNewString(const char* name, char*& text) const = 0;
    virtual bool ReadDouble(const char* name, double& value) const = 0;
    virtual bool ReadFloat(const char* name, float& value) const = 0;
    virtual bool ReadInt64(const char* name, int64_t& value) const = 0;
    virtual bool ReadInt(const char* name, int& value) const = 0;
    virtual bool ReadBool(const char* name, bool& value) const = 0;
    // Copies a raw-data value into `buffer` of `size` bytes; `size` comes back
    // as the value's size. A null buffer only asks for the size; a buffer too
    // small fails.
    virtual bool ReadData(const char* name, void* buffer, unsigned int& size) const = 0;
    // The context attributes shared by a whole tree of streams; may be null.
    virtual const Containers::IConstNamedAttributes* GetAttributes() const = 0;
    virtual ~IReadDataStream() = default;
};

} // namespace Morvo::Serialization
