/*
 * Runs a variable-slope low-pass or high-pass cascade, made of second-order sections plus an
 * optional first-order stage, over the channels that input and output have in common. Frequency
 * and slope are stored as records, which are clamped and turned into coefficients by
 * RefreshCoefficients through the subclass's ComputeCoefficients. The same coefficients later
 * reach the gain and dB response curves, but only when SyncOutputs finds them marked as stale. The
 * sample rate must be set before parameters arrive, since frequencies are kept in radians per
 * sample.
 */
#include "dsp/filters/CButterworthFilter.h"

#include "core/containers/TCollection.h"
#include "core/strings/CCharString.h"
#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CLogPositionMapper.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/filters/BlockProductInfo.h"
#include "dsp/filters/ResponseCurveInfos.h"
#include "math/functions/TFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamReal;

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// "0;6;12;...": the slope in dB per octave of every order up to maxOrder.
Core::CCharString SlopeTexts(int maxOrder)
{
    // Entry i names order i, so a maxOrder of 2 gives "0;6;12" and the list position doubles as
    // the parameter value.
    Core::CCharString texts;
    char number[16];
    for (int i = 0; i <= maxOrder; ++i)
    {
        std::snprintf(number, sizeof(number), "%d", 6 * i);
        if (i > 0)
            texts.Append(";");
        texts.Append(number);
    }
    return texts;
}

CoreUtilities::TCollection<CParamInfo, IConstParamInfo> Parameters(int maxOrder, double frequencyDefault)
{
    const CParamInfo frequency(kParamReal, 20.0, 22000.0, frequencyDefault, "Frequency", "Hz", "",
                               NewFrequencyToText(),
                               new DataModel::Objects::CLogPositionMapper(kParamReal, 20.0, 22000.0));
    // The value of this parameter is the filter order, not decibels: 2 is shown as 12 dB/oct.
    const CParamInfo slope(DataModel::Objects::kParamInteger, 0.0, maxOrder, 0.0, "Slope", "dB/oct", "",
                           new DataModel::Objects::CEnumToText(SlopeTexts(maxOrder).GetString(), 0));
    const CParamInfo parameters[] = {frequency, slope};
    return CoreUtilities::TCollection<CParamInfo, IConstParamInfo>(2, parameters);
}

const CoreUtilities::TCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>&
CascadeCurves()
{
    // Built on first use and shared by all instances. The order matters: LinkCurves puts the
    // linear gain at index 0 and the dB curve at index 1.
    static const auto curves = []
    {
        const DataModel::Objects::CCurveInfo descriptions[] = {GainCurveInfo(), GaindBCurveInfo()};
        return CoreUtilities::TCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>(
            2, descriptions);
    }();
    return curves;
}

// A NaN differs from everything, itself included, so a NaN coefficient marks the curves changed at
// each sync.
bool Differs(double a, double b)
{
    return !(a == b);
}
} // namespace

// A negative maxOrder counts as 0. Both members clamp the setting themselves, so neither relies on
// the other being initialized first.
CButterworthFilter::CButterworthFilter(const CSettings& settings)
    : m_frameLoop({settings.channelsCount, settings.channelsCount, 0}),
      m_processInfo(settings.channelsCount, settings.channelsCount),
      m_processor(settings.channelsCount, std::max(settings.maxOrder, 0)),
      m_maxOrder(std::max(settings.maxOrder, 0))
{
    m_plainSilence = true;
    SetParamsInfo(Parameters(m_maxOrder, 20.0));
    SetOutputCurvesInfo(CascadeCurves());
    LinkCurves();
    m_curveFlags.Get(0).SetDirty();
    m_curveFlags.Get(1).SetDirty();
}

