/*
 * Times the skin formula builders and the functions they return. Three benchmarks build a formula
 * once, outside the timed loop, and sum its values over the same 4096 inputs, so they measure
 * evaluation alone; the last one builds inside the loop and measures construction. Each result
 * goes to DoNotOptimize, which keeps the compiler from dropping the work. Items are evaluations in
 * the first three and built formulas in the last.
 */
#include "skin/formula/FormulaBuilders.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kSamples = 4096;

std::vector<double> Inputs()
{
    std::vector<double> x(kSamples);
    // Steps of 4/4096 from -2.0 at i = 0, through 0.0 at i = 2048, to just under 2.0 at i = 4095.
    for (int i = 0; i < kSamples; ++i)
        x[i] = -2.0 + 4.0 * i / kSamples;
    return x;
}

void EvaluateLinear(benchmark::State& state)
{
    auto function = BuildParametrizedFunctionFormula("a*x + b", "x");
    function->SetParamValue("a", 2.0);
    function->SetParamValue("b", 1.0);
    // Fetched once before the loop, so that the loop times Evaluate without the GetFunction call.
    const Morvo::Math::IFunction& f = *function->GetFunction();
    const std::vector<double> x = Inputs();
    for (auto _ : state)
    {
        double sum = 0;
        for (double v : x)
            sum += f.Evaluate(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(EvaluateLinear);

void EvaluateMixed(benchmark::State& state)
{
    auto function = BuildFunctionFormula("sin(x)*0.5 + x^2 - floor(x*3)/3", "x");
    const std::vector<double> x = Inputs();
    for (auto _ : state)
    {
        double sum = 0;
        for (double v : x)
            sum += function->Evaluate(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(EvaluateMixed);

void EvaluateTwoVariables(benchmark::State& state)
{
    auto function = BuildParametrizedBinaryFunctionFormula("min(x, y)*gain(x)", "x", "y");
    auto gain = BuildFunctionFormula("x*0.5 + 1", "x");
    function->SetCurve("gain", gain.get());
    // With y held at 0.25, min changes sides within the inputs: x = 1 gives 0.25 * 1.5 = 0.375, x
    // = -1 gives -1 * 0.5 = -0.5.
    const Morvo::Math::IBinaryFunction& f = *function->GetFunction();
    const std::vector<double> x = Inputs();
    for (auto _ : state)
    {
        double sum = 0;
        for (double v : x)
            sum += f.Evaluate(v, 0.25);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(EvaluateTwoVariables);

void BuildFormulas(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto linear = BuildParametrizedFunctionFormula("a*x + b", "x");
        auto mixed = BuildFunctionFormula("sin(x)*0.5 + x^2 - floor(x*3)/3", "x");
        auto binary = BuildParametrizedBinaryFunctionFormula("min(x, y)*gain(x)", "x", "y");
        // The three results die at the end of each pass, so their destruction is timed too.
        benchmark::DoNotOptimize(linear.get());
        benchmark::DoNotOptimize(mixed.get());
        benchmark::DoNotOptimize(binary.get());
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BuildFormulas);
} // namespace
