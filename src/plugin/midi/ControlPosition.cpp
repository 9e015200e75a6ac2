/*
 * Converts between control position and parameter value in three steps: response curve, linear
 * scaling between the positions of the setting's min and max, then the parameter's position
 * mapper. The way back takes the steps in reverse with the inverse curve. Both directions read the
 * setting afresh on each call.
 */
#include "plugin/midi/ControlPosition.h"

#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamPositionMapper.h"
#include "math/functions/IFunction.h"
#include "plugin/midi/IMIDICCSetting.h"

namespace Morvo::Audio::Plugin
{

namespace
{
struct SettingRange
{
    const Math::IFunction* curve;
    const Math::IFunction* inverse;
    const DataModel::Objects::IParamPositionMapper* mapper;
    double minPosition;
    double maxPosition;
};

SettingRange RangeOf(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting)
{
    SettingRange range{};
    DataModel::Objects::GetResponseCurveFunctions(setting.GetCurve(), range.curve, range.inverse);
    range.mapper = &info.GetPositionMapper();
    range.minPosition = range.mapper->ValueToPosition(setting.GetMin());
    range.maxPosition = range.mapper->ValueToPosition(setting.GetMax());
    return range;
}
} // namespace

double ControlPositionToValue(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting,
                              double position)
{
    const SettingRange range = RangeOf(info, setting);
    const double shaped = range.curve->Evaluate(position);
    // With ends at 0.2 and 0.6, a shaped 0.5 gives 0.5 * 0.4 + 0.2 = 0.4. A min above max makes
    // the span negative and reverses the control.
    return range.mapper->PositionToValue(shaped * (range.maxPosition - range.minPosition) +
                                         range.minPosition);
}

double ValueToControlPosition(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting,
                              double value)
{
    const SettingRange range = RangeOf(info, setting);
    double d = range.mapper->ValueToPosition(value) - range.minPosition;
    // Equal ends would divide by zero, so d stays the plain offset: position 0.7 against ends at
    // 0.5 gives 0.2.
    if (range.minPosition != range.maxPosition)
        d /= range.maxPosition - range.minPosition;
    if (d > 1.0)
        d = 1.0;
    if (d < 0.0)
        d = 0.0;
    return range.inverse->Evaluate(d);
}

} // namespace Morvo::Audio::Plugin
