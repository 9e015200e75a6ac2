#pragma once

#include "core/containers/CDirty.h"
#include "core/containers/TPointersValueVector.h"
#include "core/strings/CCharString.h"
#include "dsp/filters/TFrameLoop.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "math/functions/CConstantFunction.h"

namespace Morvo::Audio::DSP::Filters
{

// Multiplies every channel by one gain given in dB ("Gain"), ramping it
// frame by frame over a block with variations, and publishes its response
// as two curves: "Frequency Response (Gain)", the linear gain, and
// "Frequency Response (Phase)", always 0. Parameters arriving at a sample
// rate of 0 are ignored; a NaN gain keeps the previous one.
class CGain : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        int channelsCount = 1;
        double minGain = -60.0;
        double maxGain = 60.0;
        Core::CCharString valueFormat = "%+.2f";
    };

    CGain();
    explicit CGain(const CSettings& settings);
    // The copy's curves point at its own functions; its flags start clear.
    CGain(const CGain& other);

    IFilter* Clone() const override { return new CGain(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // Flags curve 0 when the published gain changed.
    void SyncOutputs() override;
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_curveValues;
    }
    DirtyFlags& GetOutputCurvesDirtyFlags() override { return m_curveFlags; }

    // The current linear gain.
    float GetGain() const { return m_gain[0]; }

protected:
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    void OnInitialize(const CProcessSettings& settings) override;
    void DoProcess(const CProcessBlock& block) override;

private:
    friend class TFrameLoop<float>;

    // The frame loop's operations. Entry 0 of the gain array is the gain,
    // entry 1 its per-frame factor while a ramp runs.
    static constexpr int GetVariationOrdersCount() { return 1; }
    void SetParamsAt(const Containers::IConstValueVector<double>& values, int index);
    void ApplyVariation(int index) { m_gain[index] *= m_gain[index + 1]; }
    void ProcessFrame(float* frame);
    // At unity a chain may pass the block over in place.
    void TakeGain() { m_passThrough = m_gain[0] == 1.0f; }
    // The block without ramps, channel by channel; false leaves it to the
    // frame loop.
    static constexpr int kMaxWholeChannels = 16;
    bool ProcessWholeChannels(const CProcessBlock& block);
    // Whether the streams share no storage but in place on their own
    // channel; a layout that passes is kept. A chain hands the same buffers
    // block after block, and the pairwise checks showed in profiles.
    bool SharesNoStorage(const float* const* in, const int* inStride, float* const* out, const int* outStride,
                         int channels, int frames);
    // Under a ramp: each frame's gain, stepped as the frame loop steps it.
    void ScaleRamped(const float* const* in, const int* inStride, float* const* out, const int* outStride,
                     int channels, int frames);

    struct CStreamsLayout
    {
        const float* in[kMaxWholeChannels] = {};
        int inStride[kMaxWholeChannels] = {};
        float* out[kMaxWholeChannels] = {};
        int outStride[kMaxWholeChannels] = {};
        // None checked yet.
        int channels = -1;
        int frames = 0;
    };

    TFrameLoop<float> m_frameLoop;
    CStreamsLayout m_checkedLayout;
    float m_gain[2] = {1.0f, 1.0f};
    Math::CConstantFunction m_gainResponse{1.0};
    Math::CConstantFunction m_phaseResponse{0.0};
    Containers::TPointersValueVector<const Math::IFunction> m_curveValues{2};
    CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty> m_curveFlags{2};
    CProcessInfo m_processInfo;
};

} // namespace Morvo::Audio::DSP::Filters
