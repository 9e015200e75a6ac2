#pragma once

#include "dsp/descriptions/CCurveInfo.h"


namespace Morvo::DataModel::Objects
{
class CParamValueToText;
}

namespace Morvo::Audio::DSP::Filters
{

// The response curves the filter blocks publish, over "Frequency" in Hz
// from 20 to 22000.
// "Frequency Response (Gain)": linear gain, 0.01 to 100.
DataModel::Objects::CCurveInfo GainCurveInfo();
// "Frequency Response (Gain dB)": gain in dB, -40 to 40.
DataModel::Objects::CCurveInfo GaindBCurveInfo();
// "Frequency Response (Phase)": phase in turns, 0 to 1.
DataModel::Objects::CCurveInfo PhaseCurveInfo();

// A new "%.2f" converter with unit suffix, 3 significant digits, trailing
// zeros dropped and a space after the value, for frequencies and widths.
DataModel::Objects::CParamValueToText* NewFrequencyToText();

// The largest angle a cut-off or centre takes, radians per sample: the
// coefficient formulas are not meant for a frequency at or past Nyquist.
inline constexpr double kMaxOmega = 0.999 * 3.141592653589793;

} // namespace Morvo::Audio::DSP::Filters
