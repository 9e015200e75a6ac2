#pragma once

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

namespace Morvo::Serialization
{

// Every data object of the system reads and writes. Both sides share one
// attribute map.
class IReadWriteDataStream : public virtual IReadDataStream, public virtual IWriteDataStream
{
public:
    using IReadDataStream::GetAttributes;
};

} // namespace Morvo::Serialization
