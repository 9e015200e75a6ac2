/*
 * Times three routine container operations: resizing a preallocated buffer, growing a string by
 * appends, and formatting into a reused string.
 */
#include "core/containers/TDynamicVector.h"
#include "core/strings/CCharString.h"

#include <benchmark/benchmark.h>

using namespace Morvo::Core;

// A block buffer sized once and re-sized per block must not allocate.
static void BM_BlockBufferResize(benchmark::State& state)
{
    TDynamicVector<float, CStepGrowthStrategy, TMemoryCopier> buffer(4096);
    int count = 0;
    for (auto _ : state)
    {
        // 97 and 4096 share no factor, so the count takes every size from 0 to 4095 before
        // repeating and never exceeds the initial 4096.
        count = (count + 97) % 4096;
        buffer.SetCount(count, false);
        benchmark::DoNotOptimize(buffer.GetData());
    }
}
BENCHMARK(BM_BlockBufferResize);

static void BM_StringAppend(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A fresh string per iteration keeps the cost of growing from empty in the measurement.
        CCharString text;
        for (int i = 0; i < state.range(0); ++i)
            text.Append("param");
        benchmark::DoNotOptimize(text.GetBuffer());
    }
}
BENCHMARK(BM_StringAppend)->Arg(16)->Arg(256);

static void BM_StringFormat(benchmark::State& state)
{
    CCharString text;
    // Reserved outside the loop, so the iterations reuse one string.
    text.Reserve(50, false);
    int i = 0;
    for (auto _ : state)
    {
        text.Format("dsp.input%d", ++i);
        benchmark::DoNotOptimize(text.GetBuffer());
    }
}
BENCHMARK(BM_StringFormat);
