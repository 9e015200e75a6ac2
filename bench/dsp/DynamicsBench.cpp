/*
 * Times a compressor, a brickwall limiter and a spectrum analyser on steady signals through one
 * shared routine. Each benchmark builds its filter, then passes it on with a short list of
 * parameter values and a signal level. The routine applies the values in one untimed block and
 * then times plain blocks, so the figures leave out the cost of a parameter change.
 */
#include "dsp/filters/CBrickwallLimiter.h"
#include "dsp/filters/CSimpleDynamics.h"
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

// Stereo 512-frame blocks at 44.1 kHz of a sine at `amplitude`, after the
// parameters were applied.
void ProcessBlocks(benchmark::State& state, IFilter& filter, std::initializer_list<std::pair<int, double>> params,
                   double amplitude)
{
    filter.Initialize(44100.0, CProcessSettings());
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(filter, 2);
    variations.Commit();
    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(kChannels, kFrames));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(kChannels, kFrames));
    // The channel number is added to the phase in radians, so the right channel runs one radian
    // ahead of the left and the two never carry identical data.
    for (int c = 0; c < kChannels; ++c)
        for (int f = 0; f < kFrames; ++f)
            inputs->Get(c).GetData()[f] = static_cast<float>(amplitude * std::sin(0.07 * f + c));
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = kFrames;
    // All changes are gathered before the single ComputeVariations call, so one block carries them
    // together, however many pairs the list has.
    for (auto [index, value] : params)
    {
        variations.GetNextProperties().GetParamsValues().SetValue(index, value);
        variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(index).SetDirty();
    }
    variations.ComputeVariations(kFrames);
    block.propertiesVariations = &variations;
    filter.Process(block);
    // Commit comes after the block that used the new values. Clearing the pointer then keeps the
    // change out of the timed blocks, which would otherwise be handed the same variations again.
    variations.Commit();
    block.propertiesVariations = nullptr;

    for (auto _ : state)
    {
        filter.Process(block);
        benchmark::DoNotOptimize(outputs->Get(0).GetConstData()[kFrames - 1]);
    }
    // Counts samples over both channels: 512 * 2 = 1024 per iteration.
    state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}

void BM_Compressor(benchmark::State& state)
{
    Filters::CSimpleDynamics::CSettings settings;
    settings.channelsCount = kChannels;
    Filters::CSimpleCompressor compressor(settings);
    ProcessBlocks(state, compressor, {{0, -20.0}, {1, 0.25}}, 0.8);
}

void BM_Limiter(benchmark::State& state)
{
    Filters::CBrickwallLimiter::CSettings settings;
    settings.channelsCount = kChannels;
    Filters::CBrickwallLimiter limiter(settings);
    // An amplitude of 2.0 peaks about 6 dB above a full scale of 1.0, before the filter's own
    // parameters come into play.
    ProcessBlocks(state, limiter, {{1, 6.0}}, 2.0);
}
} // namespace

BENCHMARK(BM_Compressor);
BENCHMARK(BM_Limiter);

#include "dsp/filters/CSpectrumAnalyzer.h"

namespace
{
// The reopened unnamed namespace is the same one as above within this source, so kChannels and
// ProcessBlocks are in reach here.
void BM_SpectrumAnalyzer(benchmark::State& state)
{
    Filters::CSpectrumAnalyzer::CSettings settings;
    settings.channelsCount = kChannels;
    settings.mergeChannels = true;
    settings.floor = -120.0;
    Filters::CSpectrumAnalyzer analyzer(settings);
    ProcessBlocks(state, analyzer, {{0, 7.0}, {1, 100.0}}, 0.5);
}
} // namespace

BENCHMARK(BM_SpectrumAnalyzer);
