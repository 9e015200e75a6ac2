/*
 * Measures filling a dictionary of objects, finding objects in it by id, and testing paths against
 * a set of exposed ones. All three work on generated ids, which are made before timing starts.
 * Lookup and exposure tests reuse one filled container, while the filling benchmark makes a new
 * dictionary in each pass.
 */
#include "core/runtime/CDynamicObject.h"
#include "skin/model/CDynamicObjectsDictionary.h"
#include "skin/model/CSkinModelExposure.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int kIds = 20000;

// The stem "object" gives object0.value, object1.value and so on: distinct within a stem, and the
// two stems used here never give the same id.
std::vector<std::string> MakeIds(int count, const char* stem)
{
    std::vector<std::string> ids;
    ids.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ids.push_back(stem + std::to_string(i) + ".value");
    return ids;
}

void BM_DictionaryAdd(benchmark::State& state)
{
    const std::vector<std::string> ids = MakeIds(kIds, "object");
    Morvo::Runtime::CDynamicObject object;
    for (auto _ : state)
    {
        // Being new in each pass, it never holds an id before that id is added; making and
        // destroying it count in the time.
        Morvo::AppEngine::CDynamicObjectsDictionary dictionary;
        for (const std::string& id : ids)
            dictionary.Add(id.c_str(), &object, 0);
        benchmark::DoNotOptimize(dictionary.GetSize());
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_DictionaryAdd);

void BM_DictionaryGetObject(benchmark::State& state)
{
    const std::vector<std::string> ids = MakeIds(kIds, "object");
    // Declared before the dictionary that is given its address, so it is destroyed after it.
    Morvo::Runtime::CDynamicObject object;
    Morvo::AppEngine::CDynamicObjectsDictionary dictionary;
    for (const std::string& id : ids)
        dictionary.Add(id.c_str(), &object, 0);
    for (auto _ : state)
        for (const std::string& id : ids)
            benchmark::DoNotOptimize(dictionary.GetObject(id.c_str()));
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_DictionaryGetObject);

// Half the paths are filed exactly, half fall through to the patterns.
void BM_ExposureIsExposed(benchmark::State& state)
{
    Morvo::AppEngine::CSkinModelExposure exposure;
    // Files object0.value to object999.value; the paths tested below run up to object9999.value,
    // so 1000 of the 20000 equal an entry filed here.
    for (const std::string& path : MakeIds(1000, "object"))
        exposure.AddExposedPath(path.c_str());
    for (const char* pattern : {"fx.*", "env.*.value_changed", "list[*].gain", "bank*.name", "osc*.x_info"})
        exposure.AddExposedPath(pattern);
    std::vector<std::string> paths = MakeIds(kIds / 2, "object");
    for (const std::string& path : MakeIds(kIds / 2, "other"))
        paths.push_back(path);
    for (auto _ : state)
        for (const std::string& path : paths)
            benchmark::DoNotOptimize(exposure.IsExposed(path.c_str()));
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_ExposureIsExposed);

} // namespace
