#include "math/tables/THistogram.h"
#include "math/tables/THistogramPair.h"
#include "math/tables/TNearestInterpolator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using Table = Morvo::Core::TLookupTable<float, Morvo::Core::TNearestInterpolator<float, float>>;

// 151 bins over a 0.2 s stereo window at 44.1 kHz, fed interleaved stereo
// in runs of 64 frames; `level` scales a two-tone signal (small: most
// values fall in a few bins).
// Interleaved stereo frame f, channel c of a two-tone signal.
double TwoTone(double level, double slow, double fast, int f, int c)
{
    return level * (slow * std::sin(0.031 * f) + fast * std::sin(0.17 * f + c));
}

void HistogramPushAll(benchmark::State& state)
{
    const double level = static_cast<double>(state.range(0)) / 100.0;
    Morvo::Math::THistogram<Table> histogram;
    histogram.SetBins(151, -1.0f, 1.0f);
    histogram.SetWindow(2 * 8820);
    std::vector<float> values(1024);
    for (int f = 0; f < 512; ++f)
        for (int c = 0; c < 2; ++c)
            values[static_cast<size_t>(2 * f + c)] = static_cast<float>(TwoTone(level, 0.6, 0.3, f, c));
    for (auto _ : state)
    {
        for (int run = 0; run < 8; ++run)
            histogram.PushAll(values.data() + 128 * run, 128);
        benchmark::ClobberMemory();
    }
    histogram.Normalise();
    benchmark::DoNotOptimize(histogram.GetNormaliser());
    state.SetItemsProcessed(state.iterations() * 1024);
}

// The input and output histograms of the effect's core over the same window,
// the output a driven copy of the input (both count), fed 1024 values a block.
void HistogramPairPushAll(benchmark::State& state)
{
    const double level = static_cast<double>(state.range(0)) / 100.0;
    Morvo::Math::THistogramPair<Table> pair;
    pair.SetBins(151, -1.0f, 1.0f);
    pair.SetWindow(2 * 8820);
    std::vector<float> input(1024);
    std::vector<float> output(1024);
    for (int f = 0; f < 512; ++f)
        for (int c = 0; c < 2; ++c)
        {
            const double x = TwoTone(level, 0.4, 0.2, f, c);
            input[static_cast<size_t>(2 * f + c)] = static_cast<float>(x);
            output[static_cast<size_t>(2 * f + c)] = static_cast<float>(std::tanh(3.0 * x));
        }
    for (auto _ : state)
    {
        pair.PushAll(input.data(), output.data(), 1024, false);
        benchmark::ClobberMemory();
    }
    pair.Normalise();
    benchmark::DoNotOptimize(pair.GetOutputNormaliser());
    state.SetItemsProcessed(state.iterations() * 2048);
}
} // namespace

BENCHMARK(HistogramPushAll)->Arg(100)->Arg(1);
BENCHMARK(HistogramPairPushAll)->Arg(100)->Arg(1);
