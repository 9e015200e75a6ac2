#include "effect/resampling/CDecimator.h"
#include "effect/resampling/COversampler.h"
#include "effect/shaping/CTransferFunction.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace PluginsFilters;

namespace
{
constexpr int kChannels = 2;

// One block of a loud sine, as the curve sees it.
std::vector<double> Inputs()
{
    std::vector<double> inputs(512);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = 1.2 * std::sin(0.03 * static_cast<double>(i));
    return inputs;
}

// The recursion of the distortion core: up, the curve at the inner rate,
// down.
double Oversample(COversampler& oversampler, const CTransferFunction& curve, double x, int channel, int level)
{
    if (level == 0)
        return curve.Evaluate(x);
    COversampler::Stage& stage = oversampler.GetStage(level - 1);
    double u1 = 0.0;
    double u2 = 0.0;
    stage.up.Upsample(x, channel, u1, u2);
    u1 = Oversample(oversampler, curve, u1, channel, level - 1);
    u2 = Oversample(oversampler, curve, u2, channel, level - 1);
    return stage.down.Downsample(u1, u2, channel);
}

// Up and down through 1 to 3 stages at the core's design (strength 3), two
// channels, a hard-knee curve at full mix between: per block of samples.
void BM_OversamplerUpDown(benchmark::State& state)
{
    const int stages = static_cast<int>(state.range(0));
    COversampler oversampler;
    oversampler.SetChannelCount(kChannels, stages);
    oversampler.Design(3, EHalfBandMode::Oversampling);
    oversampler.SetStageCount(stages);
    CTransferFunction curve;
    curve.GetResponseCurve().GetPositiveFunction().SetShape(0, 0, 0.5, 1, 0, 1, 1);
    const std::vector<double> inputs = Inputs();
    for (auto _ : state)
    {
        for (const double x : inputs)
        {
            for (int channel = 0; channel < kChannels; ++channel)
                benchmark::DoNotOptimize(Oversample(oversampler, curve, x, channel, stages));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()) * kChannels);
}
BENCHMARK(BM_OversamplerUpDown)->DenseRange(1, 3);

// One stereo pair through a half-band filter block by block, as the core
// runs it: (up 1 / down 0, strength), per low-rate frame.
void BM_HalfBandBlock(benchmark::State& state)
{
    const bool up = state.range(0) != 0;
    CHalfBandFilter filter(kChannels);
    filter.Design(static_cast<int>(state.range(1)), EHalfBandMode::Oversampling);
    const std::vector<double> inputs = Inputs();
    std::vector<DoublePair> low(inputs.size());
    std::vector<DoublePair> high(2 * inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i)
        low[i] = high[2 * i] = high[2 * i + 1] = DoublePair{inputs[i], -inputs[i]};
    const int count = static_cast<int>(inputs.size());
    for (auto _ : state)
    {
        if (up)
            filter.UpsampleBlock(low.data(), count, 0, high.data());
        else
            filter.DownsampleBlock(high.data(), count, 0, low.data());
        benchmark::DoNotOptimize(high.data());
        benchmark::DoNotOptimize(low.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_HalfBandBlock)->ArgsProduct({{1, 0}, {3, 6}});

// A chunk of 64 low-rate frames of one stereo pair up through two stages
// or down through them, a block each: (up 1 / down 0).
void BM_HalfBandTwoStages(benchmark::State& state)
{
    const bool up = state.range(0) != 0;
    constexpr int count = 64;
    COversampler oversampler;
    oversampler.SetChannelCount(kChannels, 2);
    oversampler.Design(3, EHalfBandMode::Oversampling);
    oversampler.SetStageCount(2);
    CHalfBandFilter& outer = up ? oversampler.GetStage(1).up : oversampler.GetStage(1).down;
    CHalfBandFilter& inner = up ? oversampler.GetStage(0).up : oversampler.GetStage(0).down;
    std::vector<DoublePair> low(count);
    std::vector<DoublePair> middle(2 * count);
    std::vector<DoublePair> high(4 * count);
    for (int i = 0; i < 4 * count; ++i)
    {
        const double x = 1.2 * std::sin(0.01 * i);
        high[static_cast<std::size_t>(i)] = DoublePair{x, -x};
        if (i < count)
            low[static_cast<std::size_t>(i)] = DoublePair{x, -x};
    }
    for (auto _ : state)
    {
        if (up)
        {
            outer.UpsampleBlock(low.data(), count, 0, middle.data());
            inner.UpsampleBlock(middle.data(), 2 * count, 0, high.data());
        }
        else
        {
            inner.DownsampleBlock(high.data(), 2 * count, 0, middle.data());
            outer.DownsampleBlock(middle.data(), count, 0, low.data());
        }
        benchmark::DoNotOptimize(high.data());
        benchmark::DoNotOptimize(low.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HalfBandTwoStages)->Arg(1)->Arg(0);

// One channel's decimator: (levels, anti-alias strength).
void BM_Decimator(benchmark::State& state)
{
    CDecimator decimator;
    decimator.SetLevelCount(static_cast<int>(state.range(0)));
    decimator.SetStrength(static_cast<int>(state.range(1)));
    const std::vector<double> inputs = Inputs();
    for (auto _ : state)
    {
        for (const double x : inputs)
            benchmark::DoNotOptimize(decimator.Process(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}
BENCHMARK(BM_Decimator)->ArgsProduct({{1, 3, 8}, {0, 3, 6}});

// The transfer curve alone: at full mix, and blended (two powers).
void BM_TransferFunction(benchmark::State& state)
{
    CTransferFunction curve;
    curve.GetResponseCurve().GetPositiveFunction().SetShape(0.1, 0.1, 0.5, 0.9, 0.5, 1, 1);
    curve.SetMix(state.range(0) / 100.0);
    const std::vector<double> inputs = Inputs();
    for (auto _ : state)
    {
        for (const double x : inputs)
            benchmark::DoNotOptimize(curve.Evaluate(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}
BENCHMARK(BM_TransferFunction)->Arg(100)->Arg(50);
} // namespace
