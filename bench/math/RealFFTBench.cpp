#include "math/fft/RealFFT.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using Morvo::Math::rdft;

// One forward transform of a windowed frame, tables already built: the work
// of the spectrum analyser per frame.
static void BM_ForwardRealFFT(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<int> ip(static_cast<size_t>(std::sqrt(static_cast<float>(n))) + 2, 0);
    std::vector<double> w(static_cast<size_t>(n), 0.0);
    std::vector<double> frame(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        frame[j] = std::sin(0.1 * j) * (0.5 - 0.5 * std::cos(6.283185307179586 * j / (n - 1)));
    std::vector<double> a = frame;
    rdft(n, 1, a.data(), ip.data(), w.data());
    for (auto _ : state)
    {
        a = frame;
        rdft(n, 1, a.data(), ip.data(), w.data());
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ForwardRealFFT)->RangeMultiplier(2)->Range(256, 16384);

// The first transform after a size change, which also builds the tables.
static void BM_ForwardRealFFTWithTableRebuild(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<int> ip(static_cast<size_t>(std::sqrt(static_cast<float>(n))) + 2, 0);
    std::vector<double> w(static_cast<size_t>(n), 0.0);
    std::vector<double> a(static_cast<size_t>(n), 0.5);
    for (auto _ : state)
    {
        ip[0] = 0;
        rdft(n, 1, a.data(), ip.data(), w.data());
        benchmark::DoNotOptimize(a.data());
    }
}
BENCHMARK(BM_ForwardRealFFTWithTableRebuild)->RangeMultiplier(4)->Range(256, 16384);
