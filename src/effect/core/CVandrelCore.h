#pragma once

#include "core/containers/CDirty.h"
#include "core/containers/ValueVector.h"
#include "dsp/filters/TFrameLoop.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/properties/CParamsValues.h"
#include "effect/core/CPhaseShifter.h"
#include "effect/core/ShapedEnvelopeProc.h"
#include "effect/resampling/CDecimator.h"
#include "effect/resampling/COversampler.h"
#include "effect/shaping/CAsymWaveShapingFunction.h"
#include "effect/shaping/CTransferFunction.h"
#include "math/tables/TCircularLUTFunction.h"
#include "math/tables/THistogramPair.h"
#include "math/tables/TLUTFunction.h"
#include "math/tables/TNearestInterpolator.h"

#include <limits>
#include <vector>

namespace PluginsFilters
{

// The distortion block: a side-chain envelope sets how much of the
// transfer curve is applied; each channel runs through an all-pass phase
// shifter, the (oversampled) curve, the decimator and a dry/wet mix.
// Inputs: N main channels, then N side-chain channels; N outputs. The
// latency is the oversampling filters' delay where music has its weight,
// below about 12 kHz, rounded: 0, 2 and 3 samples at 1×, 2× and 4× (their
// impulse response peaks a sample later, carried by the top octave).
class CVandrelCore : public Morvo::Audio::DSP::CBaseCoreDSPFilter
{
public:
    static constexpr int ParamsCount = 29;
    enum EParam
    {
        kDynRange, kDynAttack, kDynRelease, kDynAttackShape, kDynReleaseShape, kDynThreshold,
        kDynCeiling, kOversample, kShiftFreq, kShiftAmount, kXPosDown, kYPosDown, kXPosUp, kYPosUp,
        kYPosMax, kXNegDown, kYNegDown, kXNegUp, kYNegUp, kYNegMax, kSymmetric, kSmooth, kRectify,
        kBitDepth, kShapeMix, kDrive, kDecimation, kAntiAlias, kMix
    };
    enum ECurve
    {
        kInputWaveform, kInputValues, kResponse, kFullResponse, kOutputValues, CurvesCount
    };

    explicit CVandrelCore(int channels);
    // The copy gets its own curve wiring; rate-derived values follow its
    // Initialize.
    CVandrelCore(const CVandrelCore& other);

    IFilter* Clone() const override { return new CVandrelCore(*this); }
    const Morvo::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;
    const Morvo::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    const Morvo::Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
    {
        return m_outputValues;
    }
    const Morvo::Containers::IConstValueVector<const Morvo::Math::IFunction&>&
    GetOutputCurvesValues() const override
    {
        return m_curveValues;
    }
    Morvo::Audio::DSP::DirtyFlags& GetOutputCurvesDirtyFlags() override { return m_curveFlags; }
    void SyncOutputs() override;

    // Slot 0 holds the current derived values, slots 1 and 2 the per-sample
    // differences of a ramp.
    const double* GetDerived(int slot) const { return m_derived[slot]; }
    const CTransferFunction& GetTransferFunction() const { return m_envelope.transfer; }
    const Morvo::Audio::DSP::Algorithm::ShapedEnvelopeProc<double>& GetEnvelope() const { return m_envelope; }
    const CPhaseShifter& GetPhaseShifter() const { return m_phaseShifter; }
    const COversampler& GetOversampler() const { return m_oversampler; }
    const CDecimator& GetDecimator(int channel) const { return m_decimators[static_cast<std::size_t>(channel)]; }
    double GetDetectorScale() const { return m_detectorScale; }
    int GetFirstSideChainInput() const { return m_firstSideChainInput; }

protected:
    void UpdateParameters(const Morvo::Containers::IConstValueVector<double>& values) override;
    void OnInitialize(const Morvo::Audio::DSP::CProcessSettings& settings) override;
    void OnReset() override;
    void DoProcess(const Morvo::Audio::DSP::CProcessBlock& block) override;
    void UpdateOutputParams() override;
    void UpdateOutputObjects() override;

private:
    using FloatTable = Morvo::Core::TLookupTable<float, Morvo::Core::TNearestInterpolator<float, float>>;
    using HistogramCurve = Morvo::Math::TLUTFunction<FloatTable>;
    using WaveformCurve = Morvo::Math::TCircularLUTFunction<FloatTable>;

    friend class Morvo::Audio::DSP::Filters::TFrameLoop<double>;

    static constexpr int GetVariationOrdersCount() { return 2; }
    void SetParamsAt(const Morvo::Containers::IConstValueVector<double>& values, int slot)
    {
        FillDerivedSlot(values, slot);
    }
    void ApplyVariation(int slot);
    void RefreshCoefficients() { UpdateProcessingState(); }
    void ProcessFrame(double* frame) { ProcessSample(frame); }

