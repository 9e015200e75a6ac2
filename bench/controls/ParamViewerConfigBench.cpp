/*
 * Times the two conversions between a parameter value and a control position, for three
 * configurations of the same -60 to 12 range. The benchmark argument selects the configuration,
 * and each loop sweeps its input so that successive calls differ.
 */
#include "controls/controllers/CParamViewerConfig.h"
#include "dsp/descriptions/CParamInfo.h"

#include <benchmark/benchmark.h>

using namespace Morvo::DataModel::Controls;
using namespace Morvo::DataModel::Objects;

namespace
{
// The numeric order matters: benchmark arguments 0 to 2 are cast straight to this type.
enum Setup
{
    kLinearSetup,
    kLog3Setup,
    kPositionsZoomSetup,
};

// A configuration as the skin leaves it: a real parameter, the parameter
// curve on, and one of the three shapes.
struct BenchConfig
{
    explicit BenchConfig(Setup setup) : info(kParamReal, -60, 12), config(info)
    {
        if (setup == kLog3Setup)
            config.SetResponseCurve(kLog3);
        if (setup == kPositionsZoomSetup)
        {
            // 73 positions over -60 to 12 make one per whole unit, both ends included.
            config.SetPositionsCount(73);
            config.SetPositionsZoomEnabled(true);
            config.SetPositionsZoomBaseFactor(10);
            config.SetZoom(25);
            config.SetZoomOffset(0.3);
        }
    }
    // Must stay declared before config, which is constructed from it.
    CParamInfo info;
    CParamViewerConfig config;
};

void ValueToPosition(benchmark::State& state)
{
    BenchConfig bench(static_cast<Setup>(state.range(0)));
    double value = -60.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bench.config.ValueToPosition(value, true));
        // The test precedes the addition, so a sweep ends with one value just above 12, about
        // 12.15, before it restarts at -60.
        value = value < 12.0 ? value + 0.37 : -60.0;
    }
}

void PositionToValue(benchmark::State& state)
{
    BenchConfig bench(static_cast<Setup>(state.range(0)));
    double position = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bench.config.PositionToValue(position));
        position = position < 1.0 ? position + 0.0037 : 0.0;
    }
}
} // namespace

// 0 linear, 1 "log3", 2 positions zoom.
BENCHMARK(ValueToPosition)->DenseRange(0, 2);
BENCHMARK(PositionToValue)->DenseRange(0, 2);
