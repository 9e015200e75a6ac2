/*
 * Checks how compiled scripts run through command objects: nested runs, results, exception
 * logging, ownership and the end of the engine. Scripts report back by writing the global trace,
 * which is bound to a fixture member, so the sums show which parts ran and how often. The last
 * test does without the fixture because it shuts down and destroys its engine midway.
 */
#include "ScriptTestSupport.h"

#include "script/CASCommand.h"
#include "script/CASScript.h"

#include <memory>

using namespace AngelScript;
using Morvo::AngelScriptEngine::CASCommand;
using Morvo::AngelScriptEngine::CASEngine;
using Morvo::AngelScriptEngine::IASScript;
using Morvo::Core::IMessageLog;
using Morvo::CoreUtilities::CMemMessageLog;

namespace
{
class CASCommandTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        // Scripts write straight into m_trace, with no copying back after a run.
        ASSERT_TRUE(m_engine.RegisterGlobalProperty("int trace", &m_trace, nullptr));
    }

    // The caller owns the result and passes it to an owning command or a unique_ptr. It is null
    // when the code doesn't compile.
    IASScript* Compile(const char* code) { return m_engine.CompileFunction(code, nullptr, "", 0); }

    int m_trace = 0;
};
} // namespace

TEST_F(CASCommandTest, ACommandRunFromAScriptNestsAndTheOuterScriptGoesOn)
{
    CASCommand inner(Compile("trace += 10;"), true, nullptr);
    // The address of inner is bound as the object of the global function, so inner has to live as
    // long as scripts may call runInner.
    ASSERT_GE(m_engine.GetScriptEngine()->RegisterGlobalFunction("void runInner()", asMETHOD(CASCommand, Execute),
                                                                 asCALL_THISCALL_ASGLOBAL, &inner),
              0);
    // Compiled after runInner is registered, as the compiler has to know the function.
    CASCommand outer(Compile("trace += 1; runInner(); trace += 100;"), true, nullptr);
    outer.Execute();
    // 1 before the nested call, 10 inside it and 100 after it; a missing 100 would mean that the
    // outer script had been cut off.
    EXPECT_EQ(m_trace, 111);
    // The outer run left the context free for the next one.
    EXPECT_TRUE(m_engine.ExecuteString("runInner(); runInner();", nullptr));
    EXPECT_EQ(m_trace, 131);
    EXPECT_EQ(Errors(), 0) << AllMessages();
}

// The calls go from this engine to the other and back into this one, so two runs of this engine
// are open with a foreign one between them. Looking just at the topmost active context would miss
// the outer run.
TEST_F(CASCommandTest, AnEngineRunUnderAScriptOfAnotherEngineStillNests)
{
    CASEngine other;
    ASSERT_TRUE(other.RegisterBaseAPI(nullptr));
    CASCommand innerHere(Compile("trace += 10;"), true, nullptr);
    ASSERT_GE(other.GetScriptEngine()->RegisterGlobalFunction("void runHere()", asMETHOD(CASCommand, Execute),
                                                              asCALL_THISCALL_ASGLOBAL, &innerHere),
              0);
    CASCommand there(other.CompileFunction("runHere();", nullptr, "", 0), true, nullptr);
    ASSERT_GE(m_engine.GetScriptEngine()->RegisterGlobalFunction("void runThere()", asMETHOD(CASCommand, Execute),
                                                                 asCALL_THISCALL_ASGLOBAL, &there),
              0);
    // This engine's context is executing, though not on top of the stack.
    EXPECT_TRUE(m_engine.ExecuteString("trace += 1; runThere(); trace += 100;", nullptr));
    EXPECT_EQ(m_trace, 111);
    EXPECT_EQ(Errors(), 0) << AllMessages();
}

TEST_F(CASCommandTest, ResultsAreCopiedOnlyForTheTypeAskedFor)
{
    const std::unique_ptr<IASScript> noResult(Compile("trace = 5;"));
    ASSERT_NE(noResult, nullptr);
    void* untouched = &m_trace;
    // The script returns nothing, so asking for a result fails and the target keeps its old value.
    EXPECT_FALSE(noResult->ExecuteWithResult(&untouched, m_engine.GetAnyTypeId(), nullptr));
    EXPECT_EQ(untouched, &m_trace);
    EXPECT_EQ(m_trace, 5); // it ran all the same
    // Without a target and with type 0 no result is asked for, and the same script succeeds.
    EXPECT_TRUE(noResult->ExecuteWithResult(nullptr, 0, nullptr));

    const std::unique_ptr<IASScript> number(m_engine.CompileFunction("return 2.5;", asTYPEID_DOUBLE, nullptr));
    ASSERT_NE(number, nullptr);
    double value = 0;
    EXPECT_TRUE(number->ExecuteWithResult(&value, asTYPEID_DOUBLE, nullptr));
    EXPECT_EQ(value, 2.5);
    int wrongType = 3;
    // The type has to match exactly: 2.5 isn't converted to an integer, and the target stays 3.
    EXPECT_FALSE(number->ExecuteWithResult(&wrongType, asTYPEID_INT32, nullptr));
    EXPECT_EQ(wrongType, 3);
}

