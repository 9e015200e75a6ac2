/*
 * Times low-pass, peak and comb filters on a stereo sine, plus the low-pass with one parameter
 * moving. A small runner class owns the buffers and the parameter state and drives a filter that
 * the benchmark owns. Each benchmark builds its filter, wraps it in a runner, applies its values
 * with Set and then enters the timed Loop. Set and Loop both go through Process, which also
 * settles any pending parameter change.
 */
#include "dsp/filters/CButterworthFilter.h"
#include "dsp/filters/CCombFilter.h"
#include "dsp/filters/CPeakFilter.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace Morvo::Audio::DSP;

namespace
{
constexpr int kFrames = 512;
constexpr int kChannels = 2;
constexpr double kSampleRate = 44100.0;

// A stereo block at 44.1 kHz with its host side; `rampIndex` >= 0 moves that
// parameter between two values on every block.
class CEqualiserRun
{
public:
    // Keeps a reference to the filter, so the filter must outlive the runner; the benchmarks
    // declare it first. The stream members have their own initialisers and so exist before this
    // body fills the inputs.
    explicit CEqualiserRun(IFilter& filter) : m_filter(filter)
    {
        filter.Initialize(kSampleRate, CProcessSettings());
        m_variations.SetupWithDefaults(filter, 2);
        m_variations.Commit();
        for (int c = 0; c < kChannels; ++c)
            for (int f = 0; f < kFrames; ++f)
                m_inputs->Get(c).GetData()[f] = static_cast<float>(0.5 * std::sin(0.05 * f + c));
        m_block.inputs = m_inputs.get();
        m_block.outputs = m_outputs.get();
        m_block.samplesCount = kFrames;
    }

    // Applies one value and runs a whole block with it at once, so two Set calls in a row process
    // two blocks. Outside Loop this is untimed set-up; inside it, the parameter work is part of
    // the measurement.
    void Set(int index, double value)
    {
        m_variations.GetNextProperties().GetParamsValues().SetValue(index, value);
        m_variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(index).SetDirty();
        m_variations.ComputeVariations(kFrames);
        m_block.propertiesVariations = &m_variations;
        Process();
    }

    void Process()
    {
        m_filter.Process(m_block);
        // The pointer doubles as the mark of a pending change. It is committed after the filter
        // has used it and then cleared, so a later plain Process call runs without variations.
        if (m_block.propertiesVariations)
            m_variations.Commit();
        m_block.propertiesVariations = nullptr;
        benchmark::DoNotOptimize(m_outputs->Get(0).GetConstData()[kFrames - 1]);
    }

    // A negative rampIndex selects the steady case, where a and b are ignored.
    void Loop(benchmark::State& state, int rampIndex, double a, double b)
    {
        bool high = false;
        for (auto _ : state)
        {
            if (rampIndex >= 0)
            {
                // The flip comes first, so the first timed block goes to b. With the parameter
                // already set to a, as in the cut-off benchmark, the blocks run 2000, 1000, 2000
                // and so on, and each is a real change.
                high = !high;
                Set(rampIndex, high ? b : a);
            }
            else
                Process();
        }
        state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
    }

private:
    IFilter& m_filter;
    CFilterPropertiesVariations m_variations;
    std::unique_ptr<CAudioStreams> m_inputs{CreateAudioStreams(kChannels, kFrames)};
    std::unique_ptr<CAudioStreams> m_outputs{CreateAudioStreams(kChannels, kFrames)};
    CProcessBlock m_block;
};

// Shared by both low-pass benchmarks, so that they differ in the moving cut-off and not in how the
// filter is built.
Filters::CButterworthFilter::CSettings StereoButterworth()
{
    Filters::CButterworthFilter::CSettings settings;
    settings.channelsCount = kChannels;
    settings.maxOrder = 20;
    return settings;
}

void BM_ButterworthLowPass(benchmark::State& state)
{
    Filters::CButterworthLowPassFilter filter(StereoButterworth());
    CEqualiserRun run(filter);
    run.Set(0, 1000.0);
    run.Set(1, 2.0);
    run.Loop(state, -1, 0.0, 0.0);
}

void BM_ButterworthLowPassCutOffRamp(benchmark::State& state)
{
    Filters::CButterworthLowPassFilter filter(StereoButterworth());
    CEqualiserRun run(filter);
    run.Set(0, 1000.0);
    run.Set(1, 2.0);
    run.Loop(state, 0, 1000.0, 2000.0);
}

void BM_Peak(benchmark::State& state)
{
    Filters::CBiquadFilter::CSettings settings;
    settings.channelsCount = kChannels;
    Filters::CPeakFilter filter(settings);
    CEqualiserRun run(filter);
    run.Set(0, 1000.0);
    run.Set(1, 1.0);
    run.Set(2, 6.0);
    run.Loop(state, -1, 0.0, 0.0);
}

void BM_Comb(benchmark::State& state)
{
    Filters::CCombFilter filter(Filters::CCombFilter::CSettings{kChannels});
    CEqualiserRun run(filter);
    run.Set(0, 441.0);
    run.Set(1, 50.0);
    run.Loop(state, -1, 0.0, 0.0);
}
} // namespace

BENCHMARK(BM_ButterworthLowPass);
BENCHMARK(BM_ButterworthLowPassCutOffRamp);
BENCHMARK(BM_Peak);
BENCHMARK(BM_Comb);