    void FillDerivedSlot(const Morvo::Containers::IConstValueVector<double>& values, int slot);
    void UpdateProcessingState();
    void ForgetRefreshedValues()
    {
        m_refreshedTimes[0] = m_refreshedTimes[1] = std::numeric_limits<double>::quiet_NaN();
        m_refreshedShift[0] = m_refreshedShift[1] = std::numeric_limits<double>::quiet_NaN();
    }
    // The frame loop's histogram values, pushed once the buffer is full and
    // at the end of the block.
    void PushFrameHistograms();
    void ProcessSample(double* frame);
    double Shift(double dry, int channel);
    double ShiftChannel(double dry, int channel, double& accumulator);
    double Finish(double x, double dry, int channel, double mix);
    double FinishChannel(double x, double dry, int channel, double mix);
    // Channels 2 pair and 2 pair + 1 (when secondLane) through `level`
    // oversampling stages and the curve.
    DoublePair OversampleTransfer(DoublePair x, int pair, bool secondLane, int level);
    // The dry signal of channels 2 pair and 2 pair + 1 through `level` stages
    // of filters alike the wet signal's, so that a mix does not comb-filter:
    // their delay is no whole number of samples and varies with frequency.
    DoublePair AlignDry(DoublePair x, int pair, int level);
    // Whether the dry signal is heard at this mix; starting to align clears
    // the dry filters' memories.
    bool AlignsDry(double mix);
    // Whether a block's ramps move the mix alone, which the chunks take.
    static bool OnlyMixMoves(const Morvo::Audio::DSP::VariationsList& ramps);
    void AlignDryChunk(int frames);
    void WireCurves();

    // A block without parameter ramps runs in chunks of frames, each stage
    // of the oversampled path over the whole chunk before the next, so that
    // the filters of successive samples overlap; every filter sees the
    // samples in the same order as frame by frame, so the results are the
    // same. False: the frame loop must take the block. 128 frames measured
    // fastest: shorter chunks repeat the per-chunk work more often, longer
    // ones were no faster.
    static constexpr int ChunkFrames = 128;
    bool ProcessChunks(const Morvo::Audio::DSP::CProcessBlock& block);
    void ProcessChunk(int first, int frames);
    void FollowChunk(int first, int frames);
    void GatherChunk(int first, int frames);
    bool FollowAndGatherStereo(int first, int frames, float* inputValues);
    void FollowValues(double* values, int frames);
    void StoreChunk(int first, int frames);
    bool MixesPairsAtOnce();
    void ConvertChunk(float* values, int frames) const;
    void TransferChunk(const CTransferFunction::Shape& shape, DoublePair* x, int count, int pair, bool secondLane,
                       int level, int depth);
    void SizeChunks(int inputs, int outputs);

    Morvo::Audio::DSP::Filters::TFrameLoop<double> m_frameLoop;
    COversampler m_oversampler;
    COversampler m_dryOversampler;
    // Whether both oversamplers have the core's design since their channels
    // were last set.
    bool m_oversamplersDesigned = false;
    bool m_aligningDry = false;
    Morvo::Audio::DSP::CProcessInfo m_processInfo;
    double m_derived[3][ParamsCount] = {};
    // The derived values the envelope times and the phase shifter were last
    // computed from.
    double m_refreshedTimes[2] = {};
    double m_refreshedShift[2] = {};
    // Frame-loop histogram values waiting in the chunk buffer.
    int m_framePushes = 0;
    double m_msToSamples = 0.0;
    double m_radiansPerHertz = 0.0;
    double m_detectorScale = 0.0;
    int m_firstSideChainInput = 0;
    bool m_unprocessed = true;
    Morvo::Audio::DSP::Algorithm::ShapedEnvelopeProc<double> m_envelope;
    // The transfer curve's shape as the chunks read it; only the parameters
    // change the curve, and they say so through m_shapeKept.
    CTransferFunction::Shape m_shape{};
    bool m_shapeIsIdentity = false;
    bool m_shapeKept = false;
    std::vector<CDecimator> m_decimators;
    CPhaseShifter m_phaseShifter;
    Morvo::Audio::DSP::CParamsValues m_outputValues{2};
    CAsymWaveShapingFunction m_responseCurve;
    Morvo::Math::THistogramPair<FloatTable> m_histograms;
    WaveformCurve m_waveform;
    WaveformCurve m_publishedWaveform;
    HistogramCurve m_publishedInput;
    HistogramCurve m_publishedOutput;
    Morvo::Containers::Vector<Morvo::Core::IDirty, Morvo::Core::CDirty> m_curveFlags{CurvesCount};
    // Chunk buffers: per channel the dry and the processed samples, per
    // frame the distortion amount, the pairs at each oversampling depth.
    std::vector<double> m_chunkDry;
    // Per frame of the chunk the mix, while the mix ramps (m_mixStep, the
    // frame loop's step, not 0).
    std::vector<double> m_chunkMix;
    double m_mixStep = 0.0;
    // The frame's dry samples through the dry filters.
    std::vector<double> m_alignedDry;
    std::vector<double> m_chunkWet;
    std::vector<double> m_chunkAmount;
    // Whether the chunk's amount is one for all frames, in its first slot.
    bool m_uniformAmount = false;
    // The chunk's input values, then its output values, as floats.
    std::vector<float> m_chunkHistogram;
    std::vector<DoublePair> m_chunkPairs;
    std::vector<DoublePair> m_chunkStages[2];
    std::vector<const float*> m_inputData;
    std::vector<const Morvo::Audio::DSP::IAudioStream*> m_inputStreams;
    std::vector<int> m_inputStrides;
    std::vector<float*> m_outputData;
    std::vector<int> m_outputStrides;
    float m_discarded = 0.0f;
    Morvo::Containers::ValueVector<const Morvo::Math::IFunction&,
                                   Morvo::Containers::WrappedPtr<const Morvo::Math::IFunction>>
        m_curveValues{CurvesCount};
};

} // namespace PluginsFilters
