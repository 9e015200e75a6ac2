#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"
#include "effect/chain/CVandrel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace Morvo::Audio::DSP;

namespace
{
constexpr int kFrames = 512;
constexpr double kRate = 44100.0;

// The stereo effect over 512-frame blocks of a two-tone signal at 44.1 kHz;
// "x real time" is samples per second over the rate.
void ProcessStereoVandrel(benchmark::State& state, double oversample)
{
    PluginsFilters::CStereoVandrel effect;
    CProcessSettings settings;
    settings.maxBlockSize = kFrames;
    settings.ioConfigurationIndex = 1;
    effect.Initialize(kRate, settings);
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(effect, settings.variationsCapacity);
    variations.Commit();
    const auto& params = effect.GetParamsInfo();
    for (int i = 0; i < params.GetCount(); ++i)
        if (std::strcmp(params.Get(i).GetName(), "Oversample") == 0)
        {
            variations.GetNextProperties().GetParamsValues().SetValue(i, oversample);
            variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(i).SetDirty();
        }

    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(4, kFrames));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(2, kFrames));
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < kFrames; ++f)
            inputs->Get(c).GetData()[f] =
                static_cast<float>(0.4 * std::sin(0.031 * f) + 0.2 * std::sin(0.17 * f + c));
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = kFrames;
    variations.ComputeVariations(kFrames);
    block.propertiesVariations = &variations;
    effect.Process(block);
    variations.Commit();
    block.propertiesVariations = nullptr;

    for (auto _ : state)
    {
        effect.Process(block);
        benchmark::DoNotOptimize(outputs->Get(0).GetConstData()[kFrames - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["xRealTime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK_CAPTURE(ProcessStereoVandrel, Defaults, 0.0);
BENCHMARK_CAPTURE(ProcessStereoVandrel, Oversample4x, 2.0);
