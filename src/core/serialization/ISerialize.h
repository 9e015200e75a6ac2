#pragma once

namespace Morvo::Serialization
{

class IWriteDataStream;

// An object that writes its named values into a keyed stream.
class ISerialize
{
public:
    // True when every value was written.
    virtual bool SerializeTo(IWriteDataStream& stream) const = 0;
    virtual ~ISerialize() = default;
};

} // namespace Morvo::Serialization
