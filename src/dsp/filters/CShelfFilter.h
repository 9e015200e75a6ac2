#pragma once

#include "dsp/filters/CBiquadFilter.h"

namespace Morvo::Audio::DSP::Filters
{

// A shelving section with "Frequency" (Hz) and "Gain" (dB), shelf slope 1.
// During a ramp the cut-off moves linearly in radians per sample and the
// gain linearly in dB (r = 10^(gain / 80) by a per-frame factor); the
// coefficients follow every frame. A NaN parameter keeps the previous value.
class CShelfFilter : public CBiquadFilter
{
public:
    CShelfFilter(const CSettings& settings, bool high);
    CShelfFilter(const CShelfFilter& other) = default;

    // r = 10^(gain / 80) of record 0 (now) or 1 (its per-frame factor in a
    // ramp).
    double GetGainRoot(int record) const { return m_records[record].r; }

protected:
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    void DoProcess(const CProcessBlock& block) override;

private:
    friend class TFrameLoop<double>;

    struct CRecord
    {
        double omega = 0.0;
        // The square root of the shelf's linear gain.
        double r = 0.0;
    };

    static constexpr int GetVariationOrdersCount() { return 2; }
    void SetParamsAt(const Containers::IConstValueVector<double>& values, int index);
    void ApplyVariation(int index);
    void RefreshCoefficients();

    bool m_high;
    CRecord m_records[3];
};

// 0 dB below the cut-off, "Gain" towards Nyquist, half of it at the cut-off.
class CHighShelfFilter : public CShelfFilter
{
public:
    explicit CHighShelfFilter(const CSettings& settings = CSettings()) : CShelfFilter(settings, true) {}
    CHighShelfFilter(const CHighShelfFilter& other) = default;

    IFilter* Clone() const override { return new CHighShelfFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
};

// The mirror image: "Gain" at low frequencies, 0 dB towards Nyquist.
class CLowShelfFilter : public CShelfFilter
{
public:
    explicit CLowShelfFilter(const CSettings& settings = CSettings()) : CShelfFilter(settings, false) {}
    CLowShelfFilter(const CLowShelfFilter& other) = default;

    IFilter* Clone() const override { return new CLowShelfFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
};

} // namespace Morvo::Audio::DSP::Filters
