#pragma once

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ISerializable.h"
#include "core/serialization/IWriteDataStream.h"

// A small serialisable tree for the undo snapshot tests: two top-level
// values and a nested object holding a value and a nested object. Reading
// keeps the present value of every name the stream lacks.
namespace IncrementalTest
{

using namespace Morvo::Serialization;

struct Deep : ISerializable
{
    int x = 0;
    bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteInt("x", x); }
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        stream.ReadInt("x", x);
        return true;
    }
};

struct Inner : ISerializable
{
    int a = 0;
    Deep deep;
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        return stream.WriteInt("a", a) && stream.WriteObject("deep", deep);
    }
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        stream.ReadInt("a", a);
        stream.ReadObject("deep", deep);
        return true;
    }
};

struct State : ISerializable
{
    int gain = 0;
    double mix = 0.5;
    Inner inner;
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        return stream.WriteInt("gain", gain) && stream.WriteDouble("mix", mix) &&
               stream.WriteObject("inner", inner);
    }
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        stream.ReadInt("gain", gain);
        stream.ReadDouble("mix", mix);
        stream.ReadObject("inner", inner);
        return true;
    }
};

} // namespace IncrementalTest
