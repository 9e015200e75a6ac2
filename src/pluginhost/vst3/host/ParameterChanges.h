#pragma once

#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IParameterChanges.h"

#include <vector>

namespace Morvo::Audio::VST3Host
{

class ParamValueQueue;

// The changed parameters of a block: room for a fixed number of parameters
// and points per parameter, all allocated at construction, so that Clear and
// filling never allocate on the audio thread.
class ParameterChanges : public TVST3Object<ABI::IParameterChanges>
{
public:
    static constexpr int kDefaultPointsPerParameter = 32;

    explicit ParameterChanges(int maxParameters, int pointsPerParameter = kDefaultPointsPerParameter);

    void Clear() { m_count = 0; }

    ABI::int32 getParameterCount() override { return m_count; }
    ABI::IParamValueQueue* getParameterData(ABI::int32 index) override;
    ABI::IParamValueQueue* addParameterData(const ABI::ParamID& id, ABI::int32& index) override;

protected:
    ~ParameterChanges() override;

private:
    std::vector<ParamValueQueue*> m_queues;
    ABI::int32 m_count = 0;
};

} // namespace Morvo::Audio::VST3Host
