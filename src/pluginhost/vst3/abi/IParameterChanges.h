#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Audio::VST3Host::ABI
{

using ParamID = uint32;
using ParamValue = double;

// The changes of one parameter within a block: points by sample offset.
class IParamValueQueue : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000011);

    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

protected:
    ~IParamValueQueue() = default;
};

// The changed parameters of a block, one queue each.
class IParameterChanges : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000012);

    virtual int32 getParameterCount() = 0;
    // Null for an index outside the list.
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    // The queue of id, added when missing; null when no room is left.
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;

protected:
    ~IParameterChanges() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
