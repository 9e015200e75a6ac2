#include "ScriptTestSupport.h"
#include "support/SanitizerSkips.h"

#include "script/CASCommand.h"

#include <chrono>
#include <memory>

using namespace AngelScript;
using Morvo::AngelScriptEngine::CASCommand;
using Morvo::AngelScriptEngine::IASScript;

namespace
{
class ScriptLimitsTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        m_engine.SetRunTimeLimit(std::chrono::milliseconds(100));
    }
};
} // namespace

TEST_F(ScriptLimitsTest, EndlessLoopsAreAbortedAtTheDeadline)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_engine.ExecuteString("while (true) {}", nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(LoggedError("Script aborted: ran for more than 5 s in _LocalScript_")) << AllMessages();
    EXPECT_EQ(Errors(), 1);

    // The next run gets its own time.
    int value = 0;
    EXPECT_TRUE(m_engine.EvaluateString("int n = 0; for (int i = 0; i < 100000; ++i) n += 1; return n;", &value,
                                        asTYPEID_INT32, nullptr));
    EXPECT_EQ(value, 100000);
}

TEST_F(ScriptLimitsTest, NestedRunsShareTheOutermostDeadline)
{
    // The inner loop ends by itself well within the limit, but the outer one
    // keeps calling it.
    CASCommand inner(m_engine.CompileFunction("for (int i = 0; i < 1000; ++i) {}", nullptr, "inner", 0), true, nullptr);
    ASSERT_GE(m_engine.GetScriptEngine()->RegisterGlobalFunction("void runInner()", asMETHOD(CASCommand, Execute),
                                                                 asCALL_THISCALL_ASGLOBAL, &inner),
              0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_engine.ExecuteString("while (true) { runInner(); }", nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(Errors(), 1) << AllMessages();
}

TEST_F(ScriptLimitsTest, EndlessRecursionOverflowsTheScriptStack)
{
    SKIP_UNDER_THREAD_SANITIZER();
    // Filling the script stack is slow under the sanitizers.
    m_engine.SetRunTimeLimit(std::chrono::minutes(1));
    ASSERT_TRUE(m_engine.AddScriptCode("main", "int down(int n) { return down(n + 1) + 1; }", nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr));
    EXPECT_FALSE(m_engine.ExecuteString("down(0);", nullptr));
    EXPECT_TRUE(LoggedError("Exception: Stack overflow in main(")) << AllMessages();
}

TEST_F(ScriptLimitsTest, RunsNestedTooDeepFailInTheCallingScript)
{
    ASSERT_TRUE(m_engine.AddScriptCode("main", "int depth = 0; bool failed = false;\n"
                                               "void f() { depth += 1; if (!exec(\"f()\")) failed = true; }",
                                       nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr));
    // The deepest script fails; every run around it goes on.
    EXPECT_TRUE(m_engine.ExecuteString("f();", nullptr));
    struct SResult
    {
        int depth;
        bool failed;
    } result = {0, false};
    ASSERT_TRUE(m_engine.EvaluateString("return depth;", &result.depth, asTYPEID_INT32, nullptr));
    ASSERT_TRUE(m_engine.EvaluateString("return failed;", &result.failed, asTYPEID_BOOL, nullptr));
    EXPECT_EQ(result.depth, 64); // the outermost run included
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(LoggedError("Exception: Script nesting deeper than 64 levels in main(2:")) << AllMessages();
    EXPECT_EQ(Errors(), 1);
}

TEST_F(ScriptLimitsTest, RunsNestWithoutABuiltModule)
{
    // Fragments then go into a module made anew for each one.
    bool result = false;
    EXPECT_TRUE(m_engine.EvaluateString("return exec(\"exec(\\\"int a = 1;\\\");\");", &result, asTYPEID_BOOL, nullptr))
        << AllMessages();
    EXPECT_TRUE(result);
}
