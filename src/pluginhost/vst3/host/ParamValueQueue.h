#pragma once

#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IParameterChanges.h"

#include <vector>

namespace Morvo::Audio::VST3Host
{

// The points of one parameter in a block, in sample-offset order, with a
// capacity fixed at construction so that filling it never allocates. A
// point at an offset already present replaces its value; when full, a
// point at or after the last one replaces the last, so the latest value
// survives, and any other is refused.
class ParamValueQueue : public TVST3Object<ABI::IParamValueQueue>
{
public:
    explicit ParamValueQueue(int capacity);

    // Empties the queue and gives it to id.
    void Reset(ABI::ParamID id);

    ABI::ParamID getParameterId() override { return m_id; }
    ABI::int32 getPointCount() override { return m_count; }
    ABI::tresult getPoint(ABI::int32 index, ABI::int32& sampleOffset, ABI::ParamValue& value) override;
    ABI::tresult addPoint(ABI::int32 sampleOffset, ABI::ParamValue value, ABI::int32& index) override;

protected:
    ~ParamValueQueue() override = default;

private:
    struct Point
    {
        ABI::int32 offset;
        ABI::ParamValue value;
    };

    std::vector<Point> m_points;
    ABI::int32 m_count = 0;
    ABI::ParamID m_id = 0;
};

} // namespace Morvo::Audio::VST3Host
