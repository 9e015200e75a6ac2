#include "audio/dsp/filters/CGain.h"

#include "audio/dsp/descriptions/CFilterProductInfo.h"
#include "audio/dsp/descriptions/CParamValueToText.h"
#include "audio/dsp/filters/BlockProductInfo.h"
#include "core/containers/TCollection.h"
#include "math/functions/FunctionsLibrary.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::kParamReal;
using Math::FunctionsLibrary::FromdB;

namespace
{
const CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo>& ResponseCurves()
{
    static const CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo> curves = []
    {
        const CParamInfo frequency(kParamReal, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
        const CParamInfo gain(kParamReal, FromdB(-40.0), FromdB(40.0), FromdB(0.0), "Gain", "dB", "");
        const CParamInfo phase(kParamReal, 0.0, 1.0, 0.0, "Phase", "", "");
        const CCurveInfo descriptions[] = {
            CCurveInfo("Frequency Response (Gain)", "", frequency, gain, nullptr),
            CCurveInfo("Frequency Response (Phase)", "", frequency, phase, nullptr),
        };
        return CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo>(2, descriptions);
    }();
    return curves;
}

// Zero and subnormal results are stored as +0.
float Flushed(float x)
{
    return (std::bit_cast<uint32_t>(x) & 0x7F800000u) == 0 ? 0.0f : x;
}
} // namespace

CGain::CGain() : CGain(CSettings()) {}

CGain::CGain(const CSettings& settings)
    : m_frameLoop({settings.channelsCount, settings.channelsCount, 0}),
      m_processInfo(settings.channelsCount, settings.channelsCount)
{
    const CParamInfo gain(kParamReal, settings.minGain, settings.maxGain, 0.0, "Gain", "dB", "",
                          new DataModel::Objects::CParamValueToText(settings.valueFormat, false, "{value}"));
    SetParamsInfo(CoreUtilities::TCollection<CParamInfo, DataModel::Objects::IConstParamInfo>(1, &gain));
    SetOutputCurvesInfo(ResponseCurves());
    m_curveValues.SetPointer(0, &m_gainResponse);
    m_curveValues.SetPointer(1, &m_phaseResponse);
}

CGain::CGain(const CGain& other)
    : IFilter(), CBaseCoreDSPFilter(other),
      m_frameLoop(other.m_frameLoop), m_gain{other.m_gain[0], other.m_gain[1]},
      m_gainResponse(other.m_gainResponse), m_processInfo(other.m_processInfo)
{
    m_curveValues.SetPointer(0, &m_gainResponse);
    m_curveValues.SetPointer(1, &m_phaseResponse);
}

const IConstFilterProductInfo& CGain::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Gain", "2.0", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

void CGain::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    if (m_sampleRate == 0.0 || values.GetCount() != 1 || std::isnan(values.GetValue(0)))
        return;
    m_gain[0] = static_cast<float>(FromdB(values.GetValue(0)));
}

void CGain::OnInitialize(const CProcessSettings&)
{
    m_frameLoop.SetChannelCounts(m_inputsCount, m_outputsCount);
}

void CGain::DoProcess(const CProcessBlock& block)
{
    m_frameLoop.Process(*this, *this, block);
}

void CGain::SetParamsAt(const Containers::IConstValueVector<double>& values, int index)
{
    if (values.GetCount() != 1)
        return;
    const double value = values.GetValue(0);
    // A NaN step holds the gain instead of spreading NaN to every sample.
    if (std::isnan(value))
    {
        if (index > 0)
            m_gain[index] = 1.0f;
        return;
    }
    m_gain[index] = static_cast<float>(FromdB(value));
}

void CGain::ProcessFrame(float* frame)
{
    const float gain = m_gain[0];
    for (int i = 0; i < m_frameLoop.GetOutputsCount(); ++i)
        frame[i] = Flushed(frame[i] * gain);
}

void CGain::SyncOutputs()
{
    const double gain = m_gain[0];
    if (m_gainResponse.GetValue() != gain)
    {
        m_gainResponse.SetValue(gain);
        m_curveFlags.Get(0).SetDirty();
    }
    m_phaseResponse.SetValue(0.0);
}

} // namespace Morvo::Audio::DSP::Filters
