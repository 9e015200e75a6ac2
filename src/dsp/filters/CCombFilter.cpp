/*
 * Delays each channel by a gliding, fractional number of samples and mixes the result with the
 * input. Parameters become a target delay and a wet gain through SetParamsAt and
 * RefreshCoefficients; ProcessFrame then moves the current delay a step towards the target, and
 * SplitDelay divides it for the interpolated reads. DoProcess leaves the walk over the block to
 * the frame loop, a friend that can reach those private steps. Frequencies are stored relative to
 * the sample rate, so OnInitialize has to come before parameters, and they must be applied again
 * when the rate changes. SyncOutputs carries the result over to the published curves.
 */
#include "dsp/filters/CCombFilter.h"

#include "core/containers/TCollection.h"
#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CLogPositionMapper.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/filters/BlockProductInfo.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/TFunction.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Morvo::Audio::DSP::Filters
{

using CoreUtilities::SaturatingToInt;
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamReal;

namespace
{
// The lowest "Freq": its minimum, default and what the lines are sized for.
constexpr double kLowestFrequency = 20.0;

// Built once on first use and shared by every instance. The order is a contract with SetParamsAt,
// which reads "Freq" at index 0 and "Mix" at index 1.
const CoreUtilities::TCollection<CParamInfo, IConstParamInfo>& Params()
{
    static const CoreUtilities::TCollection<CParamInfo, IConstParamInfo> params = []
    {
        auto* frequencyText = new CParamValueToText("%.2f", true, "{value}");
        frequencyText->SetSignificantDigits(3);
        frequencyText->SetDropTrailingZeros(true);
        frequencyText->SetAddSpaceAfterValue(true);
        const CParamInfo list[] = {
            CParamInfo(kParamReal, kLowestFrequency, 22000.0, kLowestFrequency, "Freq", "Hz", "",
                       frequencyText,
                       new DataModel::Objects::CLogPositionMapper(kParamReal, kLowestFrequency, 22000.0)),
            CParamInfo(kParamReal, -100.0, 100.0, 0.0, "Mix", "%", "",
                       new CParamValueToText("%+.0f", false, "{value}")),
        };
        return CoreUtilities::TCollection<CParamInfo, IConstParamInfo>(2, list);
    }();
    return params;
}

// The order has to match SetCurveValues: linear magnitude first, dB second.
const CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo>& Curves()
{
    static const CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo> curves = []
    {
        const CParamInfo frequency(kParamReal, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
        // At full "Mix" the two paths add up to at most 1 + 1 = 2, hence the upper limit.
        const CParamInfo gain(kParamReal, 0.0, 2.0, Math::FunctionsLibrary::FromdB(0.0), "Gain", "", "");
        const CParamInfo gaindB(kParamReal, -40.0, 40.0, 0.0, "Gain", "dB", "");
        const CCurveInfo list[] = {
            CCurveInfo("Frequency Response (Gain)", "", frequency, gain, nullptr),
            CCurveInfo("Frequency Response (Gain dB)", "", frequency, gaindB, nullptr),
        };
        return CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo>(2, list);
    }();
    return curves;
}

// Doubles whose biased exponent is below 2 become +0.
double Flushed(double x)
{
    // The mask also drops the sign bit, so -0 becomes +0. Infinities and NaNs have the top
    // exponent and pass through.
    return ((std::bit_cast<uint64_t>(x) >> 52) & 0x7FF) < 2 ? 0.0 : x;
}
} // namespace

CCombFilter::CCombFilter() : CCombFilter(CSettings()) {}

CCombFilter::CCombFilter(const CSettings& settings)
    : m_processInfo(settings.channelsCount, settings.channelsCount),
      m_frameLoop({settings.channelsCount, settings.channelsCount, 0})
{
    m_plainSilence = true;
    // It has no OnSilence of its own: silence leaves it nothing to do.
    m_silenceSettled = true;
    m_processor.lines.SetCount(std::max(settings.channelsCount, 0));
    SetParamsInfo(Params());
    SetCurveValues();
}

// Both the current and the target delay are taken over, so a copy made during a glide carries on
// from the same point.
CCombFilter::CCombFilter(const CCombFilter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_processInfo(other.m_processInfo),
      m_processor(other.m_processor),
      m_frameLoop(other.m_frameLoop), m_params{other.m_params[0], other.m_params[1], other.m_params[2]},
      m_smoothing(other.m_smoothing), m_currentDelay(other.m_currentDelay),
      m_targetDelay(other.m_targetDelay), m_gainResponse(other.m_gainResponse)
{
    m_silenceSettled = true;
    SetCurveValues();
}

// The curves hold pointers to members of this object, so each constructor has to link them anew.
// The dB curve is computed through m_gainResponse and needs no coefficients of its own.
void CCombFilter::SetCurveValues()
{
    m_dBResponse.SetFunction(0, &m_gainResponse);
    m_dBResponse.SetFunction(1, Math::TFunction<&Math::FunctionsLibrary::TodB>::GetInstance());
    m_curveValues.SetValue(0, m_gainResponse);
    m_curveValues.SetValue(1, m_dBResponse);
}

const IConstFilterProductInfo& CCombFilter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Comb Filter", "1.0", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

const IFilter::CurvesInfo& CCombFilter::GetOutputCurvesInfo() const
{
    return Curves();
}

int CCombFilter::GetTailLength() const
{
    // Follows the gliding delay, not the target, so the result changes while a glide runs.
    return SaturatingToInt(m_processor.integerDelay + m_processor.fractionalDelay, 0);
}

void CCombFilter::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    if (m_sampleRate == 0.0 || values.GetCount() < 2)
        return;
    SetParamsAt(values, 0);
    // Moves only the target. The current delay starts at 0, so without an OnReset after the first
    // parameters it glides up from there.
    RefreshCoefficients();
}

void CCombFilter::OnInitialize(const CProcessSettings&)
{
    m_frameLoop.SetChannelCounts(m_inputsCount, m_outputsCount);
    // A line exists only for channels having both an input and an output.
    const int lines = std::max(std::min(m_inputsCount, m_outputsCount), 0);
    m_processor.lines.SetCount(lines);
    if (m_processor.lines.GetCapacity() > lines)
        m_processor.lines.SetCapacity(lines);
    // The longest delay belongs to the lowest frequency: 48000 / 20 = 2400 samples at 48 kHz. The
    // extra entry is left out at INT32_MAX, where adding it would overflow.
    const int length = SaturatingToInt(m_sampleRate / kLowestFrequency + 0.5, 0);
    for (int i = 0; i < lines; ++i)
        m_processor.lines[i].SetCount(length < INT32_MAX ? length + 1 : length);
    m_gainResponse.SetInverseSampleRate(m_sampleRate != 0.0 ? 1.0 / m_sampleRate : 0.0);
    // ln 10 as the single-precision constant it has always been.
    const double ln10 = static_cast<double>(static_cast<float>(2.302585092994045684));
    const double samples = 0.05 * m_sampleRate;
    // Each frame leaves exp(-ln10 / samples) of the remaining distance, so a tenth is left after
    // that many frames. At 48 kHz that is 2400 frames and a coefficient of about 0.00096. With no
    // sample rate the coefficient is 1 and the delay jumps at once.
    m_smoothing = samples != 0.0 ? 1.0 - std::exp(-ln10 / samples) : 1.0;
}

void CCombFilter::OnReset()
{
    for (int i = 0; i < m_processor.lines.GetCount(); ++i)
        m_processor.lines[i].Fill(0.0);
    // Jumps to the target, as there is no history left to glide through. SplitDelay must follow,
    // or GetTailLength would report the old delay.
    m_currentDelay = m_targetDelay;
    SplitDelay();
}

// A delay of 100.25 becomes 100 whole samples and a fraction of 0.25.
void CCombFilter::SplitDelay()
{
    m_processor.integerDelay = SaturatingToInt(m_currentDelay, 0);
    const double fraction = m_currentDelay - m_processor.integerDelay;
    // Beyond the int range the remainder is no fraction: it would scale the
    // signal instead of interpolating.
    m_processor.fractionalDelay = std::fabs(fraction) < 1.0 ? fraction : 0.0;
}

void CCombFilter::DoProcess(const CProcessBlock& block)
{
    m_frameLoop.Process(*this, *this, block);
}

void CCombFilter::SetParamsAt(const Containers::IConstValueVector<double>& values, int index)
{
    if (values.GetCount() < 2 || m_sampleRate == 0.0)
        return;
    // Index 0 holds the value, 1 and 2 its ramp steps. Both conversions are plain scalings, so
    // steps convert like values: at 48 kHz, 480 Hz gives 0.01 and a step of 4.8 Hz gives 0.0001.
    const double frequency = values.GetValue(0) / m_sampleRate;
    const double wet = values.GetValue(1) * 0.01;
    // A NaN holds the value (a NaN step stops the ramp).
    if (!std::isnan(frequency))
        m_params[index].frequency = frequency;
    else if (index > 0)
        m_params[index].frequency = 0.0;
    if (!std::isnan(wet))
        m_params[index].wet = wet;
    else if (index > 0)
        m_params[index].wet = 0.0;
}

// Adds the next higher order to this one; index may be 0 or 1, as m_params has three entries.
// Index 0 advances the value, index 1 the step itself.
void CCombFilter::ApplyVariation(int index)
{
    m_params[index].frequency += m_params[index + 1].frequency;
    m_params[index].wet += m_params[index + 1].wet;
}

void CCombFilter::RefreshCoefficients()
{
    const double frequency = m_params[0].frequency;
    // A frequency of 0 would give an infinite delay, so the last target stays. Otherwise 0.01
    // cycles per sample gives 100 samples.
    if (frequency != 0.0 && !std::isnan(frequency))
        m_targetDelay = 1.0 / frequency;
    // Unlike the delay, the wet gain takes effect without smoothing.
    m_processor.wetGain = m_params[0].wet;
    m_processor.dryGain = 1.0;
}

void CCombFilter::ProcessFrame(double* frame)
{
    // Advances once per frame, before the channel loop, so all channels share one delay.
    m_currentDelay = Flushed((m_targetDelay - m_currentDelay) * m_smoothing + m_currentDelay);
    SplitDelay();
    // Unsigned, so that no delay can overflow the index arithmetic.
    const auto delay = static_cast<uint32_t>(m_processor.integerDelay);
    const double fraction = m_processor.fractionalDelay;
    for (int i = 0; i < m_processor.lines.GetCount(); ++i)
    {
        Core::TCircularBuffer<double>& line = m_processor.lines[i];
        // Kept aside because frame[i] is overwritten with the output below.
        const double x = frame[i];
        line.Write(x);
        const double a = line.Read(delay);
        const double b = line.Read(delay + 1u);
        // With a fraction of 0.25 the delayed sample is 0.75 a + 0.25 b.
        frame[i] = (a + (b - a) * fraction) * m_processor.wetGain + x * m_processor.dryGain;
    }
}

void CCombFilter::SyncOutputs()
{
    // Compares with the target delay, so the curves show the settled response and a glide alone
    // doesn't flag them.
    if (m_gainResponse.GetDry() == m_processor.dryGain && m_gainResponse.GetWet() == m_processor.wetGain &&
        m_gainResponse.GetDelay() == m_targetDelay)
        return;
    m_gainResponse.SetDry(m_processor.dryGain);
    m_gainResponse.SetWet(m_processor.wetGain);
    m_gainResponse.SetDelay(m_targetDelay);
    m_curveFlags.Get(0).SetDirty();
    m_curveFlags.Get(1).SetDirty();
}

} // namespace Morvo::Audio::DSP::Filters
