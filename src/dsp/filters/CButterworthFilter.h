#pragma once

#include "core/containers/CDirty.h"
#include "core/containers/TPointersValueVector.h"
#include "dsp/algorithm/ButterworthFilterProc.h"
#include "dsp/filters/TFrameLoop.h"
#include "dsp/functions/CFilterCascadeGainResponse.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "math/functions/CFunctionsComposition.h"

namespace Morvo::Audio::DSP::Filters
{

// Filters every channel with a Butterworth cascade whose cut-off
// ("Frequency") and order ("Slope", 6 dB/oct per step, 0 to the maximum
// order) may ramp sample by sample; a slope change glides through
// fractional orders. Publishes the cascade's magnitude, linear and in dB.
// The cut-off is held below 0.999 pi wherever coefficients are computed.
// Parameters arriving at a sample rate of 0 are ignored; a NaN value keeps
// the previous one.
class CButterworthFilter : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        int channelsCount = 1;
        int maxOrder = 20;
    };

    explicit CButterworthFilter(const CSettings& settings);
    // The copy's curves point at its own functions; its records start at 0.
    CButterworthFilter(const CButterworthFilter& other);
    ~CButterworthFilter() override;

    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // The base's, kept so that a bypass manager may pass a switched-off one
    // its silence cheaply.
    bool ProcessSilence(const CProcessBlock& block) final
    {
        return CBaseCoreDSPFilter::ProcessSilence(block);
    }
    // Copies the cascade into the gain curve; flags both curves on a change.
    void SyncOutputs() override;
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_curveValues;
    }
    DirtyFlags& GetOutputCurvesDirtyFlags() override { return m_curveFlags; }

    const Algorithm::ButterworthFilterProc<double>& GetProcessor() const { return m_processor; }
    // The order the cascade runs at now (fractional during a slope ramp).
    double GetCurrentOrder() const { return m_records[0].order; }

protected:
    void OnSilence(int samplesCount) override;
    void OnInitialize(const CProcessSettings& settings) override;
    void OnReset() override { m_processor.Reset(); }
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    void DoProcess(const CProcessBlock& block) override;

    // Fills the processor for the cut-off w, radians per sample.
    virtual void ComputeCoefficients(double w) = 0;
    Algorithm::ButterworthFilterProc<double>& GetProcessorForCoefficients()
    {
        m_silenceSettled = false;
        return m_processor;
    }

private:
    friend class TFrameLoop<double>;

    struct CRecord
    {
        double omega = 0.0;
        double order = 0.0;
    };

    static constexpr int GetVariationOrdersCount() { return 2; }
    void SetParamsAt(const Containers::IConstValueVector<double>& values, int index);
    void ApplyVariation(int index);
    void RefreshCoefficients();
    void ProcessFrame(double* frame);
    void LinkCurves();

    TFrameLoop<double> m_frameLoop;
    CProcessInfo m_processInfo;
    Algorithm::ButterworthFilterProc<double> m_processor;
    double m_radiansPerHertz = 0.0;
    CRecord m_records[3];
    int m_maxOrder;
    Functions::CFilterCascadeGainResponse m_gainResponse;
    Math::CFunctionsComposition m_dBResponse{2};
    bool m_curvesDirty = false;
    CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty> m_curveFlags{2};
    Containers::TPointersValueVector<const Math::IFunction> m_curveValues{2};
};

// The low-pass; "Frequency" defaults to 22000 Hz.
class CButterworthLowPassFilter : public CButterworthFilter
{
public:
    explicit CButterworthLowPassFilter(const CSettings& settings = CSettings());
    CButterworthLowPassFilter(const CButterworthLowPassFilter& other) = default;

    IFilter* Clone() const override { return new CButterworthLowPassFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    void ComputeCoefficients(double w) override;
};

// The high-pass; "Frequency" defaults to 20 Hz.
class CButterworthHighPassFilter : public CButterworthFilter
{
public:
    explicit CButterworthHighPassFilter(const CSettings& settings = CSettings());
    CButterworthHighPassFilter(const CButterworthHighPassFilter& other) = default;

    IFilter* Clone() const override { return new CButterworthHighPassFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    void ComputeCoefficients(double w) override;
};

} // namespace Morvo::Audio::DSP::Filters
