#pragma once

#include "dsp/filters/TChannelStates.h"
#include "dsp/filters/TFrameLoop.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/properties/CParamsValues.h"

namespace Morvo::Audio::DSP::Filters
{

// The detector of the gate and the compressor: one peak envelope per
// channel, linked (the largest decides), turned into one gain by the power
// law g = (e / threshold)^exponent on one side of the threshold, and applied
// to every channel.
class CDynamicsDetector : public TChannelStates<CEnvelopeState>
{
public:
    // `gate`: the law acts below the threshold, otherwise above it.
    CDynamicsDetector(int channelsCount, bool gate) : TChannelStates(channelsCount), m_gate(gate) {}

    // Kept states stay, new ones are zero; storage is exactly `count`.
    void SetChannelsCount(int count);
    void ProcessFrame(double* frame);
    // A block of +0 inputs without the frame loop: at exponent 0 (the gain
    // is then 1) or on settled envelopes (all at +0, nothing held). False
    // leaves the block to the frame loop.
    bool ProcessFrames(const TFrameLoop<double>::CBoundStreams& streams);
    // Envelopes and gain as `frames` frames of +0 would leave them, without
    // running them.
    void FollowSilence(int frames);
    // Every envelope at +0 with nothing held and a finite release: a silent
    // frame leaves them as they are.
    bool IsSettled() const;
    // A block of +0 frames on settled envelopes as ProcessFrames takes it:
    // the gain of a silent frame, true when the block's output is +0
    // throughout. False, having changed nothing, where the frame loop would
    // run it.
    bool PassSettledSilence();

    // ratio - 1
    double exponent = 1.0;
    // Linear factor.
    double threshold = 1.0;
    // The gain of the last frame.
    double gain = 1.0;

private:
    // Follows one frame on every channel; the largest envelope.
    double FollowFrame(const double* frame);
    // The gain of the law for an envelope.
    double GainFor(double envelope) const;

    bool m_gate;
};

// The common body of CSimpleGate and CSimpleCompressor ("Threshold" dB,
// "Ratio", "Attack" and "Release" ms; private output "Attenuation" dB). The
// threshold ramps by a per-frame factor, the other parameters linearly, and
// the coefficients follow every frame. Parameters arriving at a sample rate
// of 0 are ignored; a NaN parameter keeps its previous value.
class CSimpleDynamics : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        int channelsCount = 1;
    };

    CSimpleDynamics(const CSettings& settings, bool gate);
    CSimpleDynamics(const CSimpleDynamics& other);

    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // Hold length plus four release times (80 dB at 20 dB per release time).
    int GetTailLength() const override;
    // The base's, so that a bypass manager may pass a switched-off one its
    // silence cheaply; within the tail, settled envelopes take a block
    // without the base's silent streams and the frame loop.
    bool ProcessSilence(const CProcessBlock& block) final;
    const ParamsInfo& GetPrivateOutputParamsInfo() const override;
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
    {
        return m_outputValues;
    }

    const CDynamicsDetector& GetDetector() const { return m_detector; }

protected:
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    void UpdateOutputParams() override;
    void OnInitialize(const CProcessSettings& settings) override;
    void OnReset() override;
    // The envelopes follow the cleared silence, so that the next sound
    // meets them as if it had been run (a release of 0 ms leaves no tail
    // to run it in).
    void OnSilence(int samplesCount) override;
    bool PassSilenceWithinTail(int samplesCount) override;
    void DoProcess(const CProcessBlock& block) override;

private:
    friend class TFrameLoop<double>;

    struct CRecord
    {
        double threshold = 1.0;
        double ratio = 1.0;
        double attackLength = 0.0;
        double releaseLength = 0.0;
    };

    static constexpr int GetVariationOrdersCount() { return 2; }
    void SetParamsAt(const Containers::IConstValueVector<double>& values, int index);
    void ApplyVariation(int index);
    void RefreshCoefficients();
    // What the base's silent block within the tail comes to on settled
    // envelopes: +0 onto the outputs as the frame loop writes them, the
    // gain, the count. False, having changed nothing but asking the
    // outputs for their storage, where the frame loop must run.
    bool PassSettledBlock(Containers::IVector<IAudioStream>& outputs, int n);

    TFrameLoop<double> m_frameLoop;
    CProcessInfo m_processInfo;
    CRecord m_records[3];
    CDynamicsDetector m_detector;
    CParamsValues m_outputValues{1};
    // Settled since the base last woke it: a chain may have put it to
    // sleep, and only the base's own silent path wakes it.
    bool m_mayBeAsleep = false;
};

// A downward expander: below "Threshold" (-80..0 dB, default -60) the
// output falls "Ratio" (1..30) dB per dB. Product "Duroro Dozu".
class CSimpleGate : public CSimpleDynamics
{
public:
    using CDetector = CDynamicsDetector;

    explicit CSimpleGate(const CSettings& settings = CSettings());
    CSimpleGate(const CSimpleGate& other) = default;

    IFilter* Clone() const override { return new CSimpleGate(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
};

// A downward compressor: above "Threshold" (-60..0 dB, default 0) the
// output level rises "Ratio" (0..1, 0.25 = 4:1) dB per dB. Product
// "Rirovu Rodadedevi".
class CSimpleCompressor : public CSimpleDynamics
{
public:
    using CDetector = CDynamicsDetector;

    explicit CSimpleCompressor(const CSettings& settings = CSettings());
    CSimpleCompressor(const CSimpleCompressor& other) = default;

    IFilter* Clone() const override { return new CSimpleCompressor(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
};

} // namespace Morvo::Audio::DSP::Filters
