/*
 * Scales each frame by a gain that depends on how far its loudest channel's envelope lies from a
 * threshold, as a gate or as a compressor. Parameters go into record 0, RefreshCoefficients
 * derives the detector's settings from it, and the frame loop then has the detector follow,
 * compute and apply the gain. The rest mostly shortens silence: once the envelopes are settled at
 * +0, a block can be answered at once, with the detector left as frame-by-frame processing would
 * leave it. Each shortcut must check its conditions before it changes anything lasting, because
 * refusing hands the block to the slower path.
 */
#include "dsp/filters/CSimpleDynamics.h"

#include "core/containers/TCollection.h"
#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CFunctionPositionMapper.h"
#include "dsp/descriptions/CLinearPositionMapper.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/descriptions/CRatioToText.h"
#include "dsp/filters/BlockProductInfo.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/TFunction.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamReal;
using Params = CoreUtilities::TCollection<CParamInfo, IConstParamInfo>;

namespace
{
constexpr double kMinusLn10 = -2.302585092994045684;

DataModel::Objects::CParamValueToText* OneDecimal()
{
    return new DataModel::Objects::CParamValueToText("%.1f", false, "{value}");
}

// "Attack" or "Release": 0 to 1000 ms, positions shaped by the shared
// NormExp3 / NormLog3 pair.
CParamInfo TimeParameter(const char* name, double defaultValue)
{
    return CParamInfo(
        kParamReal, 0.0, 1000.0, defaultValue, name, "ms", "", OneDecimal(),
        new DataModel::Objects::CFunctionPositionMapper(
            kParamReal, 0.0, 1000.0, Math::TFunction<&Math::FunctionsLibrary::NormExp3>::GetInstance()->Clone(),
            Math::TFunction<&Math::FunctionsLibrary::NormLog3>::GetInstance()->Clone()));
}

// SetParamsAt reads these by position, so their order is fixed. The default ratio of 1 gives an
// exponent of 0, which leaves the signal alone.
const Params& GateParameters()
{
    static const Params parameters = []
    {
        const CParamInfo items[] = {
            CParamInfo(kParamReal, -80.0, 0.0, -60.0, "Threshold", "dB", "", OneDecimal()),
            CParamInfo(kParamReal, 1.0, 30.0, 1.0, "Ratio", nullptr, "",
                       new DataModel::Objects::CRatioToText("%.1f")),
            TimeParameter("Attack", 10.0),
            TimeParameter("Release", 400.0),
        };
        return Params(4, items);
    }();
    return parameters;
}

// The ratio is the slope above the threshold, so smaller values compress harder: at 0.25 a level
// 12 dB over comes out 3 dB over. The position mapper runs from 1 down to 0 for that reason. The
// order matches the gate's, as both share SetParamsAt.
const Params& CompressorParameters()
{
    static const Params parameters = []
    {
        const CParamInfo items[] = {
            CParamInfo(kParamReal, -60.0, 0.0, 0.0, "Threshold", "dB", "", OneDecimal()),
            CParamInfo(kParamReal, 0.0, 1.0, 1.0, "Ratio", nullptr, "", new DataModel::Objects::CRatioToText("%.2f"),
                       new DataModel::Objects::CLinearPositionMapper(kParamReal, 1.0, 0.0)),
            TimeParameter("Attack", 10.0),
            TimeParameter("Release", 400.0),
        };
        return Params(4, items);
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

// The factor that shrinks a level to a tenth, 20 dB, in `length` frames: 441 frames give about
// 0.9948 per frame. Length 0 would divide by zero. It gives factor 0 instead, which drops the
// level in a single frame.
double Coefficient(double length)
{
    return length == 0.0 ? 0.0 : std::exp(kMinusLn10 / length);
}
} // namespace

// Channels present before and after keep their envelopes, new ones start from the default state.
// Coefficients and lengths are carried over by hand because the fresh object knows none of them.
void CDynamicsDetector::SetChannelsCount(int count)
{
    TChannelStates<CEnvelopeState> resized(count);
    for (int c = 0; c < std::min(count, GetChannelsCount()); ++c)
        resized.GetState(c) = GetState(c);
    resized.SetAttackCoefficient(GetAttackCoefficient());
    resized.SetReleaseCoefficient(GetReleaseCoefficient());
    resized.SetHoldLength(GetHoldLength());
    resized.SetReleaseLength(GetReleaseLength());
    // Only the base part is assigned, so threshold, exponent, gain and the gate flag stay as they
    // are.
    static_cast<TChannelStates<CEnvelopeState>&>(*this) = resized;
}

// Advances every channel's envelope by one frame and returns the largest, or 0 without channels.
// The clip mark stays set once a magnitude has exceeded 1.0; exactly 1.0 does not set it.
double CDynamicsDetector::FollowFrame(const double* frame)
{
    const int channels = GetChannelsCount();
    double envelope = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        CEnvelopeState& state = GetState(c);
        const double m = std::fabs(frame[c]);
        Follow(state, m);
        state.clipped = state.clipped || m > 1.0;
        // Without the flush a decaying envelope would linger at tiny values, and IsSettled, which
        // wants an exact +0, would be held off.
        state.value = FlushTinyState(state.value);
        if (state.value > envelope)
            envelope = state.value;
    }
    return envelope;
}

// A gate acts below the threshold, a compressor above it, and at the threshold itself the gain is
// 1. Gate: threshold 0.1, envelope 0.05 and exponent 2 give 0.5^2 = 0.25. Compressor: threshold
// 0.25, envelope 1 and exponent -0.5 give 4^-0.5 = 0.5.
double CDynamicsDetector::GainFor(double envelope) const
{
    const bool acts = m_gate ? threshold > envelope : envelope > threshold;
    return acts ? std::pow(envelope / threshold, exponent) : 1.0;
}

void CDynamicsDetector::ProcessFrame(double* frame)
{
    const int channels = GetChannelsCount();
    // The whole frame is measured before any of it is scaled, so all channels get the same gain
    // and their balance is kept.
    const double g = GainFor(FollowFrame(frame));
    gain = g;
    for (int c = 0; c < channels; ++c)
        frame[c] = FlushTinyState(frame[c] * g);
}

// Does the work of `frames` silent frames with at most one power per channel, then leaves the gain
// that the last of them would have had.
void CDynamicsDetector::FollowSilence(int frames)
{
    if (frames <= 0)
        return;
    // A +0 frame never rises: it counts the hold down, then scales the
    // value by the release coefficient.
    const double coefficient = GetReleaseCoefficient();
    double envelope = 0.0;
    for (int c = 0; c < GetChannelsCount(); ++c)
    {
        CEnvelopeState& state = GetState(c);
        // Frames spent on what is left of the hold: length 100, counter 90 and 50 frames give 10
        // held, so the other 40 release. The lower bound covers a counter already past a shortened
        // hold.
        const int held = std::clamp(GetHoldLength() - state.holdCounter, 0, frames);
        state.holdCounter += held;
        if (frames > held)
            state.value = FlushTinyState(state.value * std::pow(coefficient, frames - held));
        envelope = std::max(envelope, state.value);
    }
    gain = GainFor(envelope);
}

bool CDynamicsDetector::IsSettled() const
{
    // A release from +0 towards +0 stays +0 unless the coefficient is not
    // finite.
    if (!std::isfinite(GetReleaseCoefficient()))
        return false;
    for (int c = 0; c < GetChannelsCount(); ++c)
    {
        const CEnvelopeState& state = GetState(c);
        // Comparing bits also refuses -0, which == would accept as zero. An unfinished hold counts
        // as unsettled because a silent frame would still move its counter.
        if (std::bit_cast<uint64_t>(state.value) != 0u || state.holdCounter < GetHoldLength())
            return false;
    }
    return true;
}

// Accounts for any number of silent frames on settled envelopes by setting the gain alone. On
// false nothing has changed. An active gate with exponent 2 yields gain 0, a compressor yields 1,
// since 0 is not above its threshold.
bool CDynamicsDetector::PassSettledSilence()
{
    if (!IsSettled())
        return false;
    // A settled frame's envelope is +0; x^0 is 1 whatever it is.
    const double g = exponent == 0.0 ? 1.0 : GainFor(0.0);
    // The frame's output, 0 x g, is +0 once flushed, unless g is not finite.
    if (!std::isfinite(g))
        return false;
    gain = g;
    return true;
}

// Takes a block of pure silence whole, or returns false so that the frame loop runs it. The
// channel limit bounds the local arrays, and the detector must have as many channels as the wider
// side, since that is the width of a frame.
bool CDynamicsDetector::ProcessFrames(const TFrameLoop<double>::CBoundStreams& streams)
{
    constexpr int kMaxChannels = 16;
    const int channels = GetChannelsCount();
    if (streams.frames <= 0 || channels > kMaxChannels ||
        channels != std::max(streams.inputsCount, streams.outputsCount))
        return false;
    // Stride 0 means one sample stands for the entire stream, so a single look proves silence. A
    // stream with any other stride is refused without scanning it, and so is -0.
    for (int i = 0; i < streams.inputsCount; ++i)
        if (streams.inputStrides[i] != 0 || std::bit_cast<uint32_t>(streams.inputs[i][0]) != 0u)
            return false;

    const double zeros[kMaxChannels] = {};
    float sample = 0.0f;
    if (exponent == 0.0)
    {
        // x^0 is 1 for every x: the gain is 1 whatever the envelopes do, and
        // silence stays +0; the envelopes still follow frame by frame, but
        // settled ones come out of a silent frame as they went in (the tail
        // of a switched-off block is silence on settled envelopes).
        const int follows = IsSettled() ? 1 : streams.frames;
        for (int f = 0; f < follows; ++f)
            FollowFrame(zeros);
        gain = 1.0;
        sample = TFrameLoop<double>::ToSample(FlushTinyState(0.0 * gain));
    }
    else
    {
        // Settled envelopes come out of a silent frame as they went in: one
        // frame stands for all.
        if (!IsSettled())
            return false;
        double frame[kMaxChannels] = {};
        ProcessFrame(frame);
        for (int i = 0; i < streams.outputsCount; ++i)
            // Not +0: the frame loop repeats that frame, as it would have
            // done first.
            if (std::bit_cast<uint32_t>(TFrameLoop<double>::ToSample(frame[i])) != 0u)
                return false;
    }
    // +0 everywhere: neither the order of stores nor storage shared with
    // the inputs matters.
    for (int i = 0; i < streams.outputsCount; ++i)
    {
        float* out = streams.outputs[i];
        const int stride = streams.outputStrides[i];
        if (stride == 1)
            std::fill_n(out, streams.frames, sample);
        else
            for (int f = 0; f < streams.frames; ++f)
                out[static_cast<std::ptrdiff_t>(f) * stride] = sample;
    }
    return true;
}

CSimpleDynamics::CSimpleDynamics(const CSettings& settings, bool gate)
    : m_frameLoop({settings.channelsCount, settings.channelsCount, 0}),
      m_processInfo(settings.channelsCount, settings.channelsCount), m_detector(settings.channelsCount, gate)
{
    m_plainSilence = true;
    // OnSilence can take a stretch of any length in one call, as FollowSilence does not step
    // through frames.
    m_silenceInOneStep = true;
    SetParamsInfo(gate ? GateParameters() : CompressorParameters());
}

CSimpleDynamics::CSimpleDynamics(const CSimpleDynamics& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_frameLoop(other.m_frameLoop), m_processInfo(other.m_processInfo),
      m_records{other.m_records[0], other.m_records[1], other.m_records[2]}, m_detector(other.m_detector),
      m_outputValues(other.m_outputValues)
{
}

// The release falls 20 dB per release length, so 80 dB take 80 * 0.05 = 4 of them: 17640 samples
// give a tail of 70560. The hold is added as a double, so that a huge sum saturates instead of
// overflowing.
int CSimpleDynamics::GetTailLength() const
{
    const int release = m_detector.GetReleaseLength();
    const int decay = release == 0 ? 0 : CoreUtilities::SaturatingToInt(80.0 * 0.05 * release, 0);
    return CoreUtilities::SaturatingToInt(static_cast<double>(m_detector.GetHoldLength()) + decay, 0);
}

const IFilter::ParamsInfo& CSimpleDynamics::GetPrivateOutputParamsInfo() const
{
    return AttenuationOutput();
}

void CSimpleDynamics::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    if (m_sampleRate == 0.0)
        return;
    // The gain after silence follows the new law.
    m_silenceSettled = false;
    SetParamsAt(values, 0);
    RefreshCoefficients();
}

// An exponent of 0 reports 0 dB without looking at the gain. Otherwise 0.5 reports about -6 dB,
// while a closed gate's 0 reports -60, the bottom of the declared range, and never reaches the
// logarithm.
void CSimpleDynamics::UpdateOutputParams()
{
    double attenuation = 0.0;
    if (m_detector.exponent != 0.0)
    {
        const double g = m_detector.gain;
        attenuation = g > 0.0 ? std::max(20.0 * std::log10(g), -60.0) : -60.0;
        attenuation = std::min(attenuation, 0.0);
    }
    m_outputValues.SetValue(0, attenuation);
}

void CSimpleDynamics::OnInitialize(const CProcessSettings&)
{
    m_frameLoop.SetChannelCounts(m_inputsCount, m_outputsCount);
    // The wider side decides, so every channel of a frame has an envelope. The silence shortcuts
    // test for this same count.
    m_detector.SetChannelsCount(std::max(m_inputsCount, m_outputsCount));
    m_silenceSettled = false;
}

void CSimpleDynamics::OnReset()
{
    // Reset and Initialize wake it.
    m_mayBeAsleep = false;
    // Levels and gain start over, while parameters and coefficients stay.
    m_detector.ResetLevels();
    m_detector.gain = 1.0;
    m_silenceSettled = false;
}

void CSimpleDynamics::OnSilence(int samplesCount)
{
    m_detector.FollowSilence(samplesCount);
    m_silenceSettled = m_detector.IsSettled();
    // Called awake; settled, it may be put to sleep.
    m_mayBeAsleep = m_silenceSettled;
}

void CSimpleDynamics::DoProcess(const CProcessBlock& block)
{
    // Any block may raise the envelopes, so what was known about silence ends here.
    m_silenceSettled = false;
    m_mayBeAsleep = false;
    m_frameLoop.Process(*this, m_detector, block);
}

// Tries to answer the block from settled envelopes first and leaves everything else to the base. A
// ramp is excluded because its parameters must still advance, and a possibly sleeping filter
// because waking it is the base's work.
bool CSimpleDynamics::ProcessSilence(const CProcessBlock& block)
{
    if (!block.outputs)
        return false;
    const int n = block.samplesCount;
    if (!m_mayBeAsleep && !block.propertiesVariations && n > 0)
    {
        // Where the base would run the silent block through the frame loop.
        const int tail = GetTailLength();
        // A negative tail has no end, so it counts as still running.
        if ((tail < 0 || m_silenceCounter < tail) && PassSettledBlock(*block.outputs, n))
            return true;
    }
    // Must come before the call: the base may reach OnSilence, which sets the flag again, and
    // clearing it afterwards would lose that.
    m_mayBeAsleep = false;
    return CBaseCoreDSPFilter::ProcessSilence(block);
}

bool CSimpleDynamics::PassSilenceWithinTail(int samplesCount)
{
    // The base woke it; the outputs hold the zeros the block would write.
    m_mayBeAsleep = false;
    // The frame loop's conditions for taking the block whole, as in
    // PassSettledBlock.
    constexpr int kMaxChannels = 16;
    const int channels = m_detector.GetChannelsCount();
    if (samplesCount <= 0 || m_frameLoop.GetOutputsCount() > kMaxChannels || channels > kMaxChannels ||
        channels != std::max(m_frameLoop.GetInputsCount(), m_frameLoop.GetOutputsCount()))
        return false;
    if (!m_detector.PassSettledSilence())
        return false;
    m_silenceSettled = false;
    // Near the top of its range the counter stays put rather than overflowing.
    if (m_silenceCounter <= std::numeric_limits<int64_t>::max() - samplesCount)
        m_silenceCounter += samplesCount;
    return true;
}

// Writes zeros straight into the outputs for a silent block on settled envelopes. On false neither
// outputs nor counters have been touched, so the caller can still process the block normally.
bool CSimpleDynamics::PassSettledBlock(Containers::IVector<IAudioStream>& outputs, int n)
{
    constexpr int kMaxChannels = 16;
    const int count = m_frameLoop.GetOutputsCount();
    // The frame loop's conditions for taking the block whole.
    if (count > kMaxChannels || m_detector.GetChannelsCount() > kMaxChannels ||
        m_detector.GetChannelsCount() != std::max(m_frameLoop.GetInputsCount(), count) || outputs.GetCount() < count)
        return false;
    float* data[kMaxChannels];
    int strides[kMaxChannels];
    int frames = n;
    // As the frame loop binds them: the silent inputs do not limit the
    // frames.
    for (int i = 0; i < count; ++i)
    {
        IAudioStream& stream = outputs.Get(i);
        data[i] = stream.GetData();
        // A stream without data gets stride 0, which keeps it from limiting the frame count; it is
        // skipped again when writing.
        strides[i] = data[i] ? stream.GetStride() : 0;
        if (strides[i] != 0)
            frames = std::min(frames, stream.GetSize());
    }
    // PassSettledSilence comes last because it sets the gain: after it succeeds, nothing may
    // refuse the block any more.
    if (frames <= 0 || !m_detector.PassSettledSilence())
        return false;
    m_silenceSettled = false;
    if (m_silenceCounter <= std::numeric_limits<int64_t>::max() - n)
        m_silenceCounter += n;
    for (int i = 0; i < count; ++i)
    {
        if (!data[i])
            continue;
        if (strides[i] == 1)
            std::fill_n(data[i], frames, 0.0f);
        else
            for (int f = 0; f < frames; ++f)
                data[i][static_cast<std::ptrdiff_t>(f) * strides[i]] = 0.0f;
    }
    return true;
}

// Index 0 takes current values, higher indices per-frame steps, and fewer than four values change
// nothing. A step that does nothing is 1 for the threshold, which is multiplied, and 0 for the
// others, which are added.
void CSimpleDynamics::SetParamsAt(const Containers::IConstValueVector<double>& values, int index)
{
    if (values.GetCount() < 4)
        return;
    CRecord& record = m_records[index];
    // A ramp's NaN step is no step; a NaN value keeps the current one.
    const bool step = index > 0;
    const double v[4] = {values.GetValue(0), values.GetValue(1), values.GetValue(2), values.GetValue(3)};
    // Samples per millisecond: at 48000 Hz, 10 ms become 480 samples.
    const double ms = m_sampleRate * 0.001;
    if (!std::isnan(v[0]))
        record.threshold = Math::FunctionsLibrary::FromdB(v[0]);
    else if (step)
        record.threshold = 1.0;
    if (!std::isnan(v[1]))
        record.ratio = v[1];
    else if (step)
        record.ratio = 0.0;
    if (!std::isnan(v[2]))
        record.attackLength = v[2] * ms;
    else if (step)
        record.attackLength = 0.0;
    if (!std::isnan(v[3]))
        record.releaseLength = v[3] * ms;
    else if (step)
        record.releaseLength = 0.0;
}

void CSimpleDynamics::ApplyVariation(int index)
{
    CRecord& record = m_records[index];
    const CRecord& step = m_records[index + 1];
    record.attackLength += step.attackLength;
    record.releaseLength += step.releaseLength;
    // The threshold is linear here, so a step in dB is a factor.
    record.threshold *= step.threshold;
    record.ratio += step.ratio;
}

// Has to follow every change of record 0, since the detector never reads the records itself. The
// whole-number release length only serves the tail, while the coefficient uses the exact length.
void CSimpleDynamics::RefreshCoefficients()
{
    const CRecord& record = m_records[0];
    m_detector.SetReleaseLength(CoreUtilities::SaturatingToInt(record.releaseLength, 0));
    m_detector.SetHoldLength(0);
    m_detector.SetReleaseCoefficient(Coefficient(record.releaseLength));
    m_detector.SetAttackCoefficient(Coefficient(record.attackLength));
    m_detector.threshold = record.threshold;
    // The gain supplies what the slope lacks: a gate ratio of 3 gives exponent 2, so a level 1 dB
    // below the threshold loses 2 dB more and ends 3 dB below.
    m_detector.exponent = record.ratio - 1.0;
}

CSimpleGate::CSimpleGate(const CSettings& settings) : CSimpleDynamics(settings, true) {}

const IConstFilterProductInfo& CSimpleGate::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Duroro Dozu", "1.0", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

CSimpleCompressor::CSimpleCompressor(const CSettings& settings) : CSimpleDynamics(settings, false) {}

const IConstFilterProductInfo& CSimpleCompressor::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Rirovu Rodadedevi", "1.0", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

} // namespace Morvo::Audio::DSP::Filters
