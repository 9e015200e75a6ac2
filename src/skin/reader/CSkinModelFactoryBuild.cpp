/*
 * Opens and closes the MODEL element. BeginModel disables the model and prepares the objects
 * already in it; Build then works through the queues the element handlers filled, in a fixed
 * order: pre-link commands, collections and scripts, counts, links, post-build commands, saved
 * state. A failure turns the result false without stopping the later phases, except that the
 * counts are set only if everything before them succeeded. Reset empties the queues before the
 * model is enabled again.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "core/events/IRefreshTime.h"
#include "core/log/IMessageLog.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "datamodel/binding/ModelParamInfos.h"
#include "skin/model/CDynamicObjectsDictionary.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/model/ICollection.h"
#include "skin/model/ISkinModel.h"
#include "skin/parser/AttributeAccessors.h"

#include <memory>
#include <string>
#include <utility>

namespace Morvo::AppEngine
{

namespace
{

// Calls visit(id, object) for every entry, in the dictionary's order. The
// dictionary must not change meanwhile.
template <class Visit>
void ForEachEntry(const Runtime::IConstDynamicObjectsDictionary& dictionary, Visit visit)
{
    // Ids and objects come from two iterators advanced in step, so the pairing relies on both
    // following the same order. The caller owns the iterators.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(dictionary.CreateIdIterator());
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(dictionary.CreateIterator());
    for (ids->First(), objects->First(); !ids->IsEnd() && !objects->IsDone(); ids->Next(), objects->Next())
        visit(ids->GetValue(), objects->GetCurrent());
}

} // namespace

bool CSkinModelFactory::OnModelBegin(const Containers::IConstNamedAttributes& attributes)
{
    return BeginModel(attributes, false);
}

bool CSkinModelFactory::OnModelEnd()
{
    return Build();
}

bool CSkinModelFactory::BeginModel(const Containers::IConstNamedAttributes& attributes, bool preCompile)
{
    m_preCompile = preCompile;
    // Keeps the model disabled while its objects are only partly linked. Build enables it at its
    // end, but not when pre-compiling.
    m_model.SetEnabled(false);
    SetPeriods(attributes);
    const char* id = attributes.GetValue("id");
    m_model.SetName(id ? id : "");
    // The pre-parse pass must have filled the set by now. With a target model no "alive" is made
    // here.
    if (!m_target && m_referenced->IsExposed("alive"))
        AddAlive();
    return true;
}

// Objects a host put into the model before the document was read.
void CSkinModelFactory::SetPeriods(const Containers::IConstNamedAttributes& attributes)
{
    // -1 stands for a missing attribute. With refresh_time_ms 100 and clock_refresh_time 20, the
    // object "clock" gets 20 and the others 100; with neither attribute an object keeps its
    // period.
    const int defaultPeriod = GetIntAttribute(attributes, "refresh_time_ms", -1);
    ForEachEntry(m_model.GetObjects(),
                 [&](const char* id, Runtime::IDynamicObject* object)
                 {
                     // The cast is valid only because the interface asked for by id is the very
                     // type cast to; change both together.
                     auto* refreshTime = reinterpret_cast<Core::IRefreshTime*>(
                         object->GetInterface(Runtime::TTypeTexts<Core::IRefreshTime>::Id));
                     if (!refreshTime)
                         return;
                     const std::string name = std::string(id) + "_refresh_time";
                     const int period = GetIntAttribute(attributes, name.c_str(), -1);
                     if (period != -1)
                         refreshTime->SetRefreshTime(period);
                     else if (defaultPeriod != -1)
                         refreshTime->SetRefreshTime(defaultPeriod);
                 });
}

void CSkinModelFactory::AddAlive()
{
    // An object already registered as "alive" gives way to the one that wraps this model's enabled
    // state.
    m_model.RemoveObject("alive");
    DataModel::IModelParamWrapper* alive =
        DataModel::CreateEnableParamWrapper(&m_model, DataModel::MakeAliveParamInfo());
    m_model.AddObject("alive", alive, m_referenced, 1);
}

bool CSkinModelFactory::RunAll(ReturnCommands& commands)
{
    // Taken out first: a command may queue another for a later Build.
    ReturnCommands running = std::move(commands);
    commands.clear();
    bool result = true;
    // Execute stands left of &&, so each command runs even after an earlier one failed. Build
    // orders its own calls the same way.
    for (const auto& command : running)
        result = command->Execute() && result;
    return result;
}

bool CSkinModelFactory::Build()
{
    bool result = true;
    // Deferred commands look ids up in the target's dictionary, so this model's objects have to be
    // listed there before the first queue runs. They still belong to this model.
    if (m_target)
        ForEachEntry(m_model.GetObjects(), [&](const char* id, Runtime::IDynamicObject* object)
                     { m_target->GetObjects().Add(id, object, 0); });

    Log(Core::IMessageLog::kInfo, "Pre-Linking objects (managing dynamic collections)...");
    result = RunAll(m_preLinkCommands) && result;

    ISkinModel& effective = m_target ? *m_target : m_model;
    bool storeAndCompile = true;
    // What runs depends on both flags. Without a target, a normal run pre-compiles, builds and
    // compiles the script model, and a pre-compiling run stops after pre-compilation. With a
    // target, a normal run only stores the objects and compiles the scripts, and a pre-compiling
    // run handles just the collections.
    if (!m_target || m_preCompile)
    {
        Log(Core::IMessageLog::kInfo, "Pre-Compiling Collections...");
        for (DataModel::IConstCollection* collection : m_collections)
            result = collection->PreCompile() && result;
        // Asks only for an existing engine, so a document without scripts does not cause one to be
        // created.
        IAppScriptEngine* engine = effective.GetScriptEngineIfCreated();
        if (engine && !m_target)
            PreCompileScriptModel(*engine, result);
        if (!m_preCompile)
            DropPreCompileItems();
        m_collections.clear();
        storeAndCompile = !m_preCompile;
    }

    if (storeAndCompile)
    {
        // Must come before BuildScriptModel, which reads the exposed objects this step adds.
        StoreObjectsInformation();
        if (IAppScriptEngine* engine = effective.GetScriptEngineIfCreated())
        {
            if (!m_target)
            {
                Log(Core::IMessageLog::kInfo, "Building Script Model...");
                result = engine->BuildScriptModel(effective.GetExposedObjectsDictionary()) && result;
            }
            Log(Core::IMessageLog::kInfo, "Compiling Scripts...");
            // An engine that is not a script loader skips compilation, and that is no failure.
            if (auto* loader = dynamic_cast<IScriptLoader*>(engine))
                result = loader->Compile(&m_log) && result;
        }
    }

    Log(Core::IMessageLog::kInfo, "Setting up collections count...");
    std::vector<std::unique_ptr<Core::ICommand>> counts = std::move(m_countCommands);
    m_countCommands.clear();
    // After a failure or when pre-compiling, the count commands are deleted without being run.
    if (!m_preCompile && result)
        for (const auto& command : counts)
            RunCountCommand(*command);
    counts.clear();

    Log(Core::IMessageLog::kInfo, "Linking objects...");
    result = RunAll(m_linkCommands) && result;
    Log(Core::IMessageLog::kInfo, "Executing Post Build Commands");
    result = RunAll(m_postBuildCommands) && result;
    // The state goes in after the links are bound and while the model is still disabled.
    if (m_modelState && !m_preCompile)
        m_model.LoadState(*m_modelState, false);

    Log(Core::IMessageLog::kInfo, "Cleaning...");
    Reset();
    // Does not depend on the result: the model is enabled after a failed build too, and the caller
    // learns of the failure from the return value.
    if (m_enableAtEnd && !m_preCompile)
        m_model.SetEnabled(true);
    return result;
}

void CSkinModelFactory::PreCompileScriptModel(IAppScriptEngine& engine, bool& result)
{
    Log(Core::IMessageLog::kInfo, "Pre-Compiling Script Model...");
    // A temporary view for this one call, which does not own the objects. It joins the objects
    // whose ids are marked exposed with those the model already exposes; the marked ones must be
    // gathered here because StoreObjectsInformation runs only later.
    CDynamicObjectsDictionary exposed;
    ForEachEntry(*m_objects,
                 [&](const char* id, Runtime::IDynamicObject* object)
                 {
                     if (m_exposed->IsExposed(id))
                         exposed.Add(id, object, 0);
                 });
    ISkinModel& effective = m_target ? *m_target : m_model;
    ForEachEntry(effective.GetExposedObjectsDictionary(),
                 [&](const char* id, Runtime::IDynamicObject* object) { exposed.Add(id, object, 0); });
    result = engine.PreCompileScriptModel(exposed) && result;
}

void CSkinModelFactory::StoreObjectsInformation()
{
    Log(Core::IMessageLog::kInfo, "Storing objects information...");
    ISkinModel& effective = m_target ? *m_target : m_model;
    // Walks this reader's own model, not the target's, but stores into the target if there is one.
    // A marked id without an object in this model is passed over.
    ForEachEntry(m_model.GetObjects(),
                 [&](const char* id, Runtime::IDynamicObject* object)
                 {
                     if (m_persistentIds.IsExposed(id))
                         effective.AddPersistentObject(id, object, true);
                     if (m_exposed->IsExposed(id))
                         effective.AddExposedObject(id, object);
                 });
}

// Leaves the referenced and exposed sets alone, as they belong to the model and not to the reader.
void CSkinModelFactory::Reset()
{
    m_persistentIds.Clear();
    m_preParsed = false;
    m_scriptFileCounters.clear();
    ReleaseQueues();
}

// Commands still queued are deleted without being executed; the collections are borrowed and
// merely forgotten. The count targets hold plain pointers to count commands, so they must go too.
void CSkinModelFactory::ReleaseQueues()
{
    m_preLinkCommands.clear();
    m_countCommands.clear();
    m_linkCommands.clear();
    m_postBuildCommands.clear();
    m_collections.clear();
    m_countTargets.clear();
}

} // namespace Morvo::AppEngine
