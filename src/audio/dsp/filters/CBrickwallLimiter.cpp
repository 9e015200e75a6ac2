/*
 * Limits peaks with one gain shared by all channels, so the balance between them is kept. The
 * detector follows each channel's magnitude, takes the highest level of the frame and turns it
 * into a gain through a soft knee that ends at full scale. Parameters are converted into record 0,
 * which ramps can advance through the records behind it, and RefreshCoefficients copies the result
 * into the detector. The frame loop then drives the detector, whose last gain is read back as the
 * attenuation in dB. Parameters can only be converted once a sample rate is set.
 */
#include "audio/dsp/filters/CBrickwallLimiter.h"

#include "audio/dsp/descriptions/CFilterProductInfo.h"
#include "audio/dsp/filters/BlockProductInfo.h"
#include "core/containers/TCollection.h"
#include "core/strings/SaturatingToInt.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/tables/TLinearInterpolator.h"
#include "math/tables/TLookupTable.h"

#include <algorithm>
#include <cmath>

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamReal;
using Params = CoreUtilities::TCollection<CParamInfo, IConstParamInfo>;

namespace
{
constexpr double kMinusLn10 = -2.302585092994045684;

const Params& LimiterParameters()
{
    static const Params parameters = []
    {
        // The order matters: SetParamsAt reads the decay as value 0 and the knee as value 1.
        const CParamInfo items[] = {
            CParamInfo(kParamReal, 0.0, 5000.0, 800.0, "Decay Time", "ms", ""),
            CParamInfo(kParamReal, 0.0, 30.0, 0.0, "Knee", "dB", ""),
        };
        return Params(2, items);
    }();
    return parameters;
}

const Params& AttenuationOutput()
{
    static const Params outputs = []
    {
        const CParamInfo attenuation(kParamReal, -60.0, 0.0, 0.0, "Attenuation", "dB", "");
        return Params(1, &attenuation);
    }();
    return outputs;
}

using DecibelTable = Core::TLookupTable<double, Core::TLinearInterpolator<double, double>>;

const DecibelTable& AttenuationTable()
{
    static const DecibelTable table = []
    {
        // The lower end, 0.001, is -60 dB, the minimum declared for the Attenuation output, so
        // stronger reductions all read as -60.
        DecibelTable t(2048, &Math::FunctionsLibrary::TodB, 0.001, 1.0);
        // The guard past unity reads 0 dB, as unity itself.
        t.UpdateGuards();
        return t;
    }();
    return table;
}
} // namespace

// Channels present both before and after keep their envelopes, so a change of layout does not
// restart them. Settings are carried over by hand because the new object starts without them, and
// only the base part is assigned, which leaves the detector's own members alone.
void CBrickwallLimiter::CDetector::SetChannelsCount(int count)
{
    TChannelStates<CEnvelopeState> resized(count);
    for (int c = 0; c < std::min(count, GetChannelsCount()); ++c)
        resized.GetState(c) = GetState(c);
    resized.SetAttackCoefficient(GetAttackCoefficient());
    resized.SetReleaseCoefficient(GetReleaseCoefficient());
    resized.SetHoldLength(GetHoldLength());
    resized.SetReleaseLength(GetReleaseLength());
    static_cast<TChannelStates<CEnvelopeState>&>(*this) = resized;
}

// Detection has to finish for all channels before any sample is scaled, as the gain depends on the
// highest envelope. The clipped flag records input above 1.0 and stays set once raised.
void CBrickwallLimiter::CDetector::ProcessFrame(double* frame)
{
    const int channels = GetChannelsCount();
    double envelope = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        CEnvelopeState& state = GetState(c);
        const double m = std::fabs(frame[c]);
        Follow(state, m);
        state.clipped = state.clipped || m > 1.0;
        state.value = FlushTinyState(state.value);
        if (state.value > envelope)
            envelope = state.value;
    }
    const double t = threshold;
    double g = 1.0;
    // Above 2 - t the output level is held at exactly 1. Between t and 2 - t a parabola bends
    // towards it: with t = 0.5, an envelope of 1.0 gives 1.0 - 0.25 / 2 = 0.875, and 1.5 gives 1.5
    // - 1.0 / 2 = 1, so both branches meet. With t = 1 the knee is empty and this test catches
    // everything above 1, which keeps the division by 1 - t from being reached.
    if (envelope > 2.0 - t)
        g = 1.0 / envelope;
    else if (envelope > t)
    {
        const double over = envelope - t;
        g = (envelope - over * over / (4.0 * (1.0 - t))) / envelope;
    }
    gain = g;
    for (int c = 0; c < channels; ++c)
        frame[c] = FlushTinyState(frame[c] * g);
}

