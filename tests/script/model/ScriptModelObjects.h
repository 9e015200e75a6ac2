/*
 * Gives the script model tests a dictionary they fill by hand and an engine to run over it.
 * ModelObjects owns the parameters, collections, events and actions, and offers each to the
 * dictionary under one interface. The fixture builds and compiles the model from that dictionary,
 * then runs code or reads globals. Ownership and member order matter throughout: the engine goes
 * before the dictionary, and the dictionary before the objects it points to.
 */
#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TArgEventProvider.h"
#include "core/log/CMemMessageLog.h"
#include "core/runtime/CDynamicObject.h"
#include "datamodel/binding/CAction.h"
#include "datamodel/objects/CCaptureParam.h"
#include "script/CASEngine.h"
#include "script/model/CASAppScriptEngine.h"
#include "skin/model/CDynamicObjectsDictionary.h"
#include "skin/model/ICollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AppScriptTest
{

// A collection whose count the test sets, firing like a real one.
class FakeCollection : public Morvo::DataModel::IConstCollection
{
public:
    int GetCount() const override { return m_count; }
    void Disconnect() override {}
    Morvo::Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_changing; }
    Morvo::Core::IEventProvider& GetCountChangedEvent() override { return m_changed; }
    bool PreCompile() override { return true; }

    // The items change between the two events, as in a real collection.
    void SetCount(int count, const std::function<void()>& changeItems)
    {
        // Listeners get the new count while GetCount still gives the old one: going from 3 to 1,
        // they are told 1 and read 3. By the time the items change, GetCount says 1.
        m_changing.Notify(count);
        m_count = count;
        changeItems();
        m_changed.Notify();
    }

private:
    int m_count = 0;
    Morvo::Core::TArgEventProvider<int> m_changing;
    Morvo::Core::CEventProvider m_changed;
};

// Lets a test's closure stand where an action expects a command.
class LambdaCommand : public Morvo::Core::ICommand
{
public:
    explicit LambdaCommand(std::function<void()> run) : m_run(std::move(run)) {}
    void Execute() override { m_run(); }

private:
    std::function<void()> m_run;
};

// A dictionary of objects the test makes itself.
class ModelObjects
{
public:
    // The reference stays valid as more parameters are added, because the vector moves only
    // pointers. It also survives Remove, which leaves the object itself alone.
    Morvo::DataModel::Objects::CCaptureParam& AddParam(const std::string& id)
    {
        m_params.push_back(std::make_unique<Morvo::DataModel::Objects::CCaptureParam>());
        // Gives the parameter an upper bound of 1, which the values written by the tests stay
        // within.
        m_params.back()->GetParamInfo().SetMax(1.0);
        Offer<Morvo::DataModel::ICaptureParam>(id, m_params.back().get());
        return *m_params.back();
    }
    FakeCollection& AddCollection(const std::string& id)
    {
        m_collections.push_back(std::make_unique<FakeCollection>());
        Offer<Morvo::DataModel::IConstCollection>(id, m_collections.back().get());
        return *m_collections.back();
    }
    // Offered as read-only only.
    Morvo::DataModel::Objects::CCaptureParam& AddConstParam(const std::string& id)
    {
        m_params.push_back(std::make_unique<Morvo::DataModel::Objects::CCaptureParam>());
        m_params.back()->GetParamInfo().SetMax(1.0);
        // The object is the same kind as in AddParam, so the test can still set it through the
        // returned reference; only the interface offered to scripts differs.
        Offer<Morvo::DataModel::IConstCaptureParam>(id, m_params.back().get());
        return *m_params.back();
    }
    Morvo::Core::CEventProvider& AddEvent(const std::string& id)
    {
        m_events.push_back(std::make_unique<Morvo::Core::CEventProvider>());
        Offer<Morvo::Core::IEventProvider>(id, m_events.back().get());
        return *m_events.back();
    }
    void AddAction(const std::string& id, std::function<void()> run)
    {
        m_actions.push_back(
            std::make_unique<Morvo::DataModel::Objects::CAction>(new LambdaCommand(std::move(run)), true));
        Offer<Morvo::DataModel::IConstAction>(id, m_actions.back().get());
    }
    Morvo::AppEngine::CDynamicObjectsDictionary& Dictionary() { return m_dictionary; }
    // Takes away the dictionary entry only. The object lives on in its vector, so a test can drop
    // an id while holding a reference.
    void Remove(const std::string& id) { m_dictionary.Remove(id.c_str()); }

private:
    // Callers name T themselves so that the pointer is converted to that very interface on the way
    // in. The id and the pointer must belong to the same T.
    template <class T>
    void Offer(const std::string& id, T* object)
    {
        auto* dynamic = new Morvo::Runtime::CDynamicObject();
        // The cast below keeps the address as it is and checks nothing, so an object pointer of
        // another type would be read through the wrong table.
        dynamic->AddInterface(Morvo::Runtime::TTypeTexts<T>::Id,
                              new Morvo::Runtime::CDynamicObject::Holder(
                                  reinterpret_cast<Morvo::Runtime::IDynamicObject*>(object), false));
        m_dictionary.Add(id.c_str(), dynamic, 1);
    }

