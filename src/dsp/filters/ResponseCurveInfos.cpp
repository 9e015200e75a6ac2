/*
 * Builds the descriptions of the response curves the filter blocks publish. Each curve function
 * pairs the shared frequency axis with a value axis of its own and returns the result by value, so
 * no state is kept between calls. The number format for frequencies is made here too, but as a
 * heap object.
 */
#include "dsp/filters/ResponseCurveInfos.h"

#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "math/functions/FunctionsLibrary.h"

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamReal;
using Math::FunctionsLibrary::FromdB;

namespace
{
CParamInfo FrequencyAxis()
{
    return CParamInfo(kParamReal, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
}
} // namespace

CCurveInfo GainCurveInfo()
{
    // The limits go through FromdB because this axis is linear: 40 dB becomes 10^(40/20) = 100.
    const CParamInfo gain(kParamReal, FromdB(-40.0), FromdB(40.0), FromdB(0.0), "Gain", "dB", "");
    return CCurveInfo("Frequency Response (Gain)", "", FrequencyAxis(), gain, nullptr);
}

CCurveInfo GaindBCurveInfo()
{
    const CParamInfo gain(kParamReal, -40.0, 40.0, 0.0, "Gain", "dB", "");
    return CCurveInfo("Frequency Response (Gain dB)", "", FrequencyAxis(), gain, nullptr);
}

CCurveInfo PhaseCurveInfo()
{
    const CParamInfo phase(kParamReal, 0.0, 1.0, 0.0, "Phase", "", "");
    return CCurveInfo("Frequency Response (Phase)", "", FrequencyAxis(), phase, nullptr);
}

DataModel::Objects::CParamValueToText* NewFrequencyToText()
{
    // Comes from a plain new and is not kept here, so the receiver has to take ownership.
    auto* text = new DataModel::Objects::CParamValueToText("%.2f", true, "{value}");
    text->SetSignificantDigits(3);
    text->SetDropTrailingZeros(true);
    text->SetAddSpaceAfterValue(true);
    return text;
}

} // namespace Morvo::Audio::DSP::Filters
