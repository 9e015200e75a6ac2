/*
 * Runs one second-order recursive section over each processed channel and offers its response as
 * gain, dB and phase curves. ProcessFrame filters with m_section and the histories in m_states,
 * which OnInitialize sizes. The curves keep their own coefficients, which SyncOutputs refreshes
 * from m_section once m_curvesDirty is set. Silence clears the histories once; a processed frame
 * or a new initialisation arms that step again.
 */
#include "dsp/filters/CBiquadFilter.h"

#include "core/containers/TCollection.h"
#include "dsp/filters/ResponseCurveInfos.h"
#include "math/functions/TFunction.h"

#include <algorithm>

namespace Morvo::Audio::DSP::Filters
{

namespace
{
const CoreUtilities::TCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>&
SectionCurves()
{
    // The order gain, dB, phase is shared with the pointers in LinkCurves and the flags in
    // SyncOutputs, so the three must change together.
    static const auto curves = []
    {
        const DataModel::Objects::CCurveInfo descriptions[] = {GainCurveInfo(), GaindBCurveInfo(),
                                                               PhaseCurveInfo()};
        return CoreUtilities::TCollection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>(
            3, descriptions);
    }();
    return curves;
}

bool Differs(const Algorithm::TSectionCoefficients<double>& k, const Functions::CBiquadFrequencyResponse& r)
{
    return !(k.b0 == r.inputCoeff0) || !(k.b1 == r.inputCoeff1) || !(k.b2 == r.inputCoeff2) ||
           !(k.a1 == r.outputCoeff1) || !(k.a2 == r.outputCoeff2);
}

void CopyInto(const Algorithm::TSectionCoefficients<double>& k, Functions::CBiquadFrequencyResponse& r)
{
    r.inputCoeff0 = k.b0;
    r.inputCoeff1 = k.b1;
    r.inputCoeff2 = k.b2;
    r.outputCoeff1 = k.a1;
    r.outputCoeff2 = k.a2;
}
} // namespace

CBiquadFilter::CBiquadFilter(const CSettings& settings)
    : m_frameLoop({settings.channelsCount, settings.channelsCount, 0}),
      m_processInfo(settings.channelsCount, settings.channelsCount), m_states(std::max(settings.channelsCount, 0))
{
    m_plainSilence = true;
    SetOutputCurvesInfo(SectionCurves());
    LinkCurves();
}

CBiquadFilter::CBiquadFilter(const CBiquadFilter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_frameLoop(other.m_frameLoop), m_processInfo(other.m_processInfo),
      m_section(other.m_section), m_states(other.m_states), m_invSampleRate(other.m_invSampleRate),
      m_gainResponse(other.m_gainResponse), m_phaseResponse(other.m_phaseResponse),
      m_curveFlags(other.m_curveFlags)
{
    // m_curveValues and m_dBResponse are not copied from the source: they must point at this
    // object's own responses, as the source may be destroyed first.
    LinkCurves();
}

CBiquadFilter::~CBiquadFilter() = default;

void CBiquadFilter::LinkCurves()
{
    m_curveValues.SetPointer(0, &m_gainResponse);
    m_curveValues.SetPointer(1, &m_dBResponse);
    m_curveValues.SetPointer(2, &m_phaseResponse);
    // The dB curve is TodB of the gain curve and has no coefficients of its own, so SyncOutputs
    // flags both together.
    m_dBResponse.SetFunction(0, &m_gainResponse);
    m_dBResponse.SetFunction(1, Math::TFunction<&Math::FunctionsLibrary::TodB>::GetInstance());
    for (int i = 0; i < 3; ++i)
        m_curveFlags.Get(i).ClearDirty();
}

void CBiquadFilter::OnSilence(int samplesCount)
{
    if (samplesCount > 0 && !m_silenceSettled)
    {
        OnReset();
        m_silenceSettled = true;
    }
}

void CBiquadFilter::OnInitialize(const CProcessSettings&)
{
    m_invSampleRate = m_sampleRate == 0.0 ? 0.0 : 1.0 / m_sampleRate;
    m_frameLoop.SetChannelCounts(m_inputsCount, m_outputsCount);
    // ProcessFrame loops over this count: with 2 inputs and 1 output only frame[0] is filtered.
    const int channels = std::min(m_inputsCount, m_outputsCount);
    m_states.SetCount(channels);
    m_states.SetCapacity(channels);
    m_silenceSettled = false;
}

void CBiquadFilter::OnReset()
{
    for (int c = 0; c < m_states.GetCount(); ++c)
        m_states[c] = Algorithm::TSectionState<double>();
}

void CBiquadFilter::ProcessFrame(double* frame)
{
    m_silenceSettled = false;
    // A local copy, as a store through `frame` might alias the member and force a reload for the
    // next channel.
    const Algorithm::TSectionCoefficients<double> k = m_section;
    for (int c = 0; c < m_states.GetCount(); ++c)
    {
        Algorithm::TSectionState<double>& s = m_states[c];
        const double x = frame[c];
        // The feedback terms are added, so a1 and a2 must be stored with that sign: with b0 = 1,
        // a1 = 0.5 and the rest 0, the input 1, 0, 0 gives 1, 0.5, 0.25.
        const double y = Algorithm::FlushTiny(k.b0 * x + k.b1 * s.x1 + k.b2 * s.x2 + k.a1 * s.y1 + k.a2 * s.y2);
        // The older sample moves first; the other order would leave the new input in both places.
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        frame[c] = y;
    }
}

void CBiquadFilter::SyncOutputs()
{
    if (!m_curvesDirty)
        return;
    m_curvesDirty = false;
    m_gainResponse.invSampleRate = m_invSampleRate;
    m_phaseResponse.invSampleRate = m_invSampleRate;
    if (Differs(m_section, m_gainResponse))
    {
        CopyInto(m_section, m_gainResponse);
        m_curveFlags.Get(0).SetDirty();
        m_curveFlags.Get(1).SetDirty();
    }
    if (Differs(m_section, m_phaseResponse))
    {
        CopyInto(m_section, m_phaseResponse);
        m_curveFlags.Get(2).SetDirty();
    }
}

} // namespace Morvo::Audio::DSP::Filters