    // These vectors own the objects and never shrink, so an object lives as long as the
    // ModelObjects.
    std::vector<std::unique_ptr<Morvo::DataModel::Objects::CCaptureParam>> m_params;
    std::vector<std::unique_ptr<FakeCollection>> m_collections;
    std::vector<std::unique_ptr<Morvo::Core::CEventProvider>> m_events;
    std::vector<std::unique_ptr<Morvo::DataModel::Objects::CAction>> m_actions;
    // Declared last: it goes first, while its objects' interfaces live.
    Morvo::AppEngine::CDynamicObjectsDictionary m_dictionary;
};

// An engine over a dictionary the test fills, without a model or a reader.
class ScriptModelFixture : public ::testing::Test
{
protected:
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed Init
    // is recorded and the test goes on.
    ScriptModelFixture() { EXPECT_TRUE(m_engine.Init()); }
    // Cuts the engine from the model while the dictionary and its objects are still whole.
    ~ScriptModelFixture() override { m_engine.Disconnect(); }

    // The three steps must come in this order. Script code that the module needs has to be added
    // before the call, and m_log gathers the messages of each compile in the test.
    bool Build()
    {
        m_engine.PreCompileScriptModel(m_objects.Dictionary());
        m_engine.BuildScriptModel(m_objects.Dictionary());
        return m_engine.Compile(&m_log);
    }
    // Empty when the code ran, else what went wrong.
    std::string Run(const std::string& code)
    {
        // A log of its own keeps the errors that tests provoke out of m_log.
        Morvo::CoreUtilities::CMemMessageLog log;
        if (m_engine.GetEngine().ExecuteString(code.c_str(), &log))
            return "";
        std::string all;
        for (int i = 0; i < log.GetEntryCount(); ++i)
            all += std::string(log.GetEntry(i).text.GetString()) + "\n";
        // A failure without messages must not look like the empty string of success.
        return all.empty() ? "failed" : all;
    }
    // A global of the module, or -1.
    int IntGlobal(const char* name) const
    {
        // A missing module and an unknown name both give -1. The cast trusts the caller that the
        // global is an int.
        AngelScript::asIScriptModule* module = m_engine.GetEngine().GetModule();
        const int index = module ? module->GetGlobalVarIndexByName(name) : -1;
        return index < 0 ? -1 : *static_cast<int*>(module->GetAddressOfGlobalVar(index));
    }
    static bool Holds(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    Morvo::CoreUtilities::CMemMessageLog m_log;
    ModelObjects m_objects;
    // Declared last, so it is destroyed first, before the dictionary and the log it was given.
    Morvo::AppEngineAngelScript::CASAppScriptEngine m_engine;
};

} // namespace AppScriptTest
