/*
 * Checks what happens when the parts of a script model end, change or are rebuilt at awkward
 * moments: callbacks that edit their own list, an engine cut off or deleted by the script it runs,
 * a second build, and fragments compiled late or not at all. Scripts reach back into the test
 * through actions, whose lambdas fire events, disconnect the engine or count. The outcome is then
 * read from script globals, parameter values and the message log. Script code has to be added
 * before the build, because the build step also compiles the module.
 */
#include "ScriptModelObjects.h"

#include "core/log/IMessageLog.h"
#include "script/CASCommand.h"
#include "script/model/ProxyTypes.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace AppScriptTest
{
namespace
{

using Morvo::AppEngineAngelScript::CASAppScriptEngineFactory;

class ScriptModelLifetimeTest : public ScriptModelFixture
{
protected:
    // An event "ev" that the action "fire" makes fire, and callbacks that
    // count into "calls".
    void BuildEvents(const char* callbacks)
    {
        // The provider is held by pointer inside m_objects, so this reference stays good in the
        // lambda and in m_event after this method returns.
        Morvo::Core::CEventProvider& event = m_objects.AddEvent("ev");
        m_objects.AddAction("fire", [&event] { event.Notify(); });
        ASSERT_TRUE(m_engine.AddScriptCode("callbacks", callbacks, &m_log));
        ASSERT_TRUE(Build());
        m_event = &event;
    }

    // Null until BuildEvents has run to its end; m_objects owns the event.
    Morvo::Core::CEventProvider* m_event = nullptr;
};

TEST_F(ScriptModelLifetimeTest, CallbacksRunNestedInTheScriptThatFires)
{
    BuildEvents("int calls = 0; void cb() { calls += 1; }");
    // Subscribing twice keeps two entries and one removal takes off just one, so a single call is
    // left. Adding or removing null changes nothing and raises no error.
    EXPECT_EQ(Run("ev += cb; ev += cb; ev -= cb; ev += null; ev -= null; fire();"), "");
    EXPECT_EQ(IntGlobal("calls"), 1);
    // Fired from C++ with cb still subscribed, to show that a subscription alone is not enough.
    m_event->Notify();
    EXPECT_EQ(IntGlobal("calls"), 1) << "no script runs, so no callback";
    EXPECT_EQ(Run("ev -= cb; fire();"), "");
    EXPECT_EQ(IntGlobal("calls"), 1);
}

TEST_F(ScriptModelLifetimeTest, AFiringWalksTheCallbacksItStartedWith)
{
    // Each callback adds its own power of ten, so the digits of the sum tell which ones ran and
    // how often.
    BuildEvents("int calls = 0;"
                "void selfRemove() { calls += 1; ev -= selfRemove; }"
                "void first() { calls += 10; ev -= second; }"
                "void second() { calls += 100; }"
                "void adder() { calls += 1000; ev += late; }"
                "void late() { calls += 10000; }");
    EXPECT_EQ(Run("ev += selfRemove; ev += first; ev += second; ev += adder; fire();"), "");
    EXPECT_EQ(IntGlobal("calls"), 1011) << "second was removed before its turn, late added during the firing";
    EXPECT_EQ(Run("fire();"), "");
    // The second firing finds first, adder and late: 10 + 1000 + 10000. The late that adder adds
    // this time has to wait for another firing.
    EXPECT_EQ(IntGlobal("calls"), 1011 + 11010);
}

TEST_F(ScriptModelLifetimeTest, CompoundEventsEachGetAClass)
{
    // Each event id is also the prefix of a parameter, so its script object needs the event
    // operators and a member at once. Two of them show that the generated classes do not collide.
    m_objects.AddEvent("e1");
    m_objects.AddParam("e1.level");
    m_objects.AddEvent("e2");
    m_objects.AddParam("e2.level");
    ASSERT_TRUE(m_engine.AddScriptCode("callbacks", "void cb() {}", &m_log));
    ASSERT_TRUE(Build());
    EXPECT_EQ(Run("e1 += cb; e2 += cb; e1.level = 0.5; e2 -= cb;"), "");
}

TEST_F(ScriptModelLifetimeTest, DisconnectDuringARunKillsHeldProxies)
{
    m_objects.AddParam("gain");
    // The script calls this while it is still running, after it has taken a handle to gain.
    m_objects.AddAction("kill", [this] { m_engine.Disconnect(); });
    ASSERT_TRUE(Build());
    const std::string result = Run("Mv::Param@ h = gain; kill(); h = 1;");
    EXPECT_TRUE(Holds(result, "Dead object access")) << result;
    // The value is still 0, so the write through the dead handle did not reach the parameter.
    EXPECT_EQ(m_objects.Dictionary().GetParam("gain", false)->GetValue(), 0.0);
}

TEST_F(ScriptModelLifetimeTest, AnEngineReleasedByItsOwnScriptFinishesTheRun)
{
    // A raw pointer, because the script's own action deletes the engine; the fixture's engine
    // takes no part here.
    Morvo::AppEngine::IAppScriptEngine* engine = CASAppScriptEngineFactory().Create();
    ASSERT_NE(engine, nullptr);
    m_objects.AddParam("gain");
    // The exchange clears the variable before the delete runs, so the test can later tell from the
    // null that the action was reached.
    m_objects.AddAction("reload", [&engine] { delete std::exchange(engine, nullptr); });
    // A second view of the same object, which dangles once the command has run.
    auto* loader = dynamic_cast<Morvo::AppEngine::IScriptLoader*>(engine);
    engine->PreCompileScriptModel(m_objects.Dictionary());
    engine->BuildScriptModel(m_objects.Dictionary());
    // The test owns the command, so it outlives the engine that declared it. The script goes on
    // after reload() and tries one more write.
    const std::unique_ptr<Morvo::Core::ICommand> command(
        loader->DeclareFunction("Mv::Param@ h = gain; reload(); h = 1;", "", "reload", 0));
    ASSERT_TRUE(loader->Compile(&m_log));
    command->Execute();
    EXPECT_EQ(engine, nullptr);
    EXPECT_EQ(m_objects.Dictionary().GetParam("gain", false)->GetValue(), 0.0);
}

TEST_F(ScriptModelLifetimeTest, ASecondBuildKeepsEarlierGlobalsValid)
{
    auto& gain = m_objects.AddParam("gain");
    ASSERT_TRUE(Build());
    // Only the model is built again, with no new compile; the script below must still reach the
    // same parameter.
    m_engine.PreCompileScriptModel(m_objects.Dictionary());
    m_engine.BuildScriptModel(m_objects.Dictionary());
    EXPECT_EQ(Run("gain = 0.5;"), "");
    EXPECT_EQ(gain.GetValue(), 0.5);
}

TEST_F(ScriptModelLifetimeTest, RefusedNamesAreLeftOutAndReportedOnce)
{
    // One id has a hyphen and one is a keyword of the language. The plain gain shows that refused
    // neighbours do not spoil a usable name.
    for (const char* id : {"my-knob", "in", "print", "gain"})
        m_objects.AddParam(id);
    ASSERT_TRUE(Build());
    EXPECT_EQ(Run("gain += 1;"), "");
    // A second compile into the same log would double the warnings if they were reported each
    // time.
    ASSERT_TRUE(m_engine.Compile(&m_log));
    Strings warnings;
    for (int i = 0; i < m_log.GetEntryCount(); ++i)
        if (m_log.GetEntry(i).type == Morvo::Core::IMessageLog::kWarning)
            warnings.emplace_back(m_log.GetEntry(i).text.GetString());
    // The warnings come in name order, not in the order in which the ids were added.
    EXPECT_EQ(warnings, (Strings{"in: not a valid script name; left out of the script model",
                                 "my-knob: not a valid script name; left out of the script model",
                                 "print: not a valid script name; left out of the script model"}));
}

TEST_F(ScriptModelLifetimeTest, DeclaredFragmentsNameTheirObjectAsThis)
{
    int runs = 0;
    m_objects.AddAction("act", [&runs] { ++runs; });
    // The name begins with "this" on purpose: only the whole word stands for the object, so thisx
    // has to stay a plain global.
    ASSERT_TRUE(m_engine.AddScriptCode("globals", "int thisx = 0;", &m_log));
    m_engine.PreCompileScriptModel(m_objects.Dictionary());
    m_engine.BuildScriptModel(m_objects.Dictionary());
    const std::unique_ptr<Morvo::Core::ICommand> first(
        m_engine.DeclareFunction("this(); thisx += 1;", "act", "first", 0));
    ASSERT_TRUE(m_engine.Compile(&m_log));
    first->Execute();
    const std::unique_ptr<Morvo::Core::ICommand> second(
        m_engine.DeclareFunction("thisx += 10;", "", "second", 0));
    ASSERT_TRUE(m_engine.Compile(&m_log));
    second->Execute();
    EXPECT_EQ(runs, 1);
    // The fragments add 1 and then 10. Had the second compile rebuilt the module, thisx would have
    // started again from 0 and ended at 10.
    EXPECT_EQ(IntGlobal("thisx"), 11) << "the module was built once";
}

// Every fragment is short, but a skin may declare any number: together they
// get the time one script may take to compile, and the rest are left out.
TEST_F(ScriptModelLifetimeTest, DeclaredFragmentsShareOneCompileTimeLimit)
{
    m_engine.GetEngine().SetCompileTimeLimit(std::chrono::milliseconds(20));
    m_engine.PreCompileScriptModel(m_objects.Dictionary());
    m_engine.BuildScriptModel(m_objects.Dictionary());
    std::string locals;
    // Four hundred declarations make one fragment cost enough time for 200 of them to pass the
    // limit together.
    for (int i = 0; i < 400; ++i)
        locals += "double v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    std::vector<std::unique_ptr<Morvo::Core::ICommand>> commands;
    for (int i = 0; i < 200; ++i)
        commands.emplace_back(m_engine.DeclareFunction(locals.c_str(), "", "fragment", 0));
    EXPECT_FALSE(m_engine.Compile(&m_log));
    int compiled = 0;
    for (const auto& command : commands)
        compiled += dynamic_cast<Morvo::AngelScriptEngine::CASCommand&>(*command).GetScript() != nullptr;
    // The exact number depends on the machine's speed; only some, but not all, can be demanded.
    EXPECT_GT(compiled, 0);
    EXPECT_LT(compiled, 200);
    bool logged = false;
    for (int i = 0; i < m_log.GetEntryCount(); ++i)
        logged = logged || std::string(m_log.GetEntry(i).text.GetString()) ==
                               "Compiling the skin's script attributes takes more than 20 ms; the rest are not compiled";
    EXPECT_TRUE(logged);
}

TEST_F(ScriptModelLifetimeTest, ValueKindsAndCompoundNames)
{
    m_objects.AddConstParam("level").SetValue(0.25);
    m_objects.AddParam("x");
    m_objects.AddParam("x.y");
    // "default" is a keyword, so scripts spell the member defaultValue while the dictionary keeps
    // the id. No object is called gain here; it is only a prefix.
    m_objects.AddParam("gain.default");
    ASSERT_TRUE(m_engine.AddScriptCode("globals", "double seen = 0;", &m_log));
    ASSERT_TRUE(Build());
    EXPECT_EQ(Run("seen = level + 0.5; x = 0.5; x.y = 0.25; x += x.y; gain.defaultValue = 1;"), "");
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_TRUE(Holds(Run("level = 1;"), "rror")) << "a read-only parameter has no assignment";
    // x is a parameter and a prefix at once: 0.5 plus the 0.25 of x.y.
    EXPECT_EQ(m_objects.Dictionary().GetParam("x", false)->GetValue(), 0.75);
    EXPECT_EQ(m_objects.Dictionary().GetParam("gain.default", false)->GetValue(), 1.0);

    AngelScript::asIScriptEngine* engine = m_engine.GetEngine().GetScriptEngine();
    for (AngelScript::asUINT i = 0; i < engine->GetGlobalPropertyCount(); ++i)
    {
        const char* name = nullptr;
        int typeId = 0;
        engine->GetGlobalPropertyByIndex(i, &name, nullptr, &typeId);
        if (std::string(name) != "x")
            continue;
        const AngelScript::asITypeInfo* type = engine->GetTypeInfoById(typeId);
        // rfind from position 0 can only match at the start, which makes it a prefix test.
        EXPECT_EQ(std::string(type->GetName()).rfind("_Param_Class", 0), 0u);
        // The member lies right after the class's own proxy, as placed.
        const char* member = nullptr;
        int offset = -1;
        ASSERT_GE(type->GetProperty(0, &member, nullptr, nullptr, nullptr, &offset), 0);
        EXPECT_STREQ(member, "y");
        EXPECT_EQ(offset, static_cast<int>(Morvo::AppEngineAngelScript::GetProxySize(1)));
    }
}

} // namespace
} // namespace AppScriptTest
