/*
 * Turns a frequency and a gain into the coefficients of one second-order shelf section, which the
 * frame loop then runs over the audio. Parameter values land in record 0 as radians per sample and
 * a gain root, and the coefficients are derived from that record alone. Records above 0 hold ramp
 * steps, which ApplyVariation folds into the record below. A changed record has no effect on the
 * sound until RefreshCoefficients has run.
 */
#include "dsp/filters/CShelfFilter.h"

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

// Built once on first use and shared by both shelves. The order of the items is a contract:
// SetParamsAt reads frequency at 0 and gain at 1.
const CoreUtilities::TCollection<CParamInfo, IConstParamInfo>& ShelfParameters()
{
    static const CoreUtilities::TCollection<CParamInfo, IConstParamInfo> parameters = []
    {
        const CParamInfo items[] = {
            CParamInfo(kParamReal, 10.0, 22000.0, 500.0, "Frequency", "Hz", "", NewFrequencyToText(),
                       new DataModel::Objects::CLogPositionMapper(kParamReal, 10.0, 22000.0)),
            CParamInfo(kParamReal, -40.0, 40.0, 0.0, "Gain", "dB", "",
                       new DataModel::Objects::CParamValueToText("%+.1f", false, "{value}")),
        };
        return CoreUtilities::TCollection<CParamInfo, IConstParamInfo>(2, items);
    }();
    return parameters;
}
} // namespace

CShelfFilter::CShelfFilter(const CSettings& settings, bool high) : CBiquadFilter(settings), m_high(high)
{
    SetParamsInfo(ShelfParameters());
}

void CShelfFilter::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    if (m_sampleRate == 0.0)
        return;
    SetParamsAt(values, 0);
    RefreshCoefficients();
}

void CShelfFilter::DoProcess(const CProcessBlock& block)
{
    m_frameLoop.Process(*this, static_cast<CBiquadFilter&>(*this), block);
}

// Index 0 takes current values, higher indices take per-frame steps. With fewer than two values
// the record stays as it was.
void CShelfFilter::SetParamsAt(const Containers::IConstValueVector<double>& values, int index)
{
    if (values.GetCount() < 2)
        return;
    const double frequency = values.GetValue(0);
    const double gain = values.GetValue(1);
    CRecord& record = m_records[index];
    // A NaN holds the current value: no step, and the value stays.
    if (!std::isnan(frequency))
        record.omega = frequency * kTwoPi * m_invSampleRate;
    else if (index > 0)
        record.omega = 0.0;
    // A quarter of the dB value makes r the fourth root of the shelf's linear gain: 40 dB gives r
    // = 10^0.5, A = 10 and a shelf of A * A = 100.
    if (!std::isnan(gain))
        record.r = Math::FunctionsLibrary::FromdB(gain * 0.25);
    else if (index > 0)
        record.r = 1.0;
}

// Steps of omega add, while those of r multiply, because equal steps in dB are equal factors.
void CShelfFilter::ApplyVariation(int index)
{
    m_records[index].omega += m_records[index + 1].omega;
    m_records[index].r *= m_records[index + 1].r;
}

void CShelfFilter::RefreshCoefficients()
{
    m_curvesDirty = true;
    // Only the local copy is clamped. The record keeps its unclamped value, so a ramp that leaves
    // the range still continues from where it really is.
    const double w = std::clamp(m_records[0].omega, 0.0, kMaxOmega);
    const double s = std::sin(w);
    const double c = std::cos(w);
    const double r = m_records[0].r;
    const double A = r * r;
    static const double k = std::sqrt(2.0) * 0.5;
    const double t = 2.0 * k * r * s;
    // a1 and a2 are stored with their signs turned, as feedback terms to be added. At 0 dB, A is
    // 1, so b1 = -a1 and b2 = -a2: the section passes its input unchanged.
    Algorithm::TSectionCoefficients<double>& q = m_section;
    if (m_high)
    {
        const double a0 = (A + 1.0) - (A - 1.0) * c + t;
        q.b0 = A * ((A + 1.0) + (A - 1.0) * c + t) / a0;
        q.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
        q.b2 = A * ((A + 1.0) + (A - 1.0) * c - t) / a0;
        q.a1 = -2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
        q.a2 = -((A + 1.0) - (A - 1.0) * c - t) / a0;
    }
    else
    {
        // The high shelf's formulas with the sign of each cosine term flipped, which swaps the two
        // ends of the spectrum.
        const double a0 = (A + 1.0) + (A - 1.0) * c + t;
        q.b0 = A * ((A + 1.0) - (A - 1.0) * c + t) / a0;
        q.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0;
        q.b2 = A * ((A + 1.0) - (A - 1.0) * c - t) / a0;
        q.a1 = 2.0 * ((A - 1.0) + (A + 1.0) * c) / a0;
        q.a2 = -((A + 1.0) + (A - 1.0) * c - t) / a0;
    }
}

const IConstFilterProductInfo& CHighShelfFilter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "High Shelf Filter", "1.0", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

const IConstFilterProductInfo& CLowShelfFilter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Low Shelf Filter", "1.0", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

} // namespace Morvo::Audio::DSP::Filters
