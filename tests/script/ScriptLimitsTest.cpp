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

    // The next run gets its own time: a deadline left over from the loop
    // above has passed whatever the limit. A loaded machine (sanitizers)
    // needs more than 100 ms for the loop itself.
    m_engine.SetRunTimeLimit(std::chrono::seconds(10));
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

TEST_F(ScriptLimitsTest, NativeCallsInALoopEndAtTheDeadline)
{
    // Native calls in a loop: the deadline, read at every line, ends it.
    EXPECT_FALSE(m_engine.ExecuteString("array<int> a(4000); for (uint i = 0; i < a.length(); ++i) a[i] = i;"
                                        "while (true) { a.sortDesc(); a.sortAsc(); }",
                                        nullptr));
    EXPECT_TRUE(LoggedError("Script aborted: ran for more than 5 s")) << AllMessages();
}

TEST_F(ScriptLimitsTest, RunsAllocatingPastTheirBudgetFail)
{
    m_engine.SetRunTimeLimit(std::chrono::minutes(1));
    m_engine.SetMemoryLimit(4 << 20);
    ASSERT_TRUE(m_engine.AddScriptCode("main", "class Node { Node@ next; double a, b, c, d; }\n"
                                               "array<array<int>@> kept;",
                                       nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr));
    for (const char* code : {
             "array<int> a(1000000000);",
             "array<string> a(100000000);",
             "array<int> a; for (uint n = 1; ; n *= 2) a.resize(n);",
             "while (true) kept.insertLast(array<int>(1000));",
             // Objects the engine makes are asked of the budget before an
             // array makes them; the engine's own allocations are counted,
             // not refused: the run stops at its next line.
             "array<Node> nodes(400000);",
             "array<int> a = {1}; while (true) { array<int> b = a; a.insertAt(0, b); }",
             // Strings and dictionaries allocate outside the hooks; the heap
             // is watched.
             "string s = \"x\"; while (true) s += s;",
             "dictionary d; string key = \"k\"; for (int i = 0; i < 12; ++i) key += key;"
             " for (int i = 0; ; ++i) d.set(key + i, i);",
         })
    {
        m_log.Clear();
        EXPECT_FALSE(m_engine.ExecuteString(code, nullptr)) << code;
        EXPECT_TRUE(LoggedError("Exception: Out of memory") || LoggedError("Script aborted: used more than 4 MiB"))
            << code << "\n"
            << AllMessages();
        // The next run has its own budget.
        EXPECT_TRUE(m_engine.ExecuteString("kept.resize(0); array<int> a(100000);", nullptr)) << AllMessages();
    }
}

TEST_F(ScriptLimitsTest, RunsKeepingTooManyObjectsOfOneTypeFail)
{
    // Each object holds a reference to its type, and AngelScript aborts the
    // process at a million references: half as many stop the run.
    m_engine.SetRunTimeLimit(std::chrono::minutes(1));
    ASSERT_TRUE(m_engine.AddScriptCode(
        "main", "class Node { Node@ next; }\nfinal class Leaf {}\narray<Node@> kept;", nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr));
    const char* const exceeding = "Script aborted: out of memory, more than 500000 objects of one type";
    for (const char* code : {
             "array<Leaf@> a(600000); for (uint i = 0; i < a.length(); ++i) @a[i] = Leaf();",
             "Node@ head; while (true) { Node n; @n.next = head; @head = n; }",
             // Made in one native call, with no line in between.
             "array<Leaf> a(1000001);",
             "array<array<int>> a(1000001);",
             "array<Leaf> a(400000); array<Leaf> b = a;",
             // A refused array is an exception a script may catch; the run
             // still ends.
             "array<array<int>@> a; a.reserve(1000001);"
             " try { while (true) a.insertLast(array<int>()); } catch {}"
             " while (true) a.insertLast(array<int>());",
         })
    {
        m_log.Clear();
        EXPECT_FALSE(m_engine.ExecuteString(code, nullptr)) << code;
        EXPECT_TRUE(LoggedError(exceeding)) << code << "\n" << AllMessages();
        // The next run goes on, the garbage left collected first.
        EXPECT_TRUE(m_engine.ExecuteString(
            "array<Leaf@> a(400000); for (uint i = 0; i < a.length(); ++i) @a[i] = Leaf();", nullptr))
            << code << "\n"
            << AllMessages();
    }

    // Counted across runs.
    m_log.Clear();
    ASSERT_TRUE(m_engine.ExecuteString(
        "kept.resize(400000); for (uint i = 0; i < kept.length(); ++i) @kept[i] = Node();", nullptr))
        << AllMessages();
    EXPECT_FALSE(m_engine.ExecuteString("for (int i = 0; i < 400000; ++i) Node();", nullptr));
    EXPECT_TRUE(LoggedError(exceeding)) << AllMessages();
    EXPECT_TRUE(m_engine.ExecuteString("kept.resize(0);", nullptr));
}

