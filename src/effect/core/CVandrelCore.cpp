/*
 * Runs the distortion: a detector on the side-chain inputs drives an envelope, whose amount sets
 * how strongly a shaping curve acts on the phase-shifted main channels, oversampled if asked, then
 * decimated and mixed with the dry signal. A block takes one of two routes through the same
 * stages: ProcessChunks works in array passes, while ProcessSample goes frame by frame for the
 * blocks that ProcessChunks declines. Both read their parameters from slot 0 of m_derived and
 * share the filters' states. Histograms, waveform and envelope level are gathered on the way and
 * handed out by SyncOutputs and UpdateOutputParams.
 */
#include "effect/core/CVandrelCore.h"

#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/properties/IConstFilterPropertiesVariations.h"
#include "dsp/streams/IAudioStream.h"
#include "effect/FlushDenormal.h"
#include "effect/core/ChunkKernels.h"
#include "effect/core/VandrelCoreDescriptions.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace PluginsFilters
{

using Morvo::Audio::DSP::CFilterProductInfo;
using Morvo::Audio::DSP::CProcessBlock;
using Morvo::Audio::DSP::CProcessSettings;
using Morvo::CoreUtilities::SaturatingToInt;

namespace
{
const double kLn10 = std::log(10.0);

// Rounds a list or integer parameter into the core's room; NaN gives `nan`.
int Index(double value, int min, int max, int nan)
{
    // Adding one half before the conversion rounds to the nearest integer: 1.6 becomes 2.1 and
    // then 2. Clamping comes last, so `nan` is limited too and the result can index a table of
    // that range.
    return std::clamp(SaturatingToInt(value + 0.5, nan), min, max);
}

#if defined(__x86_64__)
// The AVX2 code sits in functions of its own because the target attribute lets the compiler use
// those instructions throughout the function. Call them only behind the processor check, or an
// older processor stops on an illegal instruction.
[[gnu::target("avx2")]] void MixToOutputWide(const double* wet, const double* dry, double mix, float* out, int count)
{
    ChunkKernels::MixToOutputWide(wet, dry, mix, out, count);
}

// Same results either way: the same operations, lane by lane.
void MixToOutput(const double* wet, const double* dry, double mix, float* out, int count)
{
    if (__builtin_cpu_supports("avx2"))
        MixToOutputWide(wet, dry, mix, out, count);
    else
        ChunkKernels::MixToOutput(wet, dry, mix, out, count);
}

[[gnu::target("avx2")]] void MixRampToOutputWide(const double* wet, const double* dry, const double* mix, float* out,
                                                 int count)
{
    ChunkKernels::MixRampToOutputWide(wet, dry, mix, out, count);
}

void MixRampToOutput(const double* wet, const double* dry, const double* mix, float* out, int count)
{
    if (__builtin_cpu_supports("avx2"))
        MixRampToOutputWide(wet, dry, mix, out, count);
    else
        ChunkKernels::MixRampToOutput(wet, dry, mix, out, count);
}

[[gnu::target("avx2")]] bool DeinterleaveToFloatsWide(const DoublePair* pairs, double* first, double* second,
                                                      float* values, const float* compared, int count)
{
    return ChunkKernels::DeinterleaveToFloatsWide(pairs, first, second, values, compared, count);
}

// The result tells whether the converted values match `compared`. ProcessChunk passes the input
// histogram's values there and hands the answer on to the histograms.
bool DeinterleaveToFloats(const DoublePair* pairs, double* first, double* second, float* values,
                          const float* compared, int count)
{
    if (__builtin_cpu_supports("avx2"))
        return DeinterleaveToFloatsWide(pairs, first, second, values, compared, count);
    return ChunkKernels::DeinterleaveToFloats(pairs, first, second, values, compared, count);
}

[[gnu::target("avx2")]] void GatherStereoAvx2(const ChunkKernels::CStereoGather& gather, int count)
{
    ChunkKernels::GatherStereoWide(gather, count);
}

void GatherStereoAny(const ChunkKernels::CStereoGather& gather, int count)
{
    if (__builtin_cpu_supports("avx2"))
        GatherStereoAvx2(gather, count);
    else
        ChunkKernels::GatherStereo(gather, count);
}

template <bool FullMix>
[[gnu::target("avx2")]] bool MixPairsToOutputAvx2(const DoublePair* pairs, const double* dryLeft,
                                                  const double* dryRight, double mix, float* left, float* right,
                                                  float* values, const float* compared, int count)
{
    return ChunkKernels::MixPairsToOutputWide<FullMix>(pairs, dryLeft, dryRight, mix, left, right, values, compared,
                                                       count);
}

// The stereo chunk's wet pairs mixed into the outputs at once, the output
// values converted and compared on the way; false where the processor
// cannot, with nothing done.
bool MixPairsToOutput(const DoublePair* pairs, const double* dryLeft, const double* dryRight, double mix, float* left,
                      float* right, float* values, const float* compared, int count, bool& same)
{
    if (!__builtin_cpu_supports("avx2"))
        return false;
    // Full mix is told apart once for the whole chunk, as a template argument, so the kernel need
    // not test it per sample. Only an exact 1.0 counts; 0.999 takes the general version.
    same = mix == 1.0 ? MixPairsToOutputAvx2<true>(pairs, dryLeft, dryRight, mix, left, right, values, compared, count)
                      : MixPairsToOutputAvx2<false>(pairs, dryLeft, dryRight, mix, left, right, values, compared,
                                                    count);
    return true;
}
#else
void MixToOutput(const double* wet, const double* dry, double mix, float* out, int count)
{
    ChunkKernels::MixToOutput(wet, dry, mix, out, count);
}

void MixRampToOutput(const double* wet, const double* dry, const double* mix, float* out, int count)
{
    ChunkKernels::MixRampToOutput(wet, dry, mix, out, count);
}

bool DeinterleaveToFloats(const DoublePair* pairs, double* first, double* second, float* values,
                          const float* compared, int count)
{
    return ChunkKernels::DeinterleaveToFloats(pairs, first, second, values, compared, count);
}

void GatherStereoAny(const ChunkKernels::CStereoGather& gather, int count)
{
    ChunkKernels::GatherStereo(gather, count);
}

// Leaves `same` untouched and reports that nothing was written, so ProcessChunk goes on to
// deinterleave and store the chunk in separate steps.
bool MixPairsToOutput(const DoublePair*, const double*, const double*, double, float*, float*, float*, const float*,
                      int, bool&)
{
    return false;
}
#endif

using Envelope = Morvo::Audio::DSP::Algorithm::ShapedEnvelopeProc<double>;

#if defined(__x86_64__) || defined(__i386__)
bool HasFusedMultiplyAdd()
{
    // Also right when called from a static constructor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
}

// Asked once, when the library loads. Before that (a static constructor
// elsewhere) it reads false, which gives the same results.
const bool kFusedMultiplyAdd = HasFusedMultiplyAdd();

// The envelope's steps as single instructions.
[[gnu::target("fma")]] double FollowOnlyFma(const Envelope& envelope, double env, const double* values, int count)
{
    return envelope.FollowOnly(env, values, count);
}

[[gnu::target("fma")]] double FollowAllFma(const Envelope& envelope, double env, double* values, int count)
{
    return envelope.FollowAll(env, values, count);
}

// Starts from the envelope level `env` and returns the level after the last value. The envelope
// object is const here, so the caller has to store the result for the next chunk to continue from
// it. FollowAll does the same and also overwrites the values with the amounts.
double FollowOnly(const Envelope& envelope, double env, const double* values, int count)
{
    return kFusedMultiplyAdd ? FollowOnlyFma(envelope, env, values, count) : envelope.FollowOnly(env, values, count);
}

double FollowAll(const Envelope& envelope, double env, double* values, int count)
{
    return kFusedMultiplyAdd ? FollowAllFma(envelope, env, values, count) : envelope.FollowAll(env, values, count);
}
#else
double FollowOnly(const Envelope& envelope, double env, const double* values, int count)
{
    return envelope.FollowOnly(env, values, count);
}

double FollowAll(const Envelope& envelope, double env, double* values, int count)
{
    return envelope.FollowAll(env, values, count);
}
#endif

// 1 - exp(-ln 10 / n): nine tenths of a step in n samples; 1 for n = 0.
double Coefficient(double samples)
{
    // For n = 480 samples (10 ms at 48 kHz) this gives about 0.0048: each sample covers that share
    // of the remaining distance, and after 480 samples a tenth of the step is left. Zero samples
    // are handled apart to avoid the division, and the envelope then jumps to its target at once.
    return samples == 0.0 ? 1.0 : 1.0 - std::exp(-kLn10 / samples);
}
} // namespace

// Each channel has a main and a side-chain input, hence twice as many inputs as outputs. A
// negative count is treated as zero for the loop, the filters and the buffers.
CVandrelCore::CVandrelCore(int channels)
    : m_frameLoop({2 * std::max(channels, 0), std::max(channels, 0), 0}),
      m_processInfo(VandrelCoreDescriptions::BuildProcessInfo(channels))
{
    ForgetRefreshedValues();
    m_oversampler.SetChannelCount(std::max(channels, 0), 2);
    m_dryOversampler.SetChannelCount(std::max(channels, 0), 2);
    // The largest entry of kLatencies in UpdateParameters; raise both together.
    m_latencyLimit = 3;
    m_phaseShifter.SetChannels(std::max(channels, 0));
    m_decimators.resize(static_cast<std::size_t>(std::max(channels, 0)));
    SetParamsInfo(VandrelCoreDescriptions::Params());
    SetOutputCurvesInfo(VandrelCoreDescriptions::Curves());
    const auto& outputs = VandrelCoreDescriptions::PrivateOutputs();
    m_privateOutputParamsInfo.SetCount(outputs.GetCount());
    for (int i = 0; i < outputs.GetCount(); ++i)
        m_privateOutputParamsInfo.GetItem(i).Copy(outputs.Get(i));
    // An odd number of bins over -1..1 centres the middle one, bin 75, on zero. The copy
    // constructor repeats the number, and the two have to agree.
    constexpr int kBins = 151;
    m_histograms.SetBins(kBins, -1.0f, 1.0f);
    // Comes after SetBins, because WireCurves sizes the published tables from the histograms' bin
    // count.
    WireCurves();
    SizeChunks(m_frameLoop.GetInputsCount(), m_frameLoop.GetOutputsCount());
}

// The filters, the envelope and the last output values come over with their state, so the copy
// continues the sound. Histograms, waveform and chunk buffers are not taken from the source; they
// start afresh.
CVandrelCore::CVandrelCore(const CVandrelCore& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_frameLoop(other.m_frameLoop), m_oversampler(other.m_oversampler),
      m_dryOversampler(other.m_dryOversampler), m_aligningDry(other.m_aligningDry), m_processInfo(other.m_processInfo), m_unprocessed(other.m_unprocessed), m_envelope(other.m_envelope),
      m_decimators(other.m_decimators), m_phaseShifter(other.m_phaseShifter),
      m_outputValues(other.m_outputValues), m_responseCurve(other.m_responseCurve)
{
    for (int i = 0; i < CurvesCount; ++i)
        if (other.m_curveFlags.Get(i).IsDirty())
            m_curveFlags.Get(i).SetDirty();
    ForgetRefreshedValues();
    constexpr int kBins = 151;
    m_histograms.SetBins(kBins, -1.0f, 1.0f);
    // The curve list has to name this object's own curves, not those of the source, so it is wired
    // again here.
    WireCurves();
    SizeChunks(m_frameLoop.GetInputsCount(), m_frameLoop.GetOutputsCount());
}

// Two curves show the shaping function: kResponse is the plain drawing made in UpdateParameters
// with drive 1, while kFullResponse is the very transfer function the audio goes through, with
// drive, bit depth and rectification.
void CVandrelCore::WireCurves()
{
    for (HistogramCurve* curve : {&m_publishedInput, &m_publishedOutput})
    {
        curve->GetTable().SetCount(m_histograms.GetInput().GetBinCount());
        curve->GetTable().SetMin(-1.0f);
        curve->GetTable().SetMax(1.0f);
    }
    m_curveValues.SetValue(kInputWaveform, m_publishedWaveform);
    m_curveValues.SetValue(kInputValues, m_publishedInput);
    m_curveValues.SetValue(kResponse, m_responseCurve);
    m_curveValues.SetValue(kFullResponse, m_envelope.transfer);
    m_curveValues.SetValue(kOutputValues, m_publishedOutput);
}

const Morvo::Audio::DSP::IConstFilterProductInfo& CVandrelCore::GetProductInfo() const
{
    static const CFilterProductInfo info("Ombrel Audio", "VandrelCore", "1.0", "Copyright (c) 2016 Ombrel Audio",
                                         "", CFilterProductInfo::kUnclassified, "");
    return info;
}

// Converts the parameters to the units the processing uses: percent to fractions, milliseconds to
// samples, hertz to radians per sample. Slot 0 holds values, and the slot after it the per-frame
// steps that ApplyVariation adds. Since nearly all conversions are pure factors, the same code
// serves both; the exceptions are the drive and the two shape exponents at the end.
void CVandrelCore::FillDerivedSlot(const Morvo::Containers::IConstValueVector<double>& values, int slot)
{
    // A list of another length leaves the slot as it was instead of being read out of range.
    if (values.GetCount() != ParamsCount)
        return;
    double* d = m_derived[slot];
    const auto v = [&values](int k) { return values.GetValue(k); };
    d[kDynRange] = v(kDynRange) * 0.01;
    d[kDynAttack] = v(kDynAttack) * m_msToSamples;
    d[kDynRelease] = v(kDynRelease) * m_msToSamples;
    d[kDynAttackShape] = v(kDynAttackShape) * 0.01;
    d[kDynReleaseShape] = v(kDynReleaseShape) * 0.01;
    d[kDynThreshold] = v(kDynThreshold) * 0.01;
    d[kDynCeiling] = v(kDynCeiling) * 0.01;
    d[kOversample] = v(kOversample);
    d[kShiftFreq] = v(kShiftFreq) * m_radiansPerHertz;
    d[kShiftAmount] = v(kShiftAmount);
    for (int k = kXPosDown; k <= kYPosMax; ++k)
        d[k] = v(k);
    // The sign is turned so that both halves are described in the same terms: -40 becomes 40. Both
    // halves go to the same SetShape, and in symmetric mode the positive half is copied to the
    // negative one unchanged.
    for (int k = kXNegDown; k <= kYNegMax; ++k)
        d[k] = -v(k);
    d[kSymmetric] = v(kSymmetric);
    d[kSmooth] = v(kSmooth) * 0.01;
    d[kRectify] = v(kRectify) * -0.02;
    d[kBitDepth] = v(kBitDepth);
    d[kShapeMix] = v(kShapeMix) * 0.01;
    // The exponential turns a sum of drives into a product of factors. Drive 2 gives -12 dB and a
    // step of 0.5 gives -3 dB; multiplied they make -15 dB, the factor of drive 2.5.
    // ApplyVariation relies on this.
    d[kDrive] = Morvo::Math::FunctionsLibrary::FromdB(-6.0 * v(kDrive));
    d[kDecimation] = v(kDecimation);
    d[kAntiAlias] = v(kAntiAlias);
    d[kMix] = v(kMix) * 0.01;
    if (slot == 0)
    {
        // The offset belongs to values only. A step that carried it would raise the exponent by
        // one on every frame of a ramp.
        d[kDynAttackShape] += 1.0;
        d[kDynReleaseShape] += 1.0;
    }
}

void CVandrelCore::UpdateParameters(const Morvo::Containers::IConstValueVector<double>& values)
{
    // Before a sample rate is known the conversion factors for times and frequencies are not set,
    // so nothing is derived yet.
    if (m_sampleRate == 0.0)
        return;
    FillDerivedSlot(values, 0);
    const double* d = m_derived[0];
    const int stages = Index(d[kOversample], 0, 2, 0);
    // The dry path always gets the same number of stages as the wet one; otherwise the two would
    // be delayed differently and would cancel in part when mixed.
    m_oversampler.SetStageCount(stages);
    m_dryOversampler.SetStageCount(stages);
    // One design for good: parameter updates come every block under a ramp.
    if (!m_oversamplersDesigned)
    {
        m_oversampler.Design(3, EHalfBandMode::Oversampling);
        m_dryOversampler.Design(3, EHalfBandMode::Oversampling);
        m_oversamplersDesigned = true;
    }
    // The filters' delay below about 12 kHz, rounded (2.07 and 3.10 samples).
    constexpr int kLatencies[] = {0, 2, 3};
    m_latency = kLatencies[m_oversampler.GetStageCount()];
    // Has to be compared before UpdateProcessingState, which overwrites the old shape mix.
    // DoProcess clears the flag as soon as audio arrives, because the envelope then decides the
    // amount.
    m_unprocessed = m_envelope.shapeMix != d[kShapeMix];
    UpdateProcessingState();
    const int levels = Index(d[kDecimation], 0, CDecimator::MaxLevels, 0);
    const int strength = Index(d[kAntiAlias], 0, 6, 0);
    for (CDecimator& decimator : m_decimators)
    {
        decimator.SetLevelCount(levels);
        decimator.SetStrength(strength);
    }
    // The curve for display is shaped with a drive of 1.0 where the audio's curve takes kDrive, so
    // turning the drive does not move it.
    m_responseCurve.GetPositiveFunction().SetShape(d[kXPosDown], d[kYPosDown], d[kXPosUp], d[kYPosUp], d[kSmooth],
                                                   1.0, d[kYPosMax]);
    if (d[kSymmetric] > 0.5)
        m_responseCurve.GetNegativeFunction() = m_responseCurve.GetPositiveFunction();
    else
        m_responseCurve.GetNegativeFunction().SetShape(d[kXNegDown], d[kYNegDown], d[kXNegUp], d[kYNegUp],
                                                       d[kSmooth], 1.0, d[kYNegMax]);
}

void CVandrelCore::UpdateProcessingState()
{
    const double* d = m_derived[0];
    // A ramp refreshes this every frame: what did not move is not
    // computed again (the same inputs give the same results).
    if (d[kDynAttack] != m_refreshedTimes[0] || d[kDynRelease] != m_refreshedTimes[1])
    {
        m_envelope.attackCoefficient = Coefficient(d[kDynAttack]);
        m_envelope.releaseCoefficient = Coefficient(d[kDynRelease]);
        m_refreshedTimes[0] = d[kDynAttack];
        m_refreshedTimes[1] = d[kDynRelease];
    }
    // The derived shapes already contain the offset of one, so a shape parameter of 0 gives
    // exponent 1 and one of 50 gives 1.5.
    m_envelope.attackExponent = d[kDynAttackShape];
    m_envelope.releaseExponent = d[kDynReleaseShape];
    m_envelope.shapeMix = d[kShapeMix];

    CTransferFunction& transfer = m_envelope.transfer;
    // Tells ProcessChunk that its stored shape is out of date. A new path that changes the
    // transfer function has to do the same, or the chunks go on with the old curve.
    m_shapeKept = false;
    // A 32-bit shift would be undefined; 32 bits is the sentinel for "Off".
    const int bits = Index(d[kBitDepth], 1, 32, 32);
    // A depth of 8 bits gives 2^7 = 128 and 16 bits give 32768. "Off" is passed as a negative
    // number, which no depth from 1 to 31 can produce.
    transfer.SetMaxValue(bits < 32 ? std::ldexp(1.0, bits - 1) : -2147483648.0);
    // The derived value lacks the one added here, so that steps can share its conversion. A
    // parameter of 0 gives 1, 50 gives 0 and 100 gives -1.
    transfer.SetRectify(1.0 + d[kRectify]);
    CAsymWaveShapingFunction& curve = transfer.GetResponseCurve();
    curve.GetPositiveFunction().SetShape(d[kXPosDown], d[kYPosDown], d[kXPosUp], d[kYPosUp], d[kSmooth], d[kDrive],
                                         d[kYPosMax]);
    if (d[kSymmetric] > 0.5)
        curve.GetNegativeFunction() = curve.GetPositiveFunction();
    else
        curve.GetNegativeFunction().SetShape(d[kXNegDown], d[kYNegDown], d[kXNegUp], d[kYNegUp], d[kSmooth],
                                             d[kDrive], d[kYNegMax]);

    m_envelope.range = d[kDynRange];
    m_envelope.threshold = d[kDynThreshold];
    m_envelope.ceiling = d[kDynCeiling];
    // Update computes sines and cosines for up to 50 sections, which is worth sparing on the
    // frames of a ramp that leaves the phase shifter alone.
    if (d[kShiftAmount] != m_refreshedShift[0] || d[kShiftFreq] != m_refreshedShift[1])
    {
        m_phaseShifter.Update(d[kShiftAmount], d[kShiftFreq]);
        m_refreshedShift[0] = d[kShiftAmount];
        m_refreshedShift[1] = d[kShiftFreq];
    }
}

void CVandrelCore::OnInitialize(const CProcessSettings&)
{
    ForgetRefreshedValues();
    const int inputs = std::max(m_inputsCount, 0);
    const int outputs = std::max(m_outputsCount, 0);
    m_frameLoop.SetChannelCounts(inputs, outputs);
    SizeChunks(inputs, outputs);
    // The main inputs come first and the side chain takes the second half: with four inputs it
    // starts at index 2.
    m_firstSideChainInput = GetIOConfiguration().GetInputs().GetCount() / 2;
    m_phaseShifter.SetChannels(outputs);
    // Replaces the decimators by new ones, so their state and settings are gone. UpdateParameters
    // sets levels and strength again.
    m_decimators.assign(static_cast<std::size_t>(outputs), CDecimator());
    m_oversampler.SetChannelCount(outputs, 2);
    m_dryOversampler.SetChannelCount(outputs, 2);
    // Setting the channels designs the filters at full strength.
    m_oversamplersDesigned = false;
    // Two seconds: 96000 samples at 48 kHz.
    m_tailLength = SaturatingToInt(2.0 * m_sampleRate + 0.5, 0);
    if (m_sampleRate != 0.0)
    {
        m_msToSamples = m_sampleRate * 0.001;
        m_radiansPerHertz = 2.0 * std::numbers::pi / m_sampleRate;
    }
    const int window = std::max(SaturatingToInt(0.2 * m_sampleRate, 0), 0);
    // The histograms receive one value per channel and frame, the waveform one per frame. At 48
    // kHz the waveform window of 0.2 s holds 9600 values and the stereo histogram window 19200.
    // The division in the test avoids an overflow that the multiplication itself could cause.
    const int histogramWindow = window <= INT32_MAX / std::max(outputs, 1) ? window * outputs : INT32_MAX;
    m_histograms.SetWindow(histogramWindow);
    m_waveform.SetCount(window);
    m_waveform.GetTable().SetMin(-0.2f);
    m_waveform.GetTable().SetMax(0.0f);
    m_publishedWaveform = m_waveform;
    // Turns a sum over the side-chain channels into their mean: 0.5 for two of them. Without
    // side-chain inputs it is 0, and the detector then reads silence. The waveform uses the same
    // factor for the main channels.
    m_detectorScale = m_firstSideChainInput < inputs ? 1.0 / (inputs - m_firstSideChainInput) : 0.0;
}

void CVandrelCore::OnReset()
{
    for (CDecimator& decimator : m_decimators)
        decimator.Reset();
    m_envelope.envelope = 0.0;
    m_oversampler.Reset();
    m_dryOversampler.Reset();
    // Values still waiting in the chunk buffer are dropped together with the histograms' contents,
    // so nothing from before the reset turns up later.
    m_framePushes = 0;
    m_histograms.Clear();
}

void CVandrelCore::DoProcess(const CProcessBlock& block)
{
    if (block.inputs && m_inputsCount > 0 && block.samplesCount > 0)
        m_unprocessed = false;
    // ProcessChunks declines a block before it changes any state, so the frame loop can then take
    // the same block from its beginning. Values that the frame loop left in the buffer are pushed
    // at the end, so none wait beyond the block.
    if (!ProcessChunks(block))
    {
        m_frameLoop.Process(*this, *this, block);
        PushFrameHistograms();
    }
}

// Sample buffers are planar: channel c starts at c * ChunkFrames. The histogram buffer has two
// halves, input values first and output values second, each interleaved by channel. The two stage
// buffers hold twice and four times the chunk, the sizes after one and two doublings. Allocation
// happens here, so processing finds its room ready.
void CVandrelCore::SizeChunks(int inputs, int outputs)
{
    const std::size_t channels = static_cast<std::size_t>(outputs);
    m_chunkDry.assign(channels * ChunkFrames, 0.0);
    m_chunkMix.assign(ChunkFrames, 1.0);
    m_alignedDry.assign(channels, 0.0);
    m_chunkWet.assign(channels * ChunkFrames, 0.0);
    m_chunkAmount.assign(ChunkFrames, 0.0);
    m_chunkHistogram.assign(2 * channels * ChunkFrames, 0.0f);
    m_framePushes = 0;
    m_chunkPairs.assign(ChunkFrames, DoublePair{});
    m_chunkStages[0].assign(2 * ChunkFrames, DoublePair{});
    m_chunkStages[1].assign(4 * ChunkFrames, DoublePair{});
    m_inputData.assign(static_cast<std::size_t>(inputs), nullptr);
    m_inputStreams.assign(static_cast<std::size_t>(inputs), nullptr);
    m_inputStrides.assign(static_cast<std::size_t>(inputs), 0);
    m_outputData.assign(channels, nullptr);
    m_outputStrides.assign(channels, 0);
}

// Resolves the streams to pointers and strides once per block and then works through the block in
// chunks. It returns false, with nothing done, for cases left to the frame loop. The only ramp it
// accepts is one of the mix alone, since the other parameters must stay constant within a chunk.
bool CVandrelCore::ProcessChunks(const CProcessBlock& block)
{
    const Morvo::Audio::DSP::IConstFilterPropertiesVariations* variations = block.propertiesVariations;
    const int inputs = m_frameLoop.GetInputsCount();
    const int outputs = m_frameLoop.GetOutputsCount();
    // Ramps other than the mix's, and missing streams, stay with the frame
    // loop.
    const Morvo::Audio::DSP::VariationsList* ramps =
        variations ? &variations->GetVariations(Morvo::Audio::DSP::kParamsKind) : nullptr;
    if (!block.inputs || !block.outputs || block.inputs->GetCount() < inputs || block.outputs->GetCount() < outputs)
        return false;
    double mixStep = 0.0;
    if (ramps && ramps->GetCount() > 0)
    {
        if (!OnlyMixMoves(*ramps))
            return false;
        // The values as FillDerivedSlot derives them. A ramp across full
        // mix, where the dry signal starts or stops being aligned, goes
        // frame by frame.
        if (variations->GetCurrentProperties().GetParamsValues().GetCount() != ParamsCount)
            return false;
        mixStep = ramps->Get(0).GetValue(kMix) * 0.01;
        const double start = variations->GetCurrentProperties().GetParamsValues().GetValue(kMix) * 0.01;
        double last = start;
        // Repeated addition, not a multiplication, so that rounding matches the mix as the chunks
        // advance it. From 0.5 in steps of 0.125, four frames end at 0.875 and stay here; five end
        // at 1.0 and go to the frame loop.
        for (int f = 1; f < block.samplesCount; ++f)
            last += mixStep;
        if ((start < 1.0) != (last < 1.0))
            return false;
    }
    // Comes after the last `return false` and before the first chunk, which reads the starting mix
    // from m_derived.
    if (variations)
        UpdateProperties(variations->GetCurrentProperties());
    m_mixStep = mixStep;

    static const float silence = 0.0f;
    int frames = block.samplesCount;
    for (int i = 0; i < inputs; ++i)
    {
        const Morvo::Audio::DSP::IAudioStream& stream = block.inputs->Get(i);
        m_inputStreams[static_cast<std::size_t>(i)] = &stream;
        const float* data = stream.GetConstData();
        // Each stream asked once for its stride: the calls show at small blocks.
        const int stride = data ? stream.GetStride() : 0;
        // A stream without data is read from one zero with stride 0, so each frame index leads to
        // the same silent sample. Such a stream does not limit the number of frames.
        m_inputData[static_cast<std::size_t>(i)] = data ? data : &silence;
        m_inputStrides[static_cast<std::size_t>(i)] = stride;
        if (stride != 0)
            frames = std::min(frames, stream.GetSize());
    }
    for (int i = 0; i < outputs; ++i)
    {
        Morvo::Audio::DSP::IAudioStream& stream = block.outputs->Get(i);
        float* data = stream.GetData();
        // In a chain the outputs are the main inputs, asked already; their
        // size bounded the frames.
        if (i < inputs && &stream == m_inputStreams[static_cast<std::size_t>(i)] &&
            data == m_inputData[static_cast<std::size_t>(i)])
        {
            m_outputData[static_cast<std::size_t>(i)] = data;
            m_outputStrides[static_cast<std::size_t>(i)] = m_inputStrides[static_cast<std::size_t>(i)];
            continue;
        }
        const int stride = data ? stream.GetStride() : 0;
        // The counterpart for outputs: with stride 0 each write lands in m_discarded, and the
        // loops need no test for a missing stream.
        m_outputData[static_cast<std::size_t>(i)] = data ? data : &m_discarded;
        m_outputStrides[static_cast<std::size_t>(i)] = stride;
        if (stride != 0)
            frames = std::min(frames, stream.GetSize());
    }
    for (int first = 0; first < frames; first += ChunkFrames)
    {
        const int count = std::min(ChunkFrames, frames - first);
        // Each frame's mix, advanced as the frame loop advances it.
        if (m_mixStep != 0.0)
        {
            double mix = m_derived[0][kMix];
            for (int s = 0; s < count; ++s)
            {
                m_chunkMix[static_cast<std::size_t>(s)] = mix;
                mix += m_mixStep;
            }
            // Carries the ramp over to the next chunk. The frames of this chunk read their own mix
            // from m_chunkMix, because the derived value already stands one step past them.
            m_derived[0][kMix] = mix;
        }
        ProcessChunk(first, count);
    }

    // The values at the end of the ramp are set exactly here, which also removes the rounding that
    // the additions gathered.
    if (variations)
        UpdateProperties(variations->GetNextProperties());
    return true;
}

// ProcessSample in passes over the chunk, channel by channel (every channel
// has its own filters): detector and envelope; phase shifter, waveform and
// input histogram; the oversampled curve stage by stage; output histogram,
// decimator, mix and output. Unit strides take the array loops.
void CVandrelCore::ProcessChunk(int first, int frames)
{
    float* inputValues = m_chunkHistogram.data();
    float* outputValues = inputValues + m_chunkHistogram.size() / 2;
    // The stereo loop leaves the wet samples as pairs already.
    const bool paired = FollowAndGatherStereo(first, frames, inputValues);
    if (!paired)
    {
        FollowChunk(first, frames);
        GatherChunk(first, frames);
        ConvertChunk(inputValues, frames);
    }
    // Leaves the last frame's amount in the transfer function, as ProcessSample would, for
    // UpdateOutputParams to report. A uniform amount is stored in the first element only, so the
    // last one must not be read then.
    m_envelope.transfer.SetMix(m_chunkAmount[m_uniformAmount ? 0 : static_cast<std::size_t>(frames - 1)]);

    const int channels = m_phaseShifter.GetChannelCount();
    const int stages = m_oversampler.GetStageCount();
    // Parameters do not change within a chunk: the curve is read once, and
    // kept until they change.
    if (!m_shapeKept)
    {
        m_shape = m_envelope.transfer.GetShape();
        m_shapeIsIdentity = m_shape.IsIdentity();
        m_shapeKept = true;
    }
    const CTransferFunction::Shape& shape = m_shape;
    // Stereo converts and compares the output values as it deinterleaves.
    bool converted = false;
    bool same = false;
    for (int c = 0; c < channels; c += 2)
    {
        // Channels are filtered in pairs, and c / 2 selects the pair's filter memories. With three
        // channels the last pair has channel 2 in its first lane and zero in the second.
        const bool secondLane = c + 1 < channels;
        double* wet0 = m_chunkWet.data() + c * ChunkFrames;
        DoublePair* pairs = m_chunkPairs.data();
        if (secondLane)
        {
            double* wet1 = wet0 + ChunkFrames;
            if (!paired)
                ChunkKernels::Interleave(wet0, wet1, pairs, frames);
            TransferChunk(shape, pairs, frames, c / 2, true, stages, 0);
            // The evaluation order counts: MixPairsToOutput writes the outputs as soon as it is
            // called, so the conditions have to be settled first. It reads the dry samples
            // unfiltered, which MixesPairsAtOnce ensures is right.
            if (channels == 2 && MixesPairsAtOnce() &&
                MixPairsToOutput(pairs, m_chunkDry.data(), m_chunkDry.data() + ChunkFrames, m_derived[0][kMix],
                                 m_outputData[0] + first, m_outputData[1] + first, outputValues, inputValues,
                                 frames, same))
            {
                // The outputs are written: the rest is the histograms'.
                m_histograms.PushAll(inputValues, outputValues, frames * channels, same);
                return;
            }
            if (channels == 2)
            {
                // With exactly two channels the pairs already have the interleaved order of the
                // histogram buffer. For other counts ConvertChunk builds that order from the
                // planar wet samples afterwards.
                same = DeinterleaveToFloats(pairs, wet0, wet1, outputValues, inputValues, frames);
                converted = true;
            }
            else
                ChunkKernels::Deinterleave(pairs, wet0, wet1, frames);
        }
        else
        {
            for (int s = 0; s < frames; ++s)
                pairs[s] = DoublePair{wet0[s], 0.0};
            TransferChunk(shape, pairs, frames, c / 2, false, stages, 0);
            for (int s = 0; s < frames; ++s)
                wet0[s] = pairs[s][0];
        }
    }

    // Pushed together: at the plain curve the output is the input, which
    // the pair counts once.
    if (converted)
        m_histograms.PushAll(inputValues, outputValues, frames * channels, same);
    else
    {
        ConvertChunk(outputValues, frames);
        m_histograms.PushAll(inputValues, outputValues, frames * channels);
    }
    // The mix of the first frame is enough, since ProcessChunks turns away ramps that cross full
    // mix. The dry filters run after the wet path because both use the same pair and stage
    // buffers.
    if (AlignsDry(m_mixStep != 0.0 ? m_chunkMix[0] : m_derived[0][kMix]))
        AlignDryChunk(frames);
    StoreChunk(first, frames);
}

// Whether a stereo chunk's outputs come straight from its wet pairs: unit
// strides, no decimation, no mix ramp, no dry filters.
bool CVandrelCore::MixesPairsAtOnce()
{
    for (int c = 0; c < 2; ++c)
        if (m_outputStrides[static_cast<std::size_t>(c)] != 1 ||
            m_decimators[static_cast<std::size_t>(c)].GetLevelCount() != 0)
            return false;
    // AlignsDry also updates the state of the dry path, so the result depends on when it is
    // called. If ProcessChunk asks again in the same chunk, the dry path already counts as running
    // and is not reset twice.
    return m_mixStep == 0.0 && !AlignsDry(m_derived[0][kMix]);
}

// The detector, envelope and amount of every frame of the chunk: the
// detector values first, in m_chunkAmount, which the envelope then turns
// into amounts.
void CVandrelCore::FollowChunk(int first, int frames)
{
    const int inputs = m_frameLoop.GetInputsCount();
    double* values = m_chunkAmount.data();
    // The channels are added up in place, so the sum has to start from zero. Two side-chain
    // samples of 0.4 and -0.2 add to 0.6 and are scaled to a mean magnitude of 0.3.
    std::fill_n(values, frames, 0.0);
    for (int c = m_firstSideChainInput; c < inputs; ++c)
    {
        const float* in = m_inputData[static_cast<std::size_t>(c)];
        const int stride = m_inputStrides[static_cast<std::size_t>(c)];
        if (stride == 1)
            ChunkKernels::AddMagnitudes(in + first, values, frames);
        else
            for (int s = 0; s < frames; ++s)
                values[s] += std::fabs(static_cast<double>(in[(first + s) * stride]));
    }
    ChunkKernels::ScaleMagnitudes(values, m_detectorScale, frames);
    FollowValues(values, frames);
}

// The envelope over the chunk's detector values, which become the amounts;
// an amount the same for every envelope is stored once, in the first.
void CVandrelCore::FollowValues(double* values, int frames)
{
    m_uniformAmount = m_envelope.AmountIsUniform();
    if (m_uniformAmount)
    {
        // The envelope has to run before the amount is stored, because the amount replaces the
        // first detector value. Even with a uniform amount it keeps following, so its level stays
        // right for the output parameter and for a later change of the range.
        m_envelope.envelope = FollowOnly(m_envelope, m_envelope.envelope, values, frames);
        values[0] = m_envelope.UniformAmount();
    }
    else
        m_envelope.envelope = FollowAll(m_envelope, m_envelope.envelope, values, frames);
}

// FollowChunk, GatherChunk and ConvertChunk of the input values for stereo
// with unit strides and a phase shifter that passes its input, the wet
// samples stored as the pairs the curve takes: the frames' reads, copies,
// waveform and detector values several frames per instruction first, then
// the envelope's chain alone.
bool CVandrelCore::FollowAndGatherStereo(int first, int frames, float* inputValues)
{
    // Four inputs with the side chain at index 2 is the plain stereo layout. When a condition
    // fails, nothing has been written yet and ProcessChunk takes the general passes.
    if (m_frameLoop.GetInputsCount() != 4 || m_firstSideChainInput != 2 || m_phaseShifter.GetChannelCount() != 2 ||
        !m_phaseShifter.PassesInput())
        return false;
    for (int i = 0; i < 4; ++i)
        if (m_inputStrides[static_cast<std::size_t>(i)] != 1)
            return false;
    float waveform[ChunkFrames];
    double* detector = m_chunkAmount.data();
    // The wet samples go straight to m_chunkPairs and m_chunkWet is left alone, which is why
    // ProcessChunk must not interleave again after this route. The detector values go into
    // m_chunkAmount, where FollowValues turns them into amounts.
    const ChunkKernels::CStereoGather gather{m_inputData[0] + first,
                                             m_inputData[1] + first,
                                             m_inputData[2] + first,
                                             m_inputData[3] + first,
                                             m_detectorScale,
                                             m_chunkDry.data(),
                                             m_chunkDry.data() + ChunkFrames,
                                             m_chunkPairs.data(),
                                             inputValues,
                                             waveform,
                                             detector};
    GatherStereoAny(gather, frames);
    FollowValues(detector, frames);
    m_waveform.PushValues(waveform, frames);
    return true;
}

// The dry samples, the phase shifter's output and the waveform of the chunk.
void CVandrelCore::GatherChunk(int first, int frames)
{
    const int inputs = m_frameLoop.GetInputsCount();
    const int channels = m_phaseShifter.GetChannelCount();
    const bool passes = m_phaseShifter.PassesInput();
    double sums[ChunkFrames];
    std::fill_n(sums, frames, 0.0);
    for (int c = 0; c < channels; ++c)
    {
        double* dry = m_chunkDry.data() + c * ChunkFrames;
        double* wet = m_chunkWet.data() + c * ChunkFrames;
        // Channels beyond the inputs are given silence but still run through the phase shifter, so
        // its memories decay normally.
        if (c >= inputs)
            std::fill_n(dry, frames, 0.0);
        else
        {
            const float* in = m_inputData[static_cast<std::size_t>(c)];
            const int stride = m_inputStrides[static_cast<std::size_t>(c)];
            if (stride == 1)
                ChunkKernels::Widen(in + first, dry, frames);
            else
                for (int s = 0; s < frames; ++s)
                    dry[s] = static_cast<double>(in[(first + s) * stride]);
        }
        if (passes)
            std::copy_n(dry, frames, wet);
        else
            for (int s = 0; s < frames; ++s)
                wet[s] = m_phaseShifter.Process(dry[s], c);
        // Adds up the shifted samples, not the dry ones: the waveform shows the signal as it
        // enters the curve.
        ChunkKernels::Add(wet, sums, frames);
    }
    float waveform[ChunkFrames];
    ChunkKernels::ScaleToFloat(sums, m_detectorScale, waveform, frames);
    m_waveform.PushValues(waveform, frames);
}

// Decimator, mix and output of every channel of the chunk.
void CVandrelCore::StoreChunk(int first, int frames)
{
    const double mix = m_derived[0][kMix];
    const int channels = m_phaseShifter.GetChannelCount();
    for (int c = 0; c < channels; ++c)
    {
        const double* wet = m_chunkWet.data() + c * ChunkFrames;
        const double* dry = m_chunkDry.data() + c * ChunkFrames;
        float* out = m_outputData[static_cast<std::size_t>(c)];
        const int stride = m_outputStrides[static_cast<std::size_t>(c)];
        // The array kernels apply only without decimation. A decimator depends on its earlier
        // samples and has to be run one sample after another through Finish.
        if (m_mixStep != 0.0 && stride == 1 && m_decimators[static_cast<std::size_t>(c)].GetLevelCount() == 0)
        {
            MixRampToOutput(wet, dry, m_chunkMix.data(), out + first, frames);
            continue;
        }
        if (m_mixStep != 0.0)
        {
            for (int s = 0; s < frames; ++s)
                out[(first + s) * stride] = ChunkKernels::FlushOutput(
                    static_cast<float>(Finish(wet[s], dry[s], c, m_chunkMix[static_cast<std::size_t>(s)])));
            continue;
        }
        if (stride == 1 && m_decimators[static_cast<std::size_t>(c)].GetLevelCount() == 0)
        {
            MixToOutput(wet, dry, mix, out + first, frames);
            continue;
        }
        for (int s = 0; s < frames; ++s)
            out[(first + s) * stride] = ChunkKernels::FlushOutput(static_cast<float>(Finish(wet[s], dry[s], c, mix)));
    }
}

bool CVandrelCore::OnlyMixMoves(const Morvo::Audio::DSP::VariationsList& ramps)
{
    // One ramp means one set of steps for the whole block. Several would change the step on the
    // way, which a single m_mixStep cannot express.
    if (ramps.GetCount() != 1)
        return false;
    const Morvo::Containers::IConstValueVector<double>& steps = ramps.Get(0);
    if (steps.GetCount() != ParamsCount)
        return false;
    for (int k = 0; k < ParamsCount; ++k)
        if (k != kMix && steps.GetValue(k) != 0.0)
            return false;
    return true;
}

bool CVandrelCore::AlignsDry(double mix)
{
    const bool aligns = mix < 1.0 && m_dryOversampler.GetStageCount() > 0;
    // While the dry path was not needed its filters stood still and hold old samples. Clearing
    // them when it starts again, for example as the mix goes from 1 to 0.8, keeps that remainder
    // out of the sound.
    if (aligns && !m_aligningDry)
        m_dryOversampler.Reset();
    m_aligningDry = aligns;
    return aligns;
}

// Sends the dry samples through the same up and down filters as the wet path but without the
// curve, so both get the same delay and filter colouring. Otherwise a partial mix would
// comb-filter.
DoublePair CVandrelCore::AlignDry(DoublePair x, int pair, int level)
{
    if (level == 0)
        return x;
    COversampler::Stage& stage = m_dryOversampler.GetStage(level - 1);
    DoublePair u1;
    DoublePair u2;
    stage.up.UpsamplePair(x, pair, u1, u2);
    // The two halves must be handled in time order, u1 before u2, because the inner filters keep
    // state. At level 2 one input pair becomes four inner pairs before the way down.
    u1 = AlignDry(u1, pair, level - 1);
    u2 = AlignDry(u2, pair, level - 1);
    return stage.down.DownsamplePair(u1, u2, pair);
}

// The chunk's dry samples through the dry filters, stage by stage; the wet
// path is done with the stage buffers.
void CVandrelCore::AlignDryChunk(int frames)
{
    const int channels = m_phaseShifter.GetChannelCount();
    const int stages = m_dryOversampler.GetStageCount();
    DoublePair* pairs = m_chunkPairs.data();
    for (int c = 0; c < channels; c += 2)
    {
        double* dry0 = m_chunkDry.data() + c * ChunkFrames;
        const bool secondLane = c + 1 < channels;
        for (int s = 0; s < frames; ++s)
            pairs[s] = DoublePair{dry0[s], secondLane ? dry0[ChunkFrames + s] : 0.0};
        // Up through every stage (at most two) and down again; two stages'
        // filters of each direction in one loop where they can.
        if (stages == 2)
        {
            // The stage with the higher index is the outer one: it takes `frames` to 2 * frames,
            // and stage 0 takes those to 4 * frames. The way down runs in the opposite order.
            COversampler::Stage& outer = m_dryOversampler.GetStage(1);
            COversampler::Stage& inner = m_dryOversampler.GetStage(0);
            DoublePair* middle = m_chunkStages[0].data();
            DoublePair* u = m_chunkStages[1].data();
            if (!CHalfBandFilter::UpsampleTwice(outer.up, inner.up, pairs, frames, c / 2, u))
            {
                outer.up.UpsampleBlock(pairs, frames, c / 2, middle);
                inner.up.UpsampleBlock(middle, 2 * frames, c / 2, u);
            }
            if (!CHalfBandFilter::DownsampleTwice(inner.down, outer.down, u, frames, c / 2, pairs))
            {
                inner.down.DownsampleBlock(u, 2 * frames, c / 2, middle);
                outer.down.DownsampleBlock(middle, frames, c / 2, pairs);
            }
        }
        else if (stages == 1)
        {
            COversampler::Stage& stage = m_dryOversampler.GetStage(0);
            DoublePair* u = m_chunkStages[0].data();
            stage.up.UpsampleBlock(pairs, frames, c / 2, u);
            stage.down.DownsampleBlock(u, frames, c / 2, pairs);
        }
        for (int s = 0; s < frames; ++s)
        {
            dry0[s] = pairs[s][0];
            if (secondLane)
                dry0[ChunkFrames + s] = pairs[s][1];
        }
    }
}

// `count` pairs through `level` stages; `depth` doublings happened before.
void CVandrelCore::TransferChunk(const CTransferFunction::Shape& shape, DoublePair* x, int count, int pair,
                                 bool secondLane, int level, int depth)
{
    if (level == 0)
    {
        static_assert(sizeof(DoublePair) == 2 * sizeof(double));
        // With a curve that changes nothing and the full amount throughout, shaping would return
        // its input, so that work is left out. The filters around this step still run, which keeps
        // delay and state the same.
        if (m_shapeIsIdentity && m_uniformAmount && m_chunkAmount[0] == 1.0)
        {
            shape.PassIdentity(reinterpret_cast<double*>(x), count, secondLane);
            return;
        }
        // The amounts are stored per frame, while x holds 2^depth pairs per frame. At depth 2,
        // four successive pairs share one amount. With a uniform amount the depth is replaced by a
        // marker, since only the first element is valid.
        shape.ApplyPairs(reinterpret_cast<double*>(x), count, m_chunkAmount.data(),
                         m_uniformAmount ? CTransferFunction::Shape::UniformMix : depth, secondLane);
        return;
    }
    if (level == 2)
    {
        // Both stages' filters of each direction in one loop where they can.
        COversampler::Stage& outer = m_oversampler.GetStage(1);
        COversampler::Stage& inner = m_oversampler.GetStage(0);
        // The buffers are indexed by depth so that nested levels never share one: the result of
        // the first doubling goes to buffer 0 and that of the second, twice as long, to buffer 1.
        DoublePair* middle = m_chunkStages[depth].data();
        DoublePair* u = m_chunkStages[depth + 1].data();
        if (!CHalfBandFilter::UpsampleTwice(outer.up, inner.up, x, count, pair, u))
        {
            outer.up.UpsampleBlock(x, count, pair, middle);
            inner.up.UpsampleBlock(middle, 2 * count, pair, u);
        }
        TransferChunk(shape, u, 4 * count, pair, secondLane, 0, depth + 2);
        if (!CHalfBandFilter::DownsampleTwice(inner.down, outer.down, u, count, pair, x))
        {
            inner.down.DownsampleBlock(u, 2 * count, pair, middle);
            outer.down.DownsampleBlock(middle, count, pair, x);
        }
        return;
    }
    COversampler::Stage& stage = m_oversampler.GetStage(level - 1);
    DoublePair* u = m_chunkStages[depth].data();
    stage.up.UpsampleBlock(x, count, pair, u);
    TransferChunk(shape, u, 2 * count, pair, secondLane, level - 1, depth + 1);
    stage.down.DownsampleBlock(u, count, pair, x);
}

void CVandrelCore::ApplyVariation(int slot)
{
    double* target = m_derived[slot];
    const double* step = m_derived[slot + 1];
    // Saved first, because the loop below also adds the drive's step, which is wrong for a ratio
    // and is overwritten afterwards.
    const double drive = target[kDrive];
    for (int k = 0; k < ParamsCount; ++k)
        target[k] += step[k];
    // The drive factor ramps geometrically: its step is a ratio.
    target[kDrive] = drive * step[kDrive];
}

// The frame-by-frame counterpart of TransferChunk: it splits a pair into two at each level and
// applies the curve at the bottom. The curve uses the amount that ProcessSample set for this
// frame, so SetMix has to come first.
DoublePair CVandrelCore::OversampleTransfer(DoublePair x, int pair, bool secondLane, int level)
{
    if (level == 0)
    {
        const CTransferFunction& transfer = m_envelope.transfer;
        // The unused lane is given zero instead of a shaped zero, which could be an offset if the
        // curve does not pass through the origin.
        return DoublePair{transfer.Apply(x[0]), secondLane ? transfer.Apply(x[1]) : 0.0};
    }
    COversampler::Stage& stage = m_oversampler.GetStage(level - 1);
    DoublePair u1;
    DoublePair u2;
    stage.up.UpsamplePair(x, pair, u1, u2);
    u1 = OversampleTransfer(u1, pair, secondLane, level - 1);
    u2 = OversampleTransfer(u2, pair, secondLane, level - 1);
    return stage.down.DownsamplePair(u1, u2, pair);
}

// The phase shifter; at order 0 it passes its input.
inline double CVandrelCore::Shift(double dry, int channel)
{
    return m_phaseShifter.PassesInput() ? dry : m_phaseShifter.Process(dry, channel);
}

// The phase shifter and the input histogram and waveform.
inline double CVandrelCore::ShiftChannel(double dry, int channel, double& accumulator)
{
    const double x = Shift(dry, channel);
    accumulator += x;
    // m_framePushes is the start of the current frame in the buffer and moves on only at the end
    // of ProcessSample, so that input and output values of a frame get matching places.
    m_chunkHistogram[static_cast<std::size_t>(m_framePushes + channel)] = static_cast<float>(x);
    return x;
}

// The decimator and the dry/wet mix.
inline double CVandrelCore::Finish(double x, double dry, int channel, double mix)
{
    CDecimator& decimator = m_decimators[static_cast<std::size_t>(channel)];
    // Without levels the decimator passes its input; spare the call.
    if (decimator.GetLevelCount() > 0)
        x = decimator.Process(x);
    x = FlushDenormal(x);
    // Mix 0 returns the dry sample and mix 1 the wet one. With dry 0.4, wet 0.8 and mix 0.25 the
    // result is 0.4 + 0.4 * 0.25 = 0.5.
    return dry + (x - dry) * mix;
}

// The output histogram, the decimator and the dry/wet mix.
inline double CVandrelCore::FinishChannel(double x, double dry, int channel, double mix)
{
    // Taken before the decimator and the mix, so the output histogram shows what the curve
    // delivers and not the final output.
    m_chunkHistogram[m_chunkHistogram.size() / 2 + static_cast<std::size_t>(m_framePushes + channel)] =
        static_cast<float>(x);
    return Finish(x, dry, channel, mix);
}

// The chunk's wet samples as floats, frame by frame and channel by channel
// as the frame loop pushes them.
void CVandrelCore::ConvertChunk(float* values, int frames) const
{
    const int channels = m_phaseShifter.GetChannelCount();
    int s = 0;
    if (channels == 2)
    {
        // Two frames of both channels converted at once.
        typedef double Two __attribute__((vector_size(16)));
        typedef double Four __attribute__((vector_size(32)));
        typedef float FourFloats __attribute__((vector_size(16)));
        const double* left = m_chunkWet.data();
        const double* right = left + ChunkFrames;
        for (; s + 2 <= frames; s += 2)
        {
            Two l;
            Two r;
            __builtin_memcpy(&l, left + s, sizeof l);
            __builtin_memcpy(&r, right + s, sizeof r);
            // Orders the four values as left 0, right 0, left 1, right 1, the interleaving that
            // the histograms expect. An odd last frame is left to the plain loop below.
            const Four both = __builtin_shufflevector(l, r, 0, 2, 1, 3);
            const FourFloats converted = __builtin_convertvector(both, FourFloats);
            __builtin_memcpy(values + 2 * s, &converted, sizeof converted);
        }
    }
    for (; s < frames; ++s)
        for (int c = 0; c < channels; ++c)
            values[s * channels + c] = static_cast<float>(m_chunkWet[static_cast<std::size_t>(c * ChunkFrames + s)]);
}

// One frame in place: the array holds all inputs on entry, and the main channels are replaced by
// the outputs. The detector has to read the side chain first, since its amount applies to this
// same frame.
void CVandrelCore::ProcessSample(double* frame)
{
    double sum = 0.0;
    for (int c = m_firstSideChainInput; c < m_frameLoop.GetInputsCount(); ++c)
        sum += std::fabs(frame[c]);
    m_envelope.Follow(std::fabs(sum * m_detectorScale));
    const double amount = m_envelope.Amount();
    m_envelope.transfer.SetMix(amount);

    const int stages = m_oversampler.GetStageCount();
    const double mix = m_derived[0][kMix];
    const int channels = m_phaseShifter.GetChannelCount();
    double accumulator = 0.0;
    // The histogram values wait in the chunk buffer, pushed a chunk at once.
    if (m_framePushes + channels > static_cast<int>(m_chunkHistogram.size() / 2))
        PushFrameHistograms();
    // The dry samples go through their filters before the frame is
    // overwritten.
    const double* dry = frame;
    if (AlignsDry(mix))
    {
        for (int c = 0; c < channels; c += 2)
        {
            const bool secondLane = c + 1 < channels;
            const DoublePair aligned =
                AlignDry(DoublePair{frame[c], secondLane ? frame[c + 1] : 0.0}, c / 2, stages);
            m_alignedDry[static_cast<std::size_t>(c)] = aligned[0];
            if (secondLane)
                m_alignedDry[static_cast<std::size_t>(c + 1)] = aligned[1];
        }
        dry = m_alignedDry.data();
    }
    if (stages == 0)
    {
        // Without stages the dry filters are never in use, so the dry sample is the frame's own
        // value, which is read before the result replaces it.
        for (int c = 0; c < channels; ++c)
        {
            const double x = ShiftChannel(frame[c], c, accumulator);
            frame[c] = FinishChannel(m_envelope.transfer.Apply(x, amount), frame[c], c, mix);
        }
    }
    else
    {
        // Two channels at a time: their filters run side by side.
        for (int c = 0; c + 1 < channels; c += 2)
        {
            const double x0 = ShiftChannel(frame[c], c, accumulator);
            const double x1 = ShiftChannel(frame[c + 1], c + 1, accumulator);
            const DoublePair y = OversampleTransfer(DoublePair{x0, x1}, c / 2, true, stages);
            // When the dry signal is not aligned, `dry` points at the frame itself. That works
            // because each channel's dry sample is read before that channel is written, and
            // writing channel c leaves c + 1 intact.
            frame[c] = FinishChannel(y[0], dry[c], c, mix);
            frame[c + 1] = FinishChannel(y[1], dry[c + 1], c + 1, mix);
        }
        if ((channels & 1) != 0)
        {
            const int c = channels - 1;
            const double x = ShiftChannel(frame[c], c, accumulator);
            const DoublePair y = OversampleTransfer(DoublePair{x, 0.0}, c / 2, false, stages);
            frame[c] = FinishChannel(y[0], dry[c], c, mix);
        }
    }
    m_framePushes += channels;
    m_waveform.PushValue(static_cast<float>(accumulator * m_detectorScale));
}

void CVandrelCore::PushFrameHistograms()
{
    if (m_framePushes == 0)
        return;
    const float* inputValues = m_chunkHistogram.data();
    // The output half begins at the middle of the buffer however few values are waiting, so its
    // start comes from the buffer size and not from m_framePushes.
    m_histograms.PushAll(inputValues, inputValues + m_chunkHistogram.size() / 2, m_framePushes);
    m_framePushes = 0;
}

void CVandrelCore::UpdateOutputParams()
{
    // The envelope level as a percentage: 0.25 is reported as 25. Levels above 1 are possible with
    // a loud side chain and are shown as 100.
    m_outputValues.SetValue(0, std::clamp(100.0 * m_envelope.envelope, 0.0, 100.0));
    // Without audio since a "Shape Mix" change the amount is the shape mix
    // (UpdateOutputObjects stores it next); report it on this update already.
    const double amount = m_unprocessed ? m_envelope.shapeMix : m_envelope.transfer.GetMix();
    m_outputValues.SetValue(1, std::clamp(100.0 * amount, 0.0, 100.0));
}

void CVandrelCore::UpdateOutputObjects()
{
    m_histograms.Normalise();
    m_waveform.ResetWindow();
    if (m_unprocessed)
    {
        // Makes the published full response follow a change of the shape mix while no audio runs.
        // Clearing the flag afterwards ends the substitution in UpdateOutputParams, as the
        // transfer function now holds the same amount.
        m_envelope.transfer.SetMix(m_envelope.shapeMix);
        m_unprocessed = false;
    }
}

// Copies the running measurements into the published curves, which stay unchanged between two
// calls while the audio keeps filling the working ones. All the curves are then flagged, whether
// their contents moved or not.
void CVandrelCore::SyncOutputs()
{
    m_histograms.CopyTo(m_publishedInput, m_publishedOutput);
    m_waveform.PublishTo(m_publishedWaveform);
    for (int i = 0; i < CurvesCount; ++i)
        m_curveFlags.Get(i).SetDirty();
}

} // namespace PluginsFilters
