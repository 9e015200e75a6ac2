/*
 * Times reads from a lookup table under three interpolators, in float and in double, and writes
 * into a circular table. Both benchmarks run over the same block of 4096 sine values, made before
 * the timed loop so that only table work counts. Each pass hands its result to DoNotOptimize,
 * without which the compiler could drop the inner loop.
 */
#include "math/tables/TCircularLUTFunction.h"
#include "math/tables/TConstrainedSplineInterpolator.h"
#include "math/tables/TLinearInterpolator.h"
#include "math/tables/TLookupTable.h"
#include "math/tables/TNearestInterpolator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Morvo::Core;

namespace
{
template <class T>
T Shape(T x)
{
    return std::tanh(T(3) * x);
}

// One block of inputs sweeping the range and a little beyond, as a wave
// shaper sees them.
template <class T>
std::vector<T> Inputs()
{
    std::vector<T> inputs(4096);
    // An amplitude of 1.2 takes the peaks past the table's range of -1 to 1, so out-of-range
    // lookups are timed too. At 0.01 rad a step, 4096 values cover 40.96 rad, about 6.5 periods.
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i] = T(1.2) * std::sin(T(0.01) * static_cast<T>(i));
    return inputs;
}
} // namespace

// Table lookups per sample over a 2048-sample table.
template <class Table>
static void BM_LookupTableGetValue(benchmark::State& state)
{
    using T = typename Table::ValueType;
    const Table table(2048, &Shape<T>, T(-1), T(1));
    const std::vector<T> inputs = Inputs<T>();
    for (auto _ : state)
    {
        T sum = 0;
        for (T x : inputs)
            sum += table.GetValue(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}
BENCHMARK(BM_LookupTableGetValue<TLookupTable<float, TNearestInterpolator<float, float>>>);
BENCHMARK(BM_LookupTableGetValue<TLookupTable<float, TLinearInterpolator<float, float>>>);
BENCHMARK(BM_LookupTableGetValue<TLookupTable<float, TConstrainedSplineInterpolator<float, float>>>);
BENCHMARK(BM_LookupTableGetValue<TLookupTable<double, TNearestInterpolator<double, double>>>);
BENCHMARK(BM_LookupTableGetValue<TLookupTable<double, TLinearInterpolator<double, double>>>);
BENCHMARK(BM_LookupTableGetValue<TLookupTable<double, TConstrainedSplineInterpolator<double, double>>>);

// The effect core's per-sample ring write.
static void BM_CircularLUTFunctionPushValue(benchmark::State& state)
{
    Morvo::Math::TCircularLUTFunction<TLookupTable<float, TNearestInterpolator<float, float>>> ring;
    // A pass writes 4096 values, fewer than this count, and the ring is kept between passes, so
    // each pass goes on where the last one stopped.
    ring.SetCount(9600);
    const std::vector<float> inputs = Inputs<float>();
    for (auto _ : state)
    {
        for (float x : inputs)
            ring.PushValue(x);
        benchmark::DoNotOptimize(ring.GetCurrentIndex());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(inputs.size()));
}
BENCHMARK(BM_CircularLUTFunctionPushValue);