CButterworthFilter::CButterworthFilter(const CButterworthFilter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_frameLoop(other.m_frameLoop), m_processInfo(other.m_processInfo),
      m_processor(other.m_processor), m_radiansPerHertz(other.m_radiansPerHertz), m_maxOrder(other.m_maxOrder),
      m_gainResponse(other.m_gainResponse), m_curveFlags(other.m_curveFlags)
{
    // The links hold addresses of members, so a copy needs its own. Links taken from the source
    // would show the source's response and dangle once it is destroyed.
    LinkCurves();
    m_curveFlags.Get(0).SetDirty();
    m_curveFlags.Get(1).SetDirty();
}

CButterworthFilter::~CButterworthFilter() = default;

// The dB curve has no coefficients of its own; it chains m_gainResponse with TodB. One update of
// the gain response therefore changes both curves, which is why their dirty flags are set
// together.
void CButterworthFilter::LinkCurves()
{
    m_curveValues.SetPointer(0, &m_gainResponse);
    m_curveValues.SetPointer(1, &m_dBResponse);
    m_dBResponse.SetFunction(0, &m_gainResponse);
    m_dBResponse.SetFunction(1, Math::TFunction<&Math::FunctionsLibrary::TodB>::GetInstance());
}

// Resets the processor once per silent stretch. Later silent calls do nothing until processing,
// initialization or new coefficients clear m_silenceSettled; a call with no samples does not
// count.
void CButterworthFilter::OnSilence(int samplesCount)
{
    if (samplesCount > 0 && !m_silenceSettled)
    {
        m_processor.Reset();
        m_silenceSettled = true;
    }
}

void CButterworthFilter::OnInitialize(const CProcessSettings&)
{
    // A rate of 0 keeps the previous factor and avoids a division by zero. At 48000 Hz, a
    // frequency of 1000 becomes about 0.131 radians per sample.
    if (m_sampleRate != 0.0)
        m_radiansPerHertz = kTwoPi / m_sampleRate;
    m_frameLoop.SetChannelCounts(m_inputsCount, m_outputsCount);
    // ProcessFrame runs over this count, so with 2 inputs and 1 output only one channel is
    // filtered.
    const int channels = std::min(m_inputsCount, m_outputsCount);
    m_processor.channels.SetCount(channels);
    m_processor.channels.SetCapacity(channels);
    // Sizes the cascade for the largest order here, so that later order changes fit in the
    // storage. RefreshCoefficients then picks the order in use.
    m_processor.SetOrder(m_maxOrder);
    m_silenceSettled = false;
}

void CButterworthFilter::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    if (m_sampleRate == 0.0)
        return;
    SetParamsAt(values, 0);
    RefreshCoefficients();
    m_curvesDirty = true;
}

void CButterworthFilter::DoProcess(const CProcessBlock& block)
{
    m_silenceSettled = false;
    m_frameLoop.Process(*this, *this, block);
}

// Record 0 holds the current values, and higher records hold the steps that ApplyVariation adds.
// Steps in Hz scale by the same factor as frequencies because the conversion is linear. With fewer
// than two values the record stays as it was.
void CButterworthFilter::SetParamsAt(const Containers::IConstValueVector<double>& values, int index)
{
    if (values.GetCount() < 2)
        return;
    const double frequency = values.GetValue(0);
    const double order = values.GetValue(1);
    // A NaN holds the current value: no step, and the cut-off or order stays.
    CRecord& record = m_records[index];
    if (!std::isnan(frequency))
        record.omega = frequency * m_radiansPerHertz;
    else if (index > 0)
        record.omega = 0.0;
    if (!std::isnan(order))
        record.order = order;
    else if (index > 0)
        record.order = 0.0;
}

// Adds the next record to this one, so index must stay below the last record. With omegas 0.10,
// 0.01 and 0.002, calling it for 0 and then 1 gives 0.11 and a step of 0.012, so the next round
// reaches 0.122. The reverse order would apply the new step one round early.
void CButterworthFilter::ApplyVariation(int index)
{
    m_records[index].omega += m_records[index + 1].omega;
    m_records[index].order += m_records[index + 1].order;
}

// The clamps work on copies, so a ramp that leaves the range goes on in the records and comes back
// at the right point. The order must be set before ComputeCoefficients, which receives only the
// cut-off.
void CButterworthFilter::RefreshCoefficients()
{
    // Beyond the maximum the arrays would have to grow on the audio thread.
    const double order = std::clamp(m_records[0].order, 0.0, static_cast<double>(m_maxOrder));
    m_silenceSettled = false;
    m_processor.SetFractionalOrder(order);
    // Past Nyquist (a cut-off above half a low sample rate) the sections
    // would be unstable.
    ComputeCoefficients(std::clamp(m_records[0].omega, 0.0, kMaxOmega));
    m_curvesDirty = true;
}

// Filters the frame in place. Each channel has its own state while the coefficients are shared,
// and frame must hold at least as many values as there are channel states.
void CButterworthFilter::ProcessFrame(double* frame)
{
    for (int c = 0; c < m_processor.channels.GetCount(); ++c)
        m_processor.ProcessSample(m_processor.channels[c], frame[c]);
}

