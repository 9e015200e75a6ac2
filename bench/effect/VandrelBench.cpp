/*
 * Times the complete stereo effect at its defaults, with a raised oversampling setting, and with
 * three parameters either held or moving. One function does all the work: it initialises the
 * effect, applies the oversampling value in an untimed block, works out a range for each automated
 * parameter and then runs the timed loop. Parameter changes go through the same cycle throughout:
 * write and flag the values, compute the variations, process a block, commit. The held and moving
 * cases come in pairs, so that each moving figure has a baseline with the same parameters.
 */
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

// Linear search by exact, case-sensitive name; the first match wins and -1 means none. The
// automated names go straight from here into parameter lookups, so they must match the effect's
// own names.
int ParamIndex(const IFilter& effect, const char* name)
{
    const auto& params = effect.GetParamsInfo();
    for (int i = 0; i < params.GetCount(); ++i)
        if (std::strcmp(params.Get(i).GetName(), name) == 0)
            return i;
    return -1;
}

// The stereo effect over 512-frame blocks of a two-tone signal at 44.1 kHz;
// "x real time" is samples per second over the rate. With `automated`,
// three parameters move every block, as a host's automation moves them.
void ProcessStereoVandrel(benchmark::State& state, double oversample, const char* const* automated = nullptr,
                          bool moving = true)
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

    // The effect is given four input streams but two outputs. The tones go into the first two
    // inputs only.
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
    // This block takes in the oversampling value before timing starts, so the cost of that change
    // stays out of the result.
    variations.ComputeVariations(kFrames);
    block.propertiesVariations = &variations;
    effect.Process(block);
    variations.Commit();
    block.propertiesVariations = nullptr;

    int automatedParams[3] = {};
    double ranges[3][2] = {};
    // With no names given the loop body never runs, and the zeroed arrays are not read later
    // either. When names are given there must be three of them.
    for (int p = 0; automated && p < 3; ++p)
    {
        const int index = ParamIndex(effect, automated[p]);
        automatedParams[p] = index;
        // The middle third of the parameter's range.
        const auto& info = effect.GetParamsInfo().Get(index);
        const double span = info.GetMax() - info.GetMin();
        // For a range of 0 to 90 the lane runs from 30 to 60, which keeps it clear of both ends.
        ranges[p][0] = info.GetMin() + span / 3.0;
        ranges[p][1] = info.GetMin() + 2.0 * span / 3.0;
    }
    int64_t blocks = 0;
    for (auto _ : state)
    {
        // The steady case enters here for its first block alone, which puts the three parameters
        // at the start of their lanes. From then on it processes blocks with no variations
        // attached.
        if (automated && (moving || blocks == 0))
        {
            // A slow triangle through each range; held at its start when
            // not moving, for the steady case to compare with.
            const double phase = double(blocks % 64) / 32.0;
            // One full triangle takes 64 blocks in steps of 1/32 of the lane. Block 0 gives 0,
            // block 16 gives 0.5, block 32 the peak of 1, and block 48 is back at 0.5.
            const double position = phase < 1.0 ? phase : 2.0 - phase;
            for (int p = 0; p < 3; ++p)
            {
                const int index = automatedParams[p];
                variations.GetNextProperties().GetParamsValues().SetValue(
                    index, ranges[p][0] + (ranges[p][1] - ranges[p][0]) * position);
                variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(index).SetDirty();
            }
            variations.ComputeVariations(kFrames);
            block.propertiesVariations = &variations;
        }
        effect.Process(block);
        // A set pointer means this block carried a change. Clearing it after the commit is what
        // lets the following steady blocks run without one.
        if (block.propertiesVariations)
        {
            variations.Commit();
            block.propertiesVariations = nullptr;
        }
        ++blocks;
        benchmark::DoNotOptimize(outputs->Get(0).GetConstData()[kFrames - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    // kIsRate divides the value by the measured time. A block holds 512 / 44100 s, about 11.6 ms
    // of audio, so a block that takes 0.116 ms reads as roughly 100.
    state.counters["xRealTime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK_CAPTURE(ProcessStereoVandrel, Defaults, 0.0);
// The 2.0 is the value written to the "Oversample" parameter, not the factor in the benchmark's
// name.
BENCHMARK_CAPTURE(ProcessStereoVandrel, Oversample4x, 2.0);
// Levels and the dry/wet mix, the lanes hosts automate most: within 1.5
// times the same settings held steady. Moving the curve itself ("Drive")
// refreshes it every frame and costs more.
const char* const kLevelsAndMix[] = {"In Gain", "Mix", "Out Gain"};
// Differs from the list above in its first entry alone, so comparing the two sets isolates what
// moving "Drive" costs.
const char* const kDriveAndMix[] = {"Drive", "Mix", "Out Gain"};
// The steady cases still pass the names, so the parameters sit at the lane starts and not at their
// defaults. That makes them the baseline for the automated case of the same list and oversampling.
BENCHMARK_CAPTURE(ProcessStereoVandrel, Steady, 0.0, kLevelsAndMix, false);
BENCHMARK_CAPTURE(ProcessStereoVandrel, Automated, 0.0, kLevelsAndMix);
BENCHMARK_CAPTURE(ProcessStereoVandrel, Steady4x, 2.0, kLevelsAndMix, false);
BENCHMARK_CAPTURE(ProcessStereoVandrel, Automated4x, 2.0, kLevelsAndMix);
BENCHMARK_CAPTURE(ProcessStereoVandrel, SteadyDrive, 0.0, kDriveAndMix, false);
BENCHMARK_CAPTURE(ProcessStereoVandrel, AutomatedDrive, 0.0, kDriveAndMix);
