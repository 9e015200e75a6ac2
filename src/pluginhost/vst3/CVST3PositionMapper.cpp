/*
 * Converts between a parameter's plain values and positions by fetching the controller anew on
 * each call; nothing is cached, so a mapper can outlast the binding and then gives 0.0 in both
 * directions.
 */
#include "pluginhost/vst3/CVST3PositionMapper.h"

#include "pluginhost/vst3/CVST3HostParamAdapter.h"

namespace Morvo::Audio::VST3Host
{

double CVST3PositionMapper::ValueToPosition(double value) const
{
    ABI::IEditController* controller = m_parameter.GetController();
    return controller != nullptr
               ? controller->plainParamToNormalized(m_parameter.GetParameterInfo().id, value)
               : 0.0;
}

double CVST3PositionMapper::PositionToValue(double position) const
{
    ABI::IEditController* controller = m_parameter.GetController();
    return controller != nullptr
               ? controller->normalizedParamToPlain(m_parameter.GetParameterInfo().id, position)
               : 0.0;
}

} // namespace Morvo::Audio::VST3Host