// m_curvesDirty says that coefficients were recomputed; changed says that the numbers really
// differ. Only the latter flags the curves, so setting the same parameters again does not.
void CButterworthFilter::SyncOutputs()
{
    if (!m_curvesDirty)
        return;
    m_curvesDirty = false;
    // Must come before oddFilter.invSampleRate is read below, as that value is copied to the
    // biquads.
    m_gainResponse.SetSampleRate(m_sampleRate);

    bool changed = false;
    auto& biquads = m_gainResponse.biquads;
    const auto& sections = m_processor.sections;
    const int active = sections.GetCount();
    if (biquads.GetCount() != active)
        changed = true;
    // Storage for the largest cascade first, so later changes stay in place.
    biquads.SetCount(std::max(sections.GetCapacity(), biquads.GetCount()), false);
    // With a capacity of 4 and 2 active sections, the count goes to 4 and back to 2, leaving room
    // for a later steeper slope.
    biquads.SetCount(active, false);
    const double inverse = m_gainResponse.oddFilter.invSampleRate;
    for (int i = 0; i < active; ++i)
    {
        Functions::CBiquadGain& curve = biquads[i];
        const auto& set = sections[i];
        if (Differs(curve.invSampleRate, inverse))
        {
            curve.invSampleRate = inverse;
            changed = true;
        }
        if (Differs(curve.inputCoeff0, set.b0) || Differs(curve.inputCoeff1, set.b1) ||
            Differs(curve.inputCoeff2, set.b2) || Differs(curve.outputCoeff1, set.a1) ||
            Differs(curve.outputCoeff2, set.a2))
        {
            curve.inputCoeff0 = set.b0;
            curve.inputCoeff1 = set.b1;
            curve.inputCoeff2 = set.b2;
            curve.outputCoeff1 = set.a1;
            curve.outputCoeff2 = set.a2;
            changed = true;
        }
    }
    if (m_gainResponse.useOddStage != m_processor.oddStage)
    {
        m_gainResponse.useOddStage = m_processor.oddStage;
        changed = true;
    }
    // Coefficients of an unused first-order stage are neither copied nor compared. When the stage
    // comes back, the switch above has already marked the change.
    auto& odd = m_gainResponse.oddFilter;
    if (m_gainResponse.useOddStage &&
        (Differs(odd.inputCoeff0, m_processor.firstOrderB0) || Differs(odd.inputCoeff1, m_processor.firstOrderB1) ||
         Differs(odd.outputCoeff1, m_processor.firstOrderA1)))
    {
        odd.inputCoeff0 = m_processor.firstOrderB0;
        odd.inputCoeff1 = m_processor.firstOrderB1;
        odd.outputCoeff1 = m_processor.firstOrderA1;
        changed = true;
    }
    if (changed)
    {
        m_curveFlags.Get(0).SetDirty();
        m_curveFlags.Get(1).SetDirty();
    }
}

CButterworthLowPassFilter::CButterworthLowPassFilter(const CSettings& settings) : CButterworthFilter(settings)
{
    // Item 0 is the frequency. The base class default of 20 Hz would cut nearly everything in a
    // low-pass, so this one starts at the top of the range.
    m_paramsInfo.GetItem(0).SetDefault(22000.0);
    // Installed again so that the values handed before any change follow.
    SetParamsInfo(m_paramsInfo);
}

const IConstFilterProductInfo& CButterworthLowPassFilter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Butterworth LP Filter", "1.1", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

// The cut-off w arrives in radians per sample, already limited to 0 to kMaxOmega by
// RefreshCoefficients.
void CButterworthLowPassFilter::ComputeCoefficients(double w)
{
    GetProcessorForCoefficients().ComputeLowPass(w);
}

// Keeps the base class default of 20 Hz, the bottom of the range, where a high-pass removes the
// least.
CButterworthHighPassFilter::CButterworthHighPassFilter(const CSettings& settings) : CButterworthFilter(settings) {}

const IConstFilterProductInfo& CButterworthHighPassFilter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Butterworth HP Filter", "1.1", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

void CButterworthHighPassFilter::ComputeCoefficients(double w)
{
    GetProcessorForCoefficients().ComputeHighPass(w);
}

} // namespace Morvo::Audio::DSP::Filters