TEST_F(ScriptLimitsTest, RunsKeepTheirPaceAfterManyFrees)
{
    // Reading a heap with many free blocks takes milliseconds: read every
    // millisecond, it left a run no time for its own work.
    // Making the objects takes seconds under the sanitizers; only the run
    // after them is held to a short limit.
    m_engine.SetRunTimeLimit(std::chrono::seconds(60));
    ASSERT_TRUE(m_engine.AddScriptCode(
        "main", "class Small { int a; }\nclass Other : Small {}\narray<Small@> kept;", nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr));
    ASSERT_TRUE(m_engine.ExecuteString(
        "kept.resize(900000);"
        "for (uint i = 0; i < kept.length(); ++i) @kept[i] = i % 2 == 0 ? Small() : Other();"
        "for (uint i = 0; i < kept.length(); i += 2) @kept[i] = null;",
        nullptr))
        << AllMessages();
    m_engine.SetRunTimeLimit(std::chrono::seconds(2));
    EXPECT_TRUE(m_engine.ExecuteString("int n = 0; for (int i = 0; i < 1000000; ++i) n += i;", nullptr))
        << AllMessages();
    EXPECT_TRUE(m_engine.ExecuteString("kept.resize(0);", nullptr));
}

TEST_F(ScriptLimitsTest, GlobalInitialisersRunUnderTheBudget)
{
    m_engine.SetRunTimeLimit(std::chrono::minutes(1));
    m_engine.SetMemoryLimit(4 << 20);
    for (const char* globals : {
             "array<int> a(10000000);",
             "array<int> a(1000000000);",
             "int fill() { array<array<int>> a(16); for (uint i = 0; i < a.length(); ++i) a[i].resize(1 << 20);"
             " return 0; } int filled = fill();",
             // Objects the engine makes are asked for before the array makes them.
             "class Big { double a, b, c, d, e, f, g, h; } array<Big> a(100000);",
             "class Big { double a, b, c, d, e, f, g, h; } int grow() { array<Big> a; a.resize(100000); return 0; }"
             " int grown = grow();",
         })
    {
        m_log.Clear();
        ASSERT_TRUE(m_engine.StartNewModule("main", nullptr));
        ASSERT_TRUE(m_engine.AddScriptCode("main", globals, nullptr));
        EXPECT_FALSE(m_engine.BuildModule(nullptr)) << globals;
        EXPECT_TRUE(LoggedError("Exception: Out of memory")) << globals << "\n" << AllMessages();
        // The next build has its own budget.
        ASSERT_TRUE(m_engine.StartNewModule("main", nullptr));
        ASSERT_TRUE(m_engine.AddScriptCode("main", "array<int> a(100000);", nullptr));
        EXPECT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
    }
}

namespace
{
// A function of `count` locals: the compiler takes time quadratic in them.
std::string ManyLocals(int count)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    return body;
}

