#pragma once

namespace Morvo::DataModel::Objects
{
class IConstParamInfo;
}

namespace Morvo::Audio::Plugin
{

class IMIDICCSetting;

// A control position (0..1: a controller value / 127, a host lane) to the
// parameter value it stands for and back. Both go through the parameter's
// position mapper, so the control covers the part of the parameter's travel
// between the setting's min and max, shaped by its response curve. The
// position is not clamped; positions coming back are limited to 0..1 before
// the curve (a NaN passes). Any thread.
double ControlPositionToValue(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting,
                              double position);
double ValueToControlPosition(const DataModel::Objects::IConstParamInfo& info, const IMIDICCSetting& setting,
                              double value);

} // namespace Morvo::Audio::Plugin
