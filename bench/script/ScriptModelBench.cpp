/*
 * Times the whole life of a script engine over a large model: initialise, precompile the model,
 * build it, compile and disconnect. The model is made once, outside the timed loop, and offered to
 * a new engine in each pass. Its dictionary maps names to wrappers around objects that the model
 * itself keeps alive.
 */
#include "core/events/CEventProvider.h"
#include "core/events/TArgEventProvider.h"
#include "core/runtime/CDynamicObject.h"
#include "datamodel/objects/CCaptureParam.h"
#include "script/model/CASAppScriptEngine.h"
#include "skin/model/CDynamicObjectsDictionary.h"
#include "skin/model/ICollection.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class BenchCollection : public Morvo::DataModel::IConstCollection
{
public:
    // Has to match the number of "items[n]" entries that SBenchModel adds.
    int GetCount() const override { return 100; }
    void Disconnect() override {}
    Morvo::Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_changing; }
    Morvo::Core::IEventProvider& GetCountChangedEvent() override { return m_changed; }
    bool PreCompile() override { return true; }

private:
    Morvo::Core::TArgEventProvider<int> m_changing;
    Morvo::Core::CEventProvider m_changed;
};

// 2000 parameters under 200 compound names and a collection of 100 items.
struct SBenchModel
{
    SBenchModel()
    {
        // Gives names from "group0.p0" to "group199.p9"; with the 100 item gains that makes 2100
        // parameters.
        for (int group = 0; group < 200; ++group)
            for (int param = 0; param < 10; ++param)
                AddParam("group" + std::to_string(group) + ".p" + std::to_string(param));
        Offer<Morvo::DataModel::IConstCollection>("items", &collection);
        for (int item = 0; item < 100; ++item)
            AddParam("items[" + std::to_string(item) + "].gain");
    }
    void AddParam(const std::string& id)
    {
        // Held by pointer, so that addresses already in the dictionary stay valid when the vector
        // grows.
        params.push_back(std::make_unique<Morvo::DataModel::Objects::CCaptureParam>());
        Offer<Morvo::DataModel::ICaptureParam>(id, params.back().get());
    }
    template <class T>
    void Offer(const std::string& id, T* object)
    {
        // The cast adjusts no address, so the interface id alone tells what the pointer really is.
        // Callers therefore name T explicitly: a CCaptureParam pointer is converted to
        // ICaptureParam on the way in, before the cast.
        auto* dynamic = new Morvo::Runtime::CDynamicObject();
        dynamic->AddInterface(Morvo::Runtime::TTypeTexts<T>::Id,
                              new Morvo::Runtime::CDynamicObject::Holder(
                                  reinterpret_cast<Morvo::Runtime::IDynamicObject*>(object), false));
        dictionary.Add(id.c_str(), dynamic, 1);
    }

    // The dictionary is declared last and so destroyed first, before the objects its entries point
    // to.
    BenchCollection collection;
    std::vector<std::unique_ptr<Morvo::DataModel::Objects::CCaptureParam>> params;
    Morvo::AppEngine::CDynamicObjectsDictionary dictionary;
};

void ScriptModel(benchmark::State& state)
{
    SBenchModel model;
    for (auto _ : state)
    {
        // Made anew in each pass, so its construction and destruction are timed as well.
        Morvo::AppEngineAngelScript::CASAppScriptEngine engine;
        engine.Init();
        engine.PreCompileScriptModel(model.dictionary);
        engine.BuildScriptModel(model.dictionary);
        benchmark::DoNotOptimize(engine.Compile(nullptr));
        engine.Disconnect();
    }
}
BENCHMARK(ScriptModel)->Name("script model")->Unit(benchmark::kMillisecond);

} // namespace