// `count` small functions: quick to compile, but long.
std::string ManyFunctions(int count)
{
    std::string code;
    for (int i = 0; i < count; ++i)
        code += "int f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\n";
    return code;
}
} // namespace

TEST_F(ScriptLimitsTest, ScriptsLongerThanTheSourceLimitAreRefusedBeforeCompiling)
{
    const std::string half(CASEngine::kMaxModuleSource / 2 + 1, ' ');
    ASSERT_TRUE(m_engine.StartNewModule("main", nullptr));
    EXPECT_TRUE(m_engine.AddScriptCode("first", (half + "int a = 1;").c_str(), nullptr));
    EXPECT_FALSE(m_engine.AddScriptCode("second", half.c_str(), nullptr));
    EXPECT_TRUE(LoggedError("Error: Scripts longer than 1 MiB in all are not compiled in second(0:0)"))
        << AllMessages();
    EXPECT_FALSE(m_engine.BuildModule(nullptr));

    // A new module starts counting again.
    ASSERT_TRUE(m_engine.StartNewModule("main", nullptr));
    EXPECT_TRUE(m_engine.AddScriptCode("second", (half + "int b = 1;").c_str(), nullptr));
    EXPECT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();

    m_log.Clear();
    const std::string fragment = "int a = 1;" + std::string(CASEngine::kMaxFragmentSize, ' ');
    EXPECT_FALSE(m_engine.ExecuteString(fragment.c_str(), nullptr));
    EXPECT_EQ(m_engine.CompileFunction(fragment.c_str(), nullptr, "attribute", 4), nullptr);
    EXPECT_TRUE(LoggedError("Error: Script text longer than 1 MiB is not compiled in _LocalScript_(1:0)"));
    EXPECT_TRUE(LoggedError("Error: Script text longer than 1 MiB is not compiled in attribute(5:0)"))
        << AllMessages();
}

TEST_F(ScriptLimitsTest, CompilingPastTheCompileLimitsIsRefused)
{
    // Some 2 s of compiling in a release build; much more than the limit.
    const std::string locals = ManyLocals(20000);
    m_engine.SetCompileTimeLimit(std::chrono::milliseconds(100));
    ASSERT_TRUE(m_engine.StartNewModule("main", nullptr));
    ASSERT_TRUE(m_engine.AddScriptCode("main", ("void f() {\n" + locals + "}").c_str(), nullptr));
    EXPECT_FALSE(m_engine.BuildModule(nullptr));
    EXPECT_TRUE(LoggedError("Error: Compiling the module's scripts takes more than 100 ms")) << AllMessages();
    EXPECT_FALSE(m_engine.ExecuteString(locals.c_str(), nullptr));
    EXPECT_TRUE(LoggedError("Error: Compiling this script takes more than 100 ms in _LocalScript_")) << AllMessages();

    // Long text that compiles quickly is checked the same way, and built.
    m_engine.SetCompileTimeLimit(std::chrono::minutes(1));
    const std::string functions = ManyFunctions(4000);
    ASSERT_GT(functions.size(), CASEngine::kCompileCheckedSize);
    ASSERT_TRUE(m_engine.StartNewModule("main", nullptr));
    ASSERT_TRUE(m_engine.AddScriptCode("main", functions.c_str(), nullptr));
    EXPECT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
    int value = 0;
    EXPECT_TRUE(m_engine.EvaluateString("return f3999();", &value, asTYPEID_INT32, nullptr));
    EXPECT_EQ(value, 3999);

    // The compile's memory counts against the memory limit.
    m_log.Clear();
    m_engine.SetMemoryLimit(1 << 20);
    ASSERT_TRUE(m_engine.StartNewModule("main", nullptr));
    ASSERT_TRUE(m_engine.AddScriptCode("main", functions.c_str(), nullptr));
    EXPECT_FALSE(m_engine.BuildModule(nullptr));
    EXPECT_TRUE(LoggedError("Error: Compiling the module's scripts takes more than 1 MiB of memory"))
        << AllMessages();
}