TEST_F(CASCommandTest, ACommandWithoutScriptDoesNothingSilently)
{
    CMemMessageLog log;
    CASCommand command(nullptr, false, &log);
    command.Execute();
    EXPECT_EQ(Compile("trace = ;"), nullptr); // a failed compile leaves it empty
    command.Execute();
    // Neither empty run wrote to the command's log.
    EXPECT_EQ(log.GetEntryCount(), 0);

    // An empty command isn't spent; it runs as soon as it gets a script.
    command.SetScript(Compile("trace = 4;"), true);
    command.Execute();
    EXPECT_EQ(m_trace, 4);
}

TEST_F(CASCommandTest, ExceptionsGoToTheCommandsLogOrElseTheEngines)
{
    CMemMessageLog commandLog;
    // The array is empty, so index 2 raises an exception at run time although the code compiles.
    CASCommand withLog(Compile("array<int> a; a[2] = 1;"), true, &commandLog);
    withLog.Execute();
    EXPECT_TRUE(Logged(commandLog, IMessageLog::kError, "Exception: Index out of bounds"));
    // The exception went to the command's log alone, and the engine still has its own log after
    // the run.
    EXPECT_EQ(m_log.GetEntryCount(), 0);
    EXPECT_EQ(m_engine.GetMessageLog(), &m_log);

    CASCommand withoutLog(Compile("array<int> a; a[2] = 1;"), true, nullptr);
    withoutLog.Execute();
    EXPECT_TRUE(LoggedError("Exception: Index out of bounds"));
}

TEST_F(CASCommandTest, SetScriptDeletesOnlyAnOwnedScriptThatIsReplaced)
{
    IASScript* first = Compile("trace += 1;");
    CASCommand command(first, true, nullptr);
    // Deleting the old script here would leave the command with a dangling pointer.
    command.SetScript(first, true); // the same script stays
    command.Execute();
    EXPECT_EQ(m_trace, 1);
    const std::unique_ptr<IASScript> borrowed(Compile("trace += 2;"));
    command.SetScript(borrowed.get(), false); // deletes the first
    command.Execute();
    // The unique_ptr still owns the script, so a deletion by the command would free it twice.
    command.SetScript(nullptr, false); // keeps the borrowed one alive
    EXPECT_TRUE(borrowed->Execute(nullptr));
    // 1 from the first script, then 2 from the command's run and 2 from the direct one.
    EXPECT_EQ(m_trace, 5);
}

TEST(CASScriptLifetimeTest, ScriptsOutlivingTheirEngineNoLongerRun)
{
    auto engine = std::make_unique<CASEngine>();
    ASSERT_TRUE(engine->RegisterBaseAPI(nullptr));
    // Scripts held by the engine's own globals are released with it.
    ASSERT_TRUE(engine->AddScriptCode("main", "bytecode@ kept = compile(\"int a = 1;\");", nullptr));
    ASSERT_TRUE(engine->BuildModule(nullptr));
    // The command and the script below are still held when the engine is destroyed, so both are
    // deleted after it.
    CASCommand command(engine->CompileFunction("int b = 2;", nullptr, "", 0), true, nullptr);
    std::unique_ptr<IASScript> script(engine->CompileFunction("int c = 3;", nullptr, "", 0));
    // Shows that the script works beforehand, so the later failures come from the shutdown.
    ASSERT_TRUE(script->Execute(nullptr));

    engine->Shutdown();
    EXPECT_FALSE(script->Execute(nullptr));
    command.Execute();
    // The cast is needed because the test asks the engine's concrete script class for its detached
    // state.
    EXPECT_TRUE(static_cast<CASEngine::CASScript*>(script.get())->IsDetached());

    // Set up again: the old scripts stay detached.
    ASSERT_TRUE(engine->RegisterBaseAPI(nullptr));
    EXPECT_FALSE(script->Execute(nullptr));
    // From here a script that still reached for its engine would touch freed memory.
    engine.reset();
    EXPECT_FALSE(script->Execute(nullptr));
    command.Execute();
}
