#pragma once

#include "dsp/filters/CBrickwallLimiter.h"
#include "dsp/filters/CGain.h"
#include "dsp/filters/CPeakMeter.h"
#include "dsp/filters/CPeakMeterGroup.h"
#include "dsp/filters/CSideChainSelector.h"
#include "dsp/filters/CSimpleDynamics.h"
#include "dsp/processing/CFilterChain.h"
#include "effect/chain/CVandrelEqSection.h"
#include "effect/core/CVandrelCore.h"

namespace PluginsFilters
{

// The whole effect: input gain and meter, gate, compressor, make-up gain,
// the pre equaliser, the distortion core with its gain and meter, the post
// equaliser, output gain, limiter and meter. "Side Chain" chooses where the
// core's detector input is taken (five selectors, one switched on). The
// blocks are members; the chain refers to them without owning them.
// Inputs: N main channels, then N side-chain channels; N outputs.
class CVandrel : public Morvo::Audio::DSP::CFilterChain
{
public:
    struct CSettings
    {
        int channelsCount = 1;
    };

    explicit CVandrel(const CSettings& settings);
    // Copies the blocks (with their current state) and builds the chain
    // over the copies; nothing refers to the source afterwards.
    CVandrel(const CVandrel& other);
    CVandrel& operator=(const CVandrel&) = delete;

    IFilter* Clone() const override { return new CVandrel(*this); }
    // Selectors and the core see the side chain; every other member the
    // main channels only.
    void PrepareSubFilterSettings(Morvo::Audio::DSP::CProcessSettings& settings, int index) override;
    void Initialize(double sampleRate, const Morvo::Audio::DSP::CProcessSettings& settings) override;
    // The meters run together once the block's audio is done.
    void Process(const Morvo::Audio::DSP::CProcessBlock& block) override;
    bool ProcessSilence(const Morvo::Audio::DSP::CProcessBlock& block) override;
    // Also rebuilds both "Input EQ" responses and flags them when a member
    // curve of theirs changed.
    void SyncOutputs() override;

    int GetChannels() const { return m_channels; }

protected:
    // Publishes product, configurations, parameters, outputs and curves.
    void DefineChain();

private:
    // A sample that is not finite in the block's outputs (a state the filters
    // should never reach) resets the members and silences the block, so that
    // it cannot stay in their recursive states.
    void SilenceIfNotFinite(const Morvo::Audio::DSP::CProcessBlock& block);

    bool IsSelectorOrCore(int index) const;

    int m_channels;
    // Before the meters, which refer to it.
    Morvo::Audio::DSP::Filters::CPeakMeterGroup m_meters;
    Morvo::Audio::DSP::Filters::CGain m_inputGain;
    Morvo::Audio::DSP::Filters::CPeakMeter m_inputMeter;
    Morvo::Audio::DSP::Filters::CSideChainSelector m_externalSelector;
    Morvo::Audio::DSP::Filters::CSideChainSelector m_inputSelector;
    Morvo::Audio::DSP::Filters::CSideChainSelector m_gateSelector;
    Morvo::Audio::DSP::Filters::CSideChainSelector m_compSelector;
    Morvo::Audio::DSP::Filters::CSideChainSelector m_preampSelector;
    Morvo::Audio::DSP::Filters::CSimpleGate m_gate;
    Morvo::Audio::DSP::Filters::CSimpleCompressor m_compressor;
    Morvo::Audio::DSP::Filters::CGain m_makeupGain;
    Morvo::Audio::DSP::Filters::CPeakMeter m_meter;
    CVandrelEqSection m_pre;
    CVandrelCore m_core;
    Morvo::Audio::DSP::Filters::CGain m_distortionGain;
    Morvo::Audio::DSP::Filters::CPeakMeter m_distortionMeter;
    CVandrelEqSection m_post;
    Morvo::Audio::DSP::Filters::CGain m_outputGain;
    Morvo::Audio::DSP::Filters::CBrickwallLimiter m_limiter;
    Morvo::Audio::DSP::Filters::CPeakMeter m_outputMeter;
    int m_preResponseCurve = -1;
    int m_postResponseCurve = -1;
};

// The two-channel effect.
class CStereoVandrel : public CVandrel
{
public:
    CStereoVandrel() : CVandrel(CSettings{2}) {}
};

} // namespace PluginsFilters
