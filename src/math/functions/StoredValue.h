#pragma once

#include "core/serialization/IReadDataStream.h"

namespace Morvo::Math
{

// Reads one stored double. A missing name reads as 0.0 and fails, except in
// an incremental stream, where the current value stays and the read succeeds.
inline bool ReadStoredValue(const Serialization::IReadDataStream& stream, const char* name, double& value)
{
    if (stream.ReadDouble(name, value))
        return true;
    if (stream.IsIncremental())
        return true;
    value = 0.0;
    return false;
}

} // namespace Morvo::Math
