#pragma once

#include "core/containers/Array.h"
#include "core/containers/CDirty.h"
#include "core/containers/TPointersValueVector.h"
#include "dsp/algorithm/BiquadFiltersCascadeProc.h"
#include "dsp/filters/TFrameLoop.h"
#include "dsp/functions/CBiquadFrequencyResponse.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "math/functions/CFunctionsComposition.h"

namespace Morvo::Audio::DSP::Filters
{

// The base of the one-section equaliser blocks: the section, one history per
// processed channel and three curves, "Frequency Response (Gain)", "(Gain
// dB)" and "(Phase)". A new block outputs silence until parameters arrive at
// a known sample rate; its curves read 1 and 0 meanwhile. A derived block
// adds its parameters and its coefficient formula, and runs the frame loop
// with itself as owner and the base as frame processor.
class CBiquadFilter : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        int channelsCount = 1;
    };

    explicit CBiquadFilter(const CSettings& settings);
    CBiquadFilter(const CBiquadFilter& other);
    ~CBiquadFilter() override;

    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // The base's, kept so that a bypass manager may pass a switched-off one
    // its silence cheaply.
    bool ProcessSilence(const CProcessBlock& block) final
    {
        return CBaseCoreDSPFilter::ProcessSilence(block);
    }
    // Copies changed coefficients into the gain and the phase curve and flags
    // those that changed (a NaN counts as a change).
    void SyncOutputs() override;
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_curveValues;
    }
    DirtyFlags& GetOutputCurvesDirtyFlags() override { return m_curveFlags; }

    const Algorithm::TSectionCoefficients<double>& GetSection() const { return m_section; }

    // The frame loop's frame step: the section over every processed channel.
    void ProcessFrame(double* frame);

protected:
    void OnSilence(int samplesCount) override;
    void OnInitialize(const CProcessSettings& settings) override;
    void OnReset() override;

    TFrameLoop<double> m_frameLoop;
    CProcessInfo m_processInfo;
    Algorithm::TSectionCoefficients<double> m_section;
    Core::Array<Algorithm::TSectionState<double>> m_states;
    double m_invSampleRate = 0.0;
    // The coefficients may have changed since the last synchronisation.
    bool m_curvesDirty = false;

private:
    void LinkCurves();

    Functions::CBiquadGain m_gainResponse;
    Math::CFunctionsComposition m_dBResponse{2};
    Functions::CBiquadPhaseShift m_phaseResponse;
    CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty> m_curveFlags{3};
    Containers::TPointersValueVector<const Math::IFunction> m_curveValues{3};
};

} // namespace Morvo::Audio::DSP::Filters
