/*
 * Times the effect's core on its own, over a grid of oversampling, shift and dynamic range
 * settings. The chosen values are written and flagged as parameter changes, then handed to the
 * core directly before any audio is processed. The timed loop therefore runs blocks with no
 * variations attached, and its figures show the steady cost of one combination.
 */
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"
#include "effect/core/CVandrelCore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace PluginsFilters;
using namespace Morvo::Audio::DSP;

namespace
{
constexpr int kFrames = 512;
constexpr double kSampleRate = 44100.0;

// A stereo core at 44.1 kHz processing blocks of 512 frames: (oversampling
// index, shift amount, "Dyn Range"; a range above 0 blends the curve, which
// costs two powers per evaluation). The counter "xRealTime" is audio time over CPU time.
void BM_VandrelCore(benchmark::State& state)
{
    CVandrelCore core(2);
    core.Initialize(kSampleRate, CProcessSettings());
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(core, 3);
    // Three of the values come from the benchmark's arguments and the other four are fixed, so the
    // runs differ in nothing but the grid.
    const std::pair<int, double> settings[] = {{CVandrelCore::kOversample, static_cast<double>(state.range(0))},
                                               {CVandrelCore::kShiftAmount, static_cast<double>(state.range(1))},
                                               {CVandrelCore::kShiftFreq, 800.0},
                                               {CVandrelCore::kXPosUp, 0.5},
                                               {CVandrelCore::kYPosUp, 0.9},
                                               {CVandrelCore::kDrive, 4.0},
                                               {CVandrelCore::kDynRange, static_cast<double>(state.range(2))}};
    for (const auto& [index, value] : settings)
    {
        variations.GetNextProperties().GetParamsValues().SetValue(index, value);
        variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(index).SetDirty();
    }
    variations.ComputeVariations(kFrames);
    // The core takes the new values straight from the next properties, with no block needed to
    // carry them. This has to come before Commit, while they are still the pending set.
    core.UpdateProperties(variations.GetNextProperties());
    variations.Commit();

    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(4, kFrames));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(2, kFrames));
    // All four input streams get a signal here, each one radian further on in phase than the one
    // before.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < kFrames; ++i)
            inputs->Get(c).GetData()[i] = static_cast<float>(0.8 * std::sin(0.05 * i + c));
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = kFrames;
    for (auto _ : state)
    {
        core.Process(block);
        // Makes the compiler treat memory as read and written at this point, so the output stores
        // of each block have to be carried out.
        benchmark::ClobberMemory();
    }
    // Read back from the core after the run, so the report shows the stage count in use and not
    // just the index asked for.
    state.counters["stages"] = core.GetOversampler().GetStageCount();
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames / kSampleRate,
                                                     benchmark::Counter::kIsRate);
}
// Runs all 3 * 2 * 2 = 12 combinations. The lists match range(0), range(1) and range(2) in order,
// so 2/8/50 means oversampling index 2, shift amount 8 and a dynamic range of 50.
BENCHMARK(BM_VandrelCore)->ArgsProduct({{0, 1, 2}, {0, 8}, {0, 50}});
} // namespace
