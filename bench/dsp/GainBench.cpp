/*
 * Times a stereo gain filter on a constant signal, either with its parameter left alone or with a
 * new target for each block. Both benchmarks call one function with a flag. In the ramp case the
 * loop also times the parameter bookkeeping, so the difference between the two figures is more
 * than the ramped arithmetic alone.
 */
#include "dsp/filters/CGain.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Morvo::Audio::DSP;

namespace
{
constexpr int kFrames = 512;
constexpr int kChannels = 2;

// A stereo gain block over 512 frames, with or without a gain ramp.
void ProcessGain(benchmark::State& state, bool ramp)
{
    Filters::CGain::CSettings settings;
    settings.channelsCount = kChannels;
    Filters::CGain gain(settings);
    gain.Initialize(48000.0, CProcessSettings());
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(gain, 2);
    variations.Commit();
    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(kChannels, kFrames));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(kChannels, kFrames));
    for (int c = 0; c < kChannels; ++c)
        for (int f = 0; f < kFrames; ++f)
            inputs->Get(c).GetData()[f] = 0.5f;
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = kFrames;

    double target = -6.0;
    for (auto _ : state)
    {
        if (ramp)
        {
            // The sign flips before use, so the targets run 6, -6, 6 and so on. After the first
            // block, which starts from the default, each one has to cover a distance of 12.
            target = -target;
            variations.GetNextProperties().GetParamsValues().SetValue(0, target);
            variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();
            variations.ComputeVariations(kFrames);
            block.propertiesVariations = &variations;
        }
        gain.Process(block);
        // Commit waits until the filter has processed the block, and closes this change before the
        // next pass writes a new target. The block's pointer can stay set, since the ramp case
        // assigns it again on each pass.
        if (ramp)
            variations.Commit();
        benchmark::DoNotOptimize(outputs->Get(0).GetConstData()[kFrames - 1]);
    }
    // Both channels count, so one iteration adds 512 * 2 = 1024 items.
    state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}

void BM_GainConstant(benchmark::State& state)
{
    ProcessGain(state, false);
}
void BM_GainRamp(benchmark::State& state)
{
    ProcessGain(state, true);
}
} // namespace

BENCHMARK(BM_GainConstant);
BENCHMARK(BM_GainRamp);