// Stereo version of ProcessFrame with the same arithmetic; a change to the curve or the flushing
// must be made in both, or stereo will sound different from other layouts. For any other layout it
// returns false before touching states or samples.
bool CBrickwallLimiter::CDetector::ProcessFrames(const TFrameLoop<double>::CBoundStreams& streams)
{
    if (GetChannelsCount() != 2 || streams.inputsCount != 2 || streams.outputsCount != 2)
        return false;
    // The states live in locals: through the references every store would
    // be read back on the next frame.
    CEnvelopeState state[2] = {GetState(0), GetState(1)};
    const double t = threshold;
    // Starting from the stored gain means that a block of no frames leaves the reported
    // attenuation as it was.
    double g = gain;
    for (int f = 0; f < streams.frames; ++f)
    {
        // Both inputs are read before any output is written, as a stream may
        // be processed in place.
        double frame[2] = {static_cast<double>(streams.inputs[0][f * streams.inputStrides[0]]),
                           static_cast<double>(streams.inputs[1][f * streams.inputStrides[1]])};
        double envelope = 0.0;
        for (int c = 0; c < 2; ++c)
        {
            const double m = std::fabs(frame[c]);
            Follow(state[c], m);
            state[c].clipped = state[c].clipped || m > 1.0;
            state[c].value = FlushTinyState(state[c].value);
            if (state[c].value > envelope)
                envelope = state[c].value;
        }
        g = 1.0;
        if (envelope > 2.0 - t)
            g = 1.0 / envelope;
        else if (envelope > t)
        {
            const double over = envelope - t;
            g = (envelope - over * over / (4.0 * (1.0 - t))) / envelope;
        }
        for (int c = 0; c < 2; ++c)
            streams.outputs[c][f * streams.outputStrides[c]] =
                TFrameLoop<double>::ToSample(FlushTinyState(frame[c] * g));
    }
    GetState(0) = state[0];
    GetState(1) = state[1];
    gain = g;
    return true;
}

CBrickwallLimiter::CBrickwallLimiter() : CBrickwallLimiter(CSettings()) {}

CBrickwallLimiter::CBrickwallLimiter(const CSettings& settings)
    : m_frameLoop({settings.channelsCount, settings.channelsCount, 0}),
      m_processInfo(settings.channelsCount, settings.channelsCount), m_detector(settings.channelsCount)
{
    SetParamsInfo(LimiterParameters());
    // Attenuation is declared either as a private or as an ordinary output, never both. The two
    // value getters check which list has an entry to decide where m_outputValues appears.
    if (settings.privateAttenuation)
    {
        m_privateOutputParamsInfo.SetCount(1);
        m_privateOutputParamsInfo.GetItem(0).Copy(AttenuationOutput().Get(0));
    }
    else
        SetOutputParamsInfo(AttenuationOutput());
}

