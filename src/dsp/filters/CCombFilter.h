#pragma once

#include "core/containers/Array.h"
#include "core/containers/CDirty.h"
#include "core/containers/TCircularBuffer.h"
#include "core/containers/ValueVector.h"
#include "dsp/filters/TFrameLoop.h"
#include "dsp/functions/CCombFilterFrequencyResponse.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "math/functions/CFunctionsComposition.h"

namespace Morvo::Audio::DSP::Filters
{

// A feed-forward comb: y[n] = x[n] + m · x[n − D] with D = sample rate /
// "Freq" samples (fractional, linearly interpolated) and m = "Mix" / 100.
// Delay changes glide (90 % of a change in 50 ms). Publishes its magnitude
// response as two curves, linear and in dB. A NaN "Freq" or "Mix" keeps the
// previous value.
class CCombFilter : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        int channelsCount = 1;
    };

    // The delay lines and mixing coefficients.
    struct CCombProcessor
    {
        double dryGain = 1.0;
        double wetGain = 0.0;
        double fractionalDelay = 0.0;
        int32_t integerDelay = 0;
        Core::Array<Core::TCircularBuffer<double>> lines;
    };

    CCombFilter();
    explicit CCombFilter(const CSettings& settings);
    // The copy's curves read its own functions; its flags start clear.
    CCombFilter(const CCombFilter& other);

    IFilter* Clone() const override { return new CCombFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // The current delay in whole samples.
    int GetTailLength() const override;
    // The base's, kept so that a bypass manager may pass a switched-off one
    // its silence cheaply.
    bool ProcessSilence(const CProcessBlock& block) final
    {
        return CBaseCoreDSPFilter::ProcessSilence(block);
    }
    // Flags both curves when dry, wet or the target delay changed.
    void SyncOutputs() override;
    const CurvesInfo& GetOutputCurvesInfo() const override;
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_curveValues;
    }
    DirtyFlags& GetOutputCurvesDirtyFlags() override { return m_curveFlags; }

    const CCombProcessor& GetProcessor() const { return m_processor; }
    double GetCurrentDelay() const { return m_currentDelay; }
    double GetTargetDelay() const { return m_targetDelay; }
    double GetSmoothingCoefficient() const { return m_smoothing; }

protected:
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    void OnInitialize(const CProcessSettings& settings) override;
    void OnReset() override;
    void DoProcess(const CProcessBlock& block) override;

private:
    friend class TFrameLoop<double>;

    struct CParams
    {
        // "Freq" / sample rate, cycles per sample.
        double frequency = 0.0;
        // "Mix" · 0.01.
        double wet = 0.0;
    };

    static constexpr int GetVariationOrdersCount() { return 2; }
    void SetParamsAt(const Containers::IConstValueVector<double>& values, int index);
    void ApplyVariation(int index);
    void RefreshCoefficients();
    void ProcessFrame(double* frame);
    void SplitDelay();
    void SetCurveValues();

    CProcessInfo m_processInfo;
    CCombProcessor m_processor;
    TFrameLoop<double> m_frameLoop;
    CParams m_params[3];
    double m_smoothing = 0.0;
    double m_currentDelay = 0.0;
    double m_targetDelay = 0.0;
    Functions::CCombFilterGain m_gainResponse;
    Math::CFunctionsComposition m_dBResponse{2, false};
    Containers::Vector<Core::IDirty, Core::CDirty> m_curveFlags{2};
    Containers::ValueVector<const Math::IFunction&, Containers::WrappedPtr<const Math::IFunction>>
        m_curveValues{2};
};

} // namespace Morvo::Audio::DSP::Filters
