#pragma once

namespace Morvo::Serialization
{

class IReadDataStream;

// An object that reads its named values back from a keyed stream.
class IDeSerialize
{
public:
    virtual bool DeSerializeFrom(const IReadDataStream& stream) = 0;
    virtual ~IDeSerialize() = default;
};

} // namespace Morvo::Serialization
