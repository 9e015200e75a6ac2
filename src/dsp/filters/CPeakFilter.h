#pragma once

#include "dsp/filters/CBiquadFilter.h"

namespace Morvo::Audio::DSP::Filters
{

// A bell with "Frequency" (Hz), "Bandwidth" (octaves) and "Gain" (dB): the
// gain at the centre, 0 dB at DC and Nyquist. The bandwidth is not held to
// its description's range (an embedding effect publishes up to 10 octaves).
// Ramps move the centre in radians per sample, the half bandwidth linearly
// and A = 10^(gain / 40) by a per-frame factor. A NaN parameter keeps the
// previous value.
class CPeakFilter : public CBiquadFilter
{
public:
    explicit CPeakFilter(const CSettings& settings = CSettings());
    CPeakFilter(const CPeakFilter& other) = default;

    IFilter* Clone() const override { return new CPeakFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    void DoProcess(const CProcessBlock& block) override;

private:
    friend class TFrameLoop<double>;

    struct CRecord
    {
        double omega = 0.0;
        // Half the bandwidth.
        double h = 0.0;
        // The square root of the peak's linear gain.
        double A = 0.0;
    };

    static constexpr int GetVariationOrdersCount() { return 2; }
    void SetParamsAt(const Containers::IConstValueVector<double>& values, int index);
    void ApplyVariation(int index);
    void RefreshCoefficients();

    CRecord m_records[3];
};

} // namespace Morvo::Audio::DSP::Filters
