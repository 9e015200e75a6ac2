/*
 * Times reading a generated model of 5000 parameters from memory, with and without the pre-parse.
 * The text is built once per run, but each iteration makes its own log, model, parser and factory,
 * so their construction and destruction are timed as well.
 */
#include "core/log/CMemMessageLog.h"
#include "skin/model/CSkinModel.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/CSkinModelFactory.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int kParams = 5000;

// Persistent parameters, so that both modes create every one of them.
std::string Model()
{
    std::string text = "<MODEL id='bench'>";
    for (int i = 0; i < kParams; ++i)
        text += "<PARAM id='p" + std::to_string(i) +
                "' type='enumeration' min='0' enum_values='off;low;high' "
                "default='1' persistent='true'/>";
    return text + "</MODEL>";
}

// Both passes (or the main one) and Build, into a fresh model each time.
void ReadModel(benchmark::State& state, bool preParse)
{
    const std::string text = Model();
    for (auto _ : state)
    {
        // The log comes first because the other three are given it; locals die in reverse order,
        // so it outlives them.
        Morvo::CoreUtilities::CMemMessageLog log;
        Morvo::AppEngine::CSkinModel model(nullptr, nullptr, &log);
        Morvo::AppEngine::CSkinParser parser(log);
        Morvo::AppEngine::CSkinModelFactory reader(log, parser, model, nullptr);
        if (!reader.ParseMemory(text.c_str(), preParse))
            state.SkipWithError("the model does not read");
        // p4999 is the last id Model() writes, kParams - 1; change both together.
        benchmark::DoNotOptimize(model.GetObjects().GetObject("p4999"));
    }
    state.SetItemsProcessed(state.iterations() * kParams);
}

// The trailing argument reaches ReadModel as preParse. Registration happens while the globals are
// initialised, before main() runs.
[[maybe_unused]] auto* const g_withPreParse =
    benchmark::RegisterBenchmark("model reader/pre-parse", ReadModel, true)
        -> Unit(benchmark::kMillisecond);
[[maybe_unused]] auto* const g_mainPassOnly =
    benchmark::RegisterBenchmark("model reader/main pass only", ReadModel,
                                 false) -> Unit(benchmark::kMillisecond);

} // namespace
