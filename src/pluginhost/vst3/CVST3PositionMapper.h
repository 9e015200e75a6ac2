#pragma once

#include "dsp/descriptions/IParamPositionMapper.h"

namespace Morvo::Audio::VST3Host
{

class CVST3HostParamAdapter;

// Positions are the plug-in's normalised values: the mapping is the
// plug-in's own, asked of its controller; 0 once it is unbound.
class CVST3PositionMapper : public DataModel::Objects::IParamPositionMapper
{
public:
    // Borrows the parameter adapter, which outlives it.
    explicit CVST3PositionMapper(const CVST3HostParamAdapter& parameter) : m_parameter(parameter) {}

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override { return new CVST3PositionMapper(m_parameter); }

private:
    const CVST3HostParamAdapter& m_parameter;
};

} // namespace Morvo::Audio::VST3Host
