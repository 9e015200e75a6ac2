#include "core/containers/TDynamicVector.h"
#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/TVectorSerializer.h"
#include "core/serialization/XmlLimits.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace Morvo::Core;
using namespace Morvo::Serialization;

namespace
{
using Values = TDynamicVector<double, CStepGrowthStrategy, TMemoryCopier>;

// A stored vector as the system writes one: an object "values" holding
// "vCount" and v0, v1, ... in the given layout (mode).
std::string StoredVectorText(int mode, int count)
{
    Values values(count);
    for (int i = 0; i < count; ++i)
        values[i] = 0.1 * i + 1e-7;
    CXmlDataObject document("Preset", mode);
    document.WriteObject("values", TVectorSerializer<Values>(&values, "v"));
    char* text = nullptr;
    document.GetText(text);
    const std::unique_ptr<char[]> owned(text);
    return text;
}
} // namespace

// Loading the text alone, for comparison with the full read below.
static void BM_XmlLoadStoredVector(benchmark::State& state)
{
    const std::string text = StoredVectorText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        CXmlDataObject document("Preset", static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(document.LoadFromText(text.c_str(), text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Loading and reading back one stored vector: must grow linearly with the
// element count (a 40k vector is about 1 MB in mode 0).
static void BM_XmlReadStoredVector(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const std::string text = StoredVectorText(mode, count);
    for (auto _ : state)
    {
        CXmlDataObject document("Preset", mode);
        document.LoadFromText(text.c_str(), text.size());
        Values values;
        TDynamicVectorDeSerializer<Values> reader(&values, "v");
        if (!document.ReadObject("values", reader) || values.GetCount() != count)
            state.SkipWithError("the stored vector did not read back");
        benchmark::DoNotOptimize(values.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Reading the vector back from a loaded document: the stream's own lookups.
static void BM_XmlReadLoadedVector(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const std::string text = StoredVectorText(mode, count);
    CXmlDataObject document("Preset", mode);
    document.LoadFromText(text.c_str(), text.size());
    for (auto _ : state)
    {
        Values values;
        TDynamicVectorDeSerializer<Values> reader(&values, "v");
        if (!document.ReadObject("values", reader) || values.GetCount() != count)
            state.SkipWithError("the stored vector did not read back");
        benchmark::DoNotOptimize(values.GetData());
    }
}

BENCHMARK(BM_XmlLoadStoredVector)->ArgsProduct({{0, 1, 2}, {1000, 40000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlReadStoredVector)->ArgsProduct({{0, 1, 2}, {1000, 40000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlReadLoadedVector)->ArgsProduct({{0, 1, 2}, {1000, 40000}})->Unit(benchmark::kMillisecond);

// The largest document the limits let through: the root and one child
// with the most attributes, which the budget of attribute comparisons
// allows, and the most elements; each of the root's attributes read back
// once. Aim: under 300 ms.
static void BM_XmlLoadLargestAcceptedDocument(benchmark::State& state)
{
    std::string attributes;
    for (int a = 0; a < kMaxXmlAttributesPerElement; ++a)
        attributes += " p" + std::to_string(a) + "=\"" + std::to_string(0.1 * a) + "\"";
    std::string text = "<Preset" + attributes + "><c" + attributes + "/>";
    for (int e = 2; e < kMaxXmlElements; ++e)
        text += "<e/>";
    text += "</Preset>";
    for (auto _ : state)
    {
        CXmlDataObject document("Preset", kXmlModeAttributes);
        if (!document.LoadFromText(text.data(), text.size()))
            state.SkipWithError(document.GetLoadError().c_str());
        double sum = 0.0;
        for (int a = 0; a < kMaxXmlAttributesPerElement; ++a)
        {
            double value = 0.0;
            document.ReadDouble(("p" + std::to_string(a)).c_str(), value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlLoadLargestAcceptedDocument)->Unit(benchmark::kMillisecond);

// 400 elements just under the limit of attributes each, 16 MB: refused by
// the budget of attribute comparisons in one pass, where parsing them would
// take most of a minute. Aim: under 50 ms.
static void BM_XmlRefuseCrowdedDocument(benchmark::State& state)
{
    std::string element = "<e";
    for (int a = 0; a < kMaxXmlAttributesPerElement - 6; ++a)
        element += " a" + std::to_string(a) + "=\"1\"";
    element += "/>";
    std::string text = "<Preset>";
    for (int e = 0; e < 400; ++e)
        text += element;
    text += "</Preset>";
    for (auto _ : state)
    {
        CXmlDataObject document("Preset", kXmlModeAttributes);
        if (document.LoadFromText(text.data(), text.size()))
            state.SkipWithError("the crowded document was accepted");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlRefuseCrowdedDocument)->Unit(benchmark::kMillisecond);