CBrickwallLimiter::CBrickwallLimiter(const CBrickwallLimiter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_frameLoop(other.m_frameLoop), m_processInfo(other.m_processInfo),
      m_records{other.m_records[0], other.m_records[1], other.m_records[2]}, m_detector(other.m_detector),
      m_outputValues(other.m_outputValues)
{
}

const IConstFilterProductInfo& CBrickwallLimiter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Dizurarur Udiruro", "1", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

int CBrickwallLimiter::GetTailLength() const
{
    // Each decay length lowers the level by a factor of ten, or 20 dB, so a fall of 80 dB takes 80
    // * 0.05 = 4 lengths: 38400 samples give a tail of 153600.
    return CoreUtilities::SaturatingToInt(m_records[0].decayLength * 80.0 * 0.05 + 0.5, 0);
}

const Containers::IConstValueVector<double>& CBrickwallLimiter::GetOutputParamsValues() const
{
    if (GetOutputParamsInfo().GetCount() > 0)
        return m_outputValues;
    return CBaseCoreDSPFilter::GetOutputParamsValues();
}

const Containers::IConstValueVector<double>& CBrickwallLimiter::GetPrivateOutputParamsValues() const
{
    if (GetPrivateOutputParamsInfo().GetCount() > 0)
        return m_outputValues;
    return CBaseCoreDSPFilter::GetPrivateOutputParamsValues();
}

double CBrickwallLimiter::AttenuationOf(double gain)
{
    // The table reads NaN as its lower end and clamps to its range.
    return AttenuationTable().GetValue(gain);
}

void CBrickwallLimiter::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    // The decay is given in milliseconds and cannot become a sample count without a rate, so
    // values arriving earlier are ignored.
    if (m_sampleRate == 0.0)
        return;
    SetParamsAt(values, 0);
    RefreshCoefficients();
}

void CBrickwallLimiter::UpdateOutputParams()
{
    // This is the gain of the last frame processed, not the lowest of the block.
    m_outputValues.SetValue(0, AttenuationOf(m_detector.gain));
}

void CBrickwallLimiter::OnInitialize(const CProcessSettings&)
{
    m_frameLoop.SetChannelCounts(m_inputsCount, m_outputsCount);
    // Taking the larger count lets every input drive the shared gain even when there are fewer
    // outputs.
    m_detector.SetChannelsCount(std::max(m_inputsCount, m_outputsCount));
}

void CBrickwallLimiter::OnReset()
{
    m_detector.ResetLevels();
    m_detector.gain = 1.0;
}

void CBrickwallLimiter::DoProcess(const CProcessBlock& block)
{
    m_frameLoop.Process(*this, m_detector, block);
}

// Index 0 holds current values, higher indices hold ramp steps. Fewer than two values change
// nothing. At 48000 Hz, 800 ms become 38400 samples; a knee of 6 dB puts the threshold near 0.501.
void CBrickwallLimiter::SetParamsAt(const Containers::IConstValueVector<double>& values, int index)
{
    if (values.GetCount() < 2)
        return;
    CRecord& record = m_records[index];
    // A ramp's NaN step is no step; a NaN value keeps the current one.
    const double decay = values.GetValue(0);
    const double knee = values.GetValue(1);
    if (!std::isnan(decay))
        record.decayLength = decay * m_sampleRate * 0.001;
    else if (index > 0)
        record.decayLength = 0.0;
    if (!std::isnan(knee))
        record.threshold = Math::FunctionsLibrary::FromdB(-knee);
    else if (index > 0)
        record.threshold = 1.0;
}

// Advances a record by the step behind it, so index can be 0 or 1 with three records. The decay
// adds, while the threshold multiplies because it is linear gain: a knee step of 0.5 dB becomes a
// factor that widens the knee by 0.5 dB. The detector sees the change only after
// RefreshCoefficients.
void CBrickwallLimiter::ApplyVariation(int index)
{
    m_records[index].decayLength += m_records[index + 1].decayLength;
    m_records[index].threshold *= m_records[index + 1].threshold;
}

void CBrickwallLimiter::RefreshCoefficients()
{
    const CRecord& record = m_records[0];
    m_detector.threshold = record.threshold;
    m_detector.SetReleaseLength(CoreUtilities::SaturatingToInt(record.decayLength, 0));
    m_detector.SetHoldLength(0);
    // Without attack smoothing or hold, the envelope takes on a new peak in the same frame, so the
    // gain already covers that sample, and release starts straight after it.
    m_detector.SetAttackCoefficient(0.0);
    // Applied once per sample, this factor multiplies to exp(-ln 10) = 0.1 over decayLength
    // samples. A zero decay is handled apart to avoid dividing by it and drops the old level at
    // once.
    m_detector.SetReleaseCoefficient(record.decayLength == 0.0 ? 0.0 : std::exp(kMinusLn10 / record.decayLength));
}

} // namespace Morvo::Audio::DSP::Filters
