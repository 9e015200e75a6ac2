#pragma once

#include "core/serialization/IDeSerialize.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ISerialize.h"
#include "core/serialization/IWriteDataStream.h"

#include <concepts>
#include <string>

namespace Morvo::Serialization
{

// How one element of a stored list or vector is written and read: numbers as
// scalars, everything else as a nested object.

inline bool WriteElement(IWriteDataStream& stream, const char* key, const int& value)
{
    return stream.WriteInt(key, value);
}

inline bool WriteElement(IWriteDataStream& stream, const char* key, const double& value)
{
    return stream.WriteDouble(key, value);
}

template <std::derived_from<ISerialize> E>
bool WriteElement(IWriteDataStream& stream, const char* key, const E& element)
{
    return stream.WriteObject(key, element);
}

inline bool ReadElement(const IReadDataStream& stream, const char* key, int& value)
{
    return stream.ReadInt(key, value);
}

inline bool ReadElement(const IReadDataStream& stream, const char* key, double& value)
{
    return stream.ReadDouble(key, value);
}

template <std::derived_from<IDeSerialize> E>
bool ReadElement(const IReadDataStream& stream, const char* key, E& element)
{
    return stream.ReadObject(key, element);
}

// Releases the objects an element holds but does not own (typed pointers),
// for elements that leave a list.
template <class E>
void ReleaseHeldObjects(E& element)
{
    if constexpr (requires { element.ReleaseObjects(); })
        element.ReleaseObjects();
}

// prefix + decimal index: p0, p1, ... p10.
inline std::string ElementKey(const char* prefix, long long index)
{
    return std::string(prefix ? prefix : "") + std::to_string(index);
}

inline std::string CountKey(const char* prefix)
{
    return std::string(prefix ? prefix : "") + "Count";
}

} // namespace Morvo::Serialization
