/*
 * Measures what it costs to run audio through a chain of three filters, once with nothing changing
 * and once with the first filter's bypass flipped before each block. One function builds the
 * filters, the chain and the buffers ahead of the timed loop, so the loop holds little beyond the
 * flip and the Process call. Both cases share that setup, so the gap between their figures is the
 * price of switching.
 */
#include "dsp/filters/CCombFilter.h"
#include "dsp/filters/CGain.h"
#include "dsp/filters/CPeakMeter.h"
#include "dsp/processing/CFilterChain.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/streams/CAudioStreams.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Morvo::Audio::DSP;

namespace
{
constexpr int kFrames = 512;
constexpr int kChannels = 2;

// A stereo chain of a switched gain, a comb and a meter over 512 frames;
// with `switching` the gain's switch ramps in every block.
void ProcessChain(benchmark::State& state, bool switching)
{
    Filters::CGain::CSettings gainSettings;
    gainSettings.channelsCount = kChannels;
    // The chain is given the addresses of these local filters. They are declared before it and so
    // destroyed after it, which keeps its pointers valid for its whole life.
    Filters::CGain gain(gainSettings);
    Filters::CCombFilter comb(Filters::CCombFilter::CSettings{kChannels});
    Filters::CPeakMeter::CSettings meterSettings;
    meterSettings.channelsCount = kChannels;
    Filters::CPeakMeter meter(meterSettings);
    CFilterChain chain(4);
    chain.SetProcessInfo(CProcessInfo(kChannels, kChannels));
    chain.AddFilter(&gain, false);
    chain.MapParams(nullptr, nullptr);
    chain.AddEnableParam("On", true);
    chain.AddFilter(&comb, false);
    chain.MapParams(nullptr, nullptr);
    chain.AddFilter(&meter, false);
    CProcessSettings settings;
    settings.maxBlockSize = kFrames;
    chain.Initialize(48000.0, settings);
    chain.SetBypassRampTime(5.0);

    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(kChannels, kFrames));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(kChannels, kFrames));
    for (int c = 0; c < kChannels; ++c)
        for (int f = 0; f < kFrames; ++f)
            inputs->Get(c).GetData()[f] = 0.5f;
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = kFrames;

    bool bypassed = false;
    for (auto _ : state)
    {
        if (switching)
        {
            // Flipping ahead of Process gives true for the first block, false for the second and
            // so on. No two blocks in a row share a state, so each one has a switch to ramp.
            bypassed = !bypassed;
            chain.GetFilterItem(0).GetBypassManager()->SetBypass(bypassed);
        }
        chain.Process(block);
        benchmark::DoNotOptimize(outputs->Get(0).GetConstData()[kFrames - 1]);
    }
    // Counts frames, 512 per iteration, with no factor for the two channels.
    state.SetItemsProcessed(state.iterations() * kFrames);
}
} // namespace

BENCHMARK_CAPTURE(ProcessChain, Steady, false);
BENCHMARK_CAPTURE(ProcessChain, Switching, true);
