/*
 * Turns frequency, bandwidth and gain into the coefficients of one biquad section, which the base
 * class's filter then runs. Record 0 holds the current values in the form the formulas need, and
 * the records after it hold the per-frame changes of a ramp. A plain parameter change fills record
 * 0 and refreshes the section. Under a ramp the frame loop is handed this object, so that it can
 * set records, step them and refresh.
 */
#include "dsp/filters/CPeakFilter.h"

#include "core/containers/TCollection.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CLogPositionMapper.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/filters/BlockProductInfo.h"
#include "dsp/filters/ResponseCurveInfos.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>
#include <cmath>

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamReal;

namespace
{
constexpr double kTwoPi = 6.283185307179586;

const CoreUtilities::TCollection<CParamInfo, IConstParamInfo>& PeakParameters()
{
    static const CoreUtilities::TCollection<CParamInfo, IConstParamInfo> parameters = []
    {
        const CParamInfo items[] = {
            CParamInfo(kParamReal, 20.0, 22000.0, 650.0, "Frequency", "Hz", "", NewFrequencyToText(),
                       new DataModel::Objects::CLogPositionMapper(kParamReal, 20.0, 22000.0)),
            CParamInfo(kParamReal, 0.01, 5.0, 1.0, "Bandwidth", "Oct", "", NewFrequencyToText(),
                       new DataModel::Objects::CLogPositionMapper(kParamReal, 0.01, 5.0)),
            CParamInfo(kParamReal, -40.0, 40.0, 0.0, "Gain", "dB", "",
                       new DataModel::Objects::CParamValueToText("%+.1f", false, "{value}")),
        };
        return CoreUtilities::TCollection<CParamInfo, IConstParamInfo>(3, items);
    }();
    return parameters;
}
} // namespace

CPeakFilter::CPeakFilter(const CSettings& settings) : CBiquadFilter(settings)
{
    SetParamsInfo(PeakParameters());
}

const IConstFilterProductInfo& CPeakFilter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Peak Filter", "1.0", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

void CPeakFilter::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    // Without a sample rate a frequency cannot be turned into radians per sample, so the records
    // stay as they are.
    if (m_sampleRate == 0.0)
        return;
    SetParamsAt(values, 0);
    RefreshCoefficients();
}

void CPeakFilter::DoProcess(const CProcessBlock& block)
{
    m_frameLoop.Process(*this, static_cast<CBiquadFilter&>(*this), block);
}

void CPeakFilter::SetParamsAt(const Containers::IConstValueVector<double>& values, int index)
{
    // Too few values leave the whole record untouched, not just the missing entries.
    if (values.GetCount() < 3)
        return;
    const double frequency = values.GetValue(0);
    const double bandwidth = values.GetValue(1);
    const double gain = values.GetValue(2);
    // For an index above 0 the values are changes per frame. A gain change of 0.02 dB becomes
    // FromdB(0.01), a factor of about 1.00115 on A.
    CRecord& record = m_records[index];
    // A NaN holds the current value: no step, and the value stays.
    if (!std::isnan(frequency))
        record.omega = frequency * kTwoPi * m_invSampleRate;
    else if (index > 0)
        record.omega = 0.0;
    if (!std::isnan(bandwidth))
        record.h = bandwidth * 0.5;
    else if (index > 0)
        record.h = 0.0;
    if (!std::isnan(gain))
        record.A = Math::FunctionsLibrary::FromdB(gain * 0.5);
    else if (index > 0)
        record.A = 1.0;
}

void CPeakFilter::ApplyVariation(int index)
{
    // Reads the record after the given one, so with three records the index may be 0 or 1.
    m_records[index].omega += m_records[index + 1].omega;
    m_records[index].h += m_records[index + 1].h;
    m_records[index].A *= m_records[index + 1].A;
}

void CPeakFilter::RefreshCoefficients()
{
    m_curvesDirty = true;
    // Clamps a copy: the record itself may run past the limit, and the ramp's later steps still
    // add to the true value.
    const double w = std::clamp(m_records[0].omega, 0.0, kMaxOmega);
    const double s = std::sin(w);
    const double c = std::cos(w);
    const double A = m_records[0].A;
    const double alpha = s * m_records[0].h;
    const double a0 = 1.0 + alpha / A;
    Algorithm::TSectionCoefficients<double>& q = m_section;
    q.b0 = (1.0 + alpha * A) / a0;
    q.b1 = -2.0 * c / a0;
    q.b2 = (1.0 - alpha * A) / a0;
    // The feedback terms are stored negated, to be added in the recursion. At 0 dB, A is 1, so b1
    // = -a1 and b2 = -a2, and the section passes its input unchanged.
    q.a1 = 2.0 * c / a0;
    q.a2 = -(1.0 - alpha / A) / a0;
}

} // namespace Morvo::Audio::DSP::Filters
