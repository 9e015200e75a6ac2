#pragma once

#include "core/containers/Array.h"
#include "core/containers/CDirty.h"
#include "core/containers/TPointersValueVector.h"
#include "dsp/algorithm/TFFTAnalyzer.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "math/tables/TConstrainedSplineInterpolator.h"
#include "math/tables/TLUTFunction.h"
#include "math/tables/TLookupTable.h"

namespace Morvo::Audio::DSP::Filters
{

// Analyses N input channels, or their average, and publishes per channel
// "Instant Spectrum" and "Max Spectrum" in dB over frequency (curves 2c and
// 2c + 1). No audio outputs; the signal is not touched. Analysis happens in
// PreProcess, tables are recomputed in UpdateOutputs and published in
// SyncOutputs. Bins under the thresholds read -200 dB whatever the settings'
// floor, which only sets the curves' axes. A NaN parameter keeps its
// previous value.
class CSpectrumAnalyzer : public CBaseCoreDSPFilter
{
public:
    using Table = Core::TLookupTable<double, Core::TConstrainedSplineInterpolator<double, double>>;
    using Analyzer = Algorithm::TFFTAnalyzer<float, double, Table>;
    using Function = Math::TLUTFunction<Table>;

    struct CSettings
    {
        int channelsCount = 1;
        double minFrequency = 20.0;
        double maxFrequency = 22000.0;
        // dB: the lower end of both curves' y axes.
        double floor = -120.0;
        // Analyse the average with one analyser (not for one channel).
        bool mergeChannels = false;
        // Fraction of a frame by which the frames start late, at most 1; a
        // negative value asks for one random offset in [0, 1].
        double startOffset = 0.0;
    };

    // The analysers' floor, dB.
    static constexpr double kAnalysisFloor = -200.0;

    CSpectrumAnalyzer();
    explicit CSpectrumAnalyzer(const CSettings& settings);
    // Independent of the source from then on.
    CSpectrumAnalyzer(const CSpectrumAnalyzer& other);

    IFilter* Clone() const override { return new CSpectrumAnalyzer(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    void Process(const CProcessBlock& block) override;
    // The base's, so that a bypass manager may pass a switched-off one its
    // silence cheaply; within the tail, analysers at rest take a block
    // without the base's silent streams.
    bool ProcessSilence(const CProcessBlock& block) final;
    void SyncOutputs() override;
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_curveValues;
    }
    DirtyFlags& GetOutputCurvesDirtyFlags() override { return m_curveFlags; }

    int GetAnalyzersCount() const { return m_analyzers.GetCount(); }
    // With the silence passed over since it settled applied.
    const Analyzer& GetAnalyzer(int index) const
    {
        const_cast<CSpectrumAnalyzer*>(this)->CatchUp();
        return m_analyzers[index];
    }

protected:
    void UpdateParameters(const Containers::IConstValueVector<double>& values) override;
    void OnSilence(int samplesCount) override;
    bool PassSilenceWithinTail(int samplesCount) override;
    void UpdateOutputObjects() override;
    void OnInitialize(const CProcessSettings& settings) override;
    void OnReset() override;
    void PreProcess(Containers::IVector<IAudioStream>& inputs, Containers::IVector<IAudioStream>& outputs,
                    int samplesCount, const IConstFilterPropertiesVariations* variations) override;

private:
    static constexpr int kParamsCount = 7;

    void LinkCurves();
    void RefreshSilenceReach();
    // The tail, the first analyser's, into the base's field: asked every
    // block of a switched-off analyser, and read there from the same memory
    // as the silence count. After anything that changes that analyser.
    void RefreshTailLength();
    // Applies the kept parameter values to every analyser.
    void Configure();
    void Analyse(Containers::IVector<IAudioStream>& inputs, int samplesCount);
    // The silence counted since m_appliedTo and not yet taken by the
    // analysers, skipped: settled, the silent paths leave it to this, and
    // a chain may count it asleep. Before anything reads or changes the
    // analysers.
    void CatchUp();
    // Every analyser at rest (TFFTAnalyzer::IsAtRest), as last found.
    bool AtRest();
    void ForgetRest()
    {
        m_resting = false;
        m_silenceSettled = false;
    }
    // The silence count after a silent block of n frames.
    int64_t CountedAfter(int n) const;
    // A silent block of n frames within the tail in one step, where every
    // analyser is at rest: true when taken.
    bool TakeSilenceAtRest(int n);

    CProcessInfo m_processInfo;
    Core::Array<Analyzer> m_analyzers;
    Containers::TPointersValueVector<const Math::IFunction> m_curveValues;
    CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty> m_curveFlags;
    Core::Array<Function> m_instant;
    Core::Array<Function> m_maximum;
    Core::Array<bool> m_updated;
    // The analyser's tables changed since they were last copied into the
    // curves; unchanged ones are only announced again.
    Core::Array<bool> m_tablesChanged;
    double m_minFrequency;
    double m_maxFrequency;
    double m_floor;
    bool m_merging;
    Core::Array<int32_t> m_readPositions;
    float m_mergeGain = 1.0f;
    bool m_randomOffset;
    double m_startOffset;
    // The silence count the analysers have taken.
    int64_t m_appliedTo = 0;
    // The silent streams of the base reach every analyser: the inputs of
    // the chosen configuration cover them.
    bool m_silenceReachesAll = true;
    // Cache of AtRest: dropped by anything but silence at rest.
    bool m_resting = false;
    // Settled since the base last woke it: a chain may have put it to
    // sleep, and only the base's own silent path wakes it.
    bool m_mayBeAsleep = false;
    // The last value of each parameter that was not NaN.
    double m_params[kParamsCount] = {7.0, 100.0, 0.0, 300.0, 0.0, -120.0, 0.0};
};

} // namespace Morvo::Audio::DSP::Filters
