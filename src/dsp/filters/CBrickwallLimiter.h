#pragma once

#include "dsp/filters/TChannelStates.h"
#include "dsp/filters/TFrameLoop.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/properties/CParamsValues.h"

namespace Morvo::Audio::DSP::Filters
{

// Keeps every output sample within full scale without look-ahead: a linked
// peak envelope with instant attack and a "Decay Time" (ms), unity gain up
// to the knee threshold T = FromdB(-"Knee"), a quadratic knee from T to
// 2 - T and 1 / e above. Publishes "Attenuation" (dB) as a private or a
// public output parameter. Product "Dizurarur Udiruro". Parameters arriving
// at a sample rate of 0 are ignored; a NaN parameter keeps its value.
class CBrickwallLimiter : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        int channelsCount = 1;
        bool privateAttenuation = true;
    };

    class CDetector : public TChannelStates<CEnvelopeState>
    {
    public:
        explicit CDetector(int channelsCount) : TChannelStates(channelsCount) {}

        // Kept states stay, new ones are zero; storage is exactly `count`.
        void SetChannelsCount(int count);
        void ProcessFrame(double* frame);
        // A stereo block at once, the same as frame by frame; false (and
        // nothing done) for other layouts. Blocks of unit stride whose
        // streams are the same or apart run the envelopes in chunks beside
        // the gains of the chunk before, several frames at a time.
        bool ProcessFrames(const TFrameLoop<double>::CBoundStreams& streams);
        // The stereo block frame after frame, for any strides.
        void ProcessFramesInOrder(const TFrameLoop<double>::CBoundStreams& streams);

        // The knee's lower end, linear.
        double threshold = 1.0;
        // The gain of the last frame.
        double gain = 1.0;
    };

    CBrickwallLimiter();
    explicit CBrickwallLimiter(const CSettings& settings);
    CBrickwallLimiter(const CBrickwallLimiter& other);

    IFilter* Clone() const override { return new CBrickwallLimiter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // Four decay times to the nearest sample.
    int GetTailLength() const override;
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;

    const CDetector& GetDetector() const { return m_detector; }
    // dB of a gain, from the shared table over [0.001, 1]; NaN reads 0.001.
    static double AttenuationOf(double gain);

protected:
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    void UpdateOutputParams() override;
    void OnInitialize(const CProcessSettings& settings) override;
    void OnReset() override;
    void DoProcess(const CProcessBlock& block) override;

private:
    friend class TFrameLoop<double>;

    struct CRecord
    {
        double decayLength = 0.0;
        double threshold = 1.0;
    };

    static constexpr int GetVariationOrdersCount() { return 2; }
    void SetParamsAt(const Containers::IConstValueVector<double>& values, int index);
    void ApplyVariation(int index);
    void RefreshCoefficients();
    // The frame loop's work on a stereo block without ramps whose streams
    // all have storage, bound in locals: in a chain the output streams are
    // the input streams, asked once. False, having asked the outputs for
    // their storage only, where the frame loop must run.
    bool ProcessStereoBlock(const CProcessBlock& block);

    TFrameLoop<double> m_frameLoop;
    CProcessInfo m_processInfo;
    CRecord m_records[3];
    CDetector m_detector;
    CParamsValues m_outputValues{1};
};

} // namespace Morvo::Audio::DSP::Filters
