// Scripts come with downloaded skins: whatever their text, they end with a
// compile error, a script error or a clean run, in bounded time and memory.
#include "ScriptTestSupport.h"

#include "script/ScriptCompileGuard.h"
#include "script/ScriptMemory.h"
#include "script/ScriptNesting.h"

#include <angelscript.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace AngelScript;
using Morvo::AngelScriptEngine::FindExcessiveNesting;
using Morvo::AngelScriptEngine::IASScript;

namespace
{
std::string Repeat(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

// Statements nested past the limit, each as the body of a function.
struct SDeepText
{
    const char* name;
    // A function rather than a string, so the long text is built when a test asks for it and not
    // at program start.
    std::function<std::string()> statements;
};

// Each text passes the limit of 256 by far, the later ones without any brackets around the nested
// part. Each also stays on one line, because the tests below derive the expected row from that.
// Keep the blocks entry second: the script file test picks it by its index.
const SDeepText kDeepTexts[] = {
    {"parentheses", [] { return "int x = " + Repeat("(", 5000) + "1" + Repeat(")", 5000) + ";"; }},
    {"blocks", [] { return Repeat("{", 5000) + Repeat("}", 5000); }},
    {"else-if chain", [] { return "int a = 1; if (a == 0) {}" + Repeat(" else if (a == 1) {}", 50000); }},
    {"index", [] { return "array<int> a = {0}; int x = " + Repeat("a[", 5000) + "0" + Repeat("]", 5000) + ";"; }},
    {"init lists", [] { return "array<int> a = " + Repeat("{", 5000) + Repeat("}", 5000) + ";"; }},
    {"assignments", [] { return "int x = 0; x = " + Repeat("x = ", 50000) + "1;"; }},
    {"conditions", [] { return "bool b = true; int x = " + Repeat("b ? 1 : ", 50000) + "2;"; }},
    {"loops without braces", [] { return "bool b = false; " + Repeat("while (b) ", 50000) + "{}"; }},
};
} // namespace

TEST_F(ScriptEngineTest, ReferencesThatCanOutliveTheirTargetAreRefused)
{
    // The callee empties the array whose element it holds by reference.
    const std::string reproducer = "void f(string &inout s, array<string>@ a) { a.resize(0); s = \"" +
                                   Repeat("A", 4096) + "\"; }\nvoid main() { array<string> a = {\"x\"}; f(a[0], a); }";
    struct SCase
    {
        std::string code;
        bool builds;
    };
    // With a plain & or &inout the callee works on the caller's element, and const does not keep
    // that element alive, so all three forms must fail to compile. The last case may build because
    // array<int> is a reference type: the engine can hold a handle to the inner array, which then
    // survives a.resize(0) on the outer one.
    for (const SCase& test : {
             SCase{reproducer, false},
             SCase{"void f(string &s, array<string>@ a) { a.resize(0); s = \"AAAA\"; }\n"
                   "void main() { array<string> a = {\"x\"}; f(a[0], a); }",
                   false},
             SCase{"void f(const string &inout s, array<string>@ a) { a.resize(0); string t = s; }\n"
                   "void main() { array<string> a = {\"x\"}; f(a[0], a); }",
                   false},
             // The safe forms: a copy in, a copy out, a handle.
             SCase{"string kept;\nvoid f(const string &in s, array<string>@ a) { a.resize(0); kept = s; }\n"
                   "void main() { array<string> a = {\"x\"}; f(a[0], a); }",
                   true},
             SCase{"void f(string &out s, array<string>@ a) { a.resize(0); s = \"" + Repeat("A", 4096) + "\"; }\n"
                   "void main() { array<string> a = {\"x\"}; f(a[0], a); }",
                   true},
             SCase{"void f(array<int> &inout b, array<array<int>>@ a) { a.resize(0); b.resize(4096); }\n"
                   "void main() { array<array<int>> a = {{1}}; f(a[0], a); }",
                   true},
         })
    {
        // The first text contains 4096 letters, so the trace shows just its beginning.
        SCOPED_TRACE(test.code.substr(0, 60));
        ASSERT_TRUE(m_engine.StartNewModule("unsafe", nullptr));
        ASSERT_TRUE(m_engine.AddScriptCode("skin", test.code.c_str(), nullptr));
        EXPECT_EQ(m_engine.BuildModule(nullptr), test.builds) << AllMessages();
        if (test.builds)
            m_engine.ExecuteString("main();", nullptr); // a script error at most
        else
            EXPECT_TRUE(LoggedError(" in skin(1:")) << AllMessages();
    }
}

TEST_F(ScriptEngineTest, TextNestedTooDeepIsRefusedOnEveryWayToTheCompiler)
{
    for (const SDeepText& text : kDeepTexts)
    {
        SCOPED_TRACE(text.name);
        const std::string body = text.statements();
        const std::string function = "void deep() {\n" + body + "\n}";

        m_log.Clear();
        ASSERT_TRUE(m_engine.StartNewModule("deep", nullptr));
        // The body starts in row 2, after the line with the function's head. Refusing the section
        // must also make the build fail; otherwise the module would be built without the code it
        // was given.
        EXPECT_FALSE(m_engine.AddScriptCode("skin", function.c_str(), nullptr));
        EXPECT_FALSE(m_engine.BuildModule(nullptr));
        EXPECT_TRUE(LoggedError("Script nests deeper than 256 levels in skin(2:")) << AllMessages();

        m_log.Clear();
        // Two line breaks put the body in row 3 of the text, and the offset 40 turns that into row
        // 43.
        EXPECT_EQ(m_engine.CompileFunction(("\n\n" + body).c_str(), nullptr, "skin.xml", 40), nullptr);
        EXPECT_TRUE(LoggedError("Script nests deeper than 256 levels in skin.xml(43:")) << AllMessages();

        m_log.Clear();
        EXPECT_FALSE(m_engine.ExecuteString(body.c_str(), nullptr));
        int value = 0;
        EXPECT_FALSE(m_engine.EvaluateString(body.c_str(), &value, asTYPEID_INT32, nullptr));
        // One error from each of the two calls: a refusal is reported once and not followed by
        // further messages from the compiler.
        EXPECT_EQ(m_log.GetMessagesCount(Morvo::Core::IMessageLog::kError), 2) << AllMessages();
        EXPECT_TRUE(LoggedError("Script nests deeper than 256 levels in _LocalScript_(1:")) << AllMessages();
    }
}

TEST_F(ScriptFolderTest, DeepTextFromScriptsAndFilesIsRefusedToo)
{
    ASSERT_TRUE(m_engine.StartNewModule("deep", nullptr));
    // deep(n) returns a whole statement with n nested parentheses. deepValue(n) cuts the bare
    // expression out of it, as eval needs one: it skips the 8 characters of "int x = " and drops
    // the closing semicolon, which makes the 9 taken off the length.
    ASSERT_TRUE(m_engine.AddScriptCode("skin", "string deep(int n) {\n"
                                               "  string open; string close;\n"
                                               "  for (int i = 0; i < n; ++i) { open += \"(\"; close += \")\"; }\n"
                                               "  return \"int x = \" + open + \"1\" + close + \";\"; }\n"
                                               "string deepValue(int n) { string d = deep(n); return d.substr(8, d.length() - 9); }",
                                       nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
    struct SCase
    {
        const char* code;
        bool result;
        bool refused;
    };
    // Here the nested text exists only while the outer script runs, so the outer script compiles
    // and finishes even when the inner text is refused. exec reports a refusal with false, the
    // other three functions with null. 200 levels stay below the limit and must work.
    for (const SCase& test : {SCase{"return exec(deep(5000));", false, true},
                              SCase{"return exec(deep(200));", true, false},
                              SCase{"return compile(deep(5000)) is null;", true, true},
                              SCase{"return compileEval(deepValue(5000)) is null;", true, true},
                              SCase{"return eval(deepValue(5000)) is null;", true, true},
                              SCase{"int64 v; return eval(deepValue(200)).retrieve(v) && v == 1;", true, false}})
    {
        m_log.Clear();
        // Starts as the opposite of the expected value, so a call that stores nothing fails the
        // check.
        bool result = !test.result;
        EXPECT_TRUE(m_engine.EvaluateString(test.code, &result, asTYPEID_BOOL, nullptr)) << test.code << AllMessages();
        EXPECT_EQ(result, test.result) << test.code;
        EXPECT_EQ(LoggedError("Script nests deeper than 256 levels in _LocalScript_(1:"), test.refused)
            << test.code << AllMessages();
    }

    // The compiler cannot be interrupted: what a script hands it is bounded.
    m_log.Clear();
    // The text doubles from 6 characters: 786432 is still within the bound of 1048576, and the
    // next step gives 1572864, where the loop ends. Unlike text that nests too deep, this raises a
    // script exception, so the whole call fails.
    EXPECT_FALSE(m_engine.ExecuteString("string s = \"int a;\"; while (s.length() <= 1048576) s += s; exec(s);", nullptr));
    EXPECT_TRUE(LoggedError("Exception: Script text longer than 1 MiB")) << AllMessages();

    // Script files, and the files they include, are read and checked before
    // the builder sees them.
    WriteFile("skin/deep.as", "void deep() {\n" + kDeepTexts[1].statements() + "\n}");
    // The text that includes the deep file is harmless itself. The message must name deep.as and
    // its row for both files, which shows that the check covers included text too.
    WriteFile("skin/main.as", "#include \"deep.as\"\nvoid main() {}");
    for (const char* file : {"skin/deep.as", "skin/main.as"})
    {
        m_log.Clear();
        ASSERT_TRUE(m_engine.StartNewModule(file, nullptr));
        EXPECT_FALSE(m_engine.AddScriptFile(PathOf(file).c_str(), nullptr) && m_engine.BuildModule(nullptr)) << file;
        EXPECT_TRUE(LoggedError("Script nests deeper than 256 levels in " + PathOf("skin/deep.as") + "(2:"))
            << AllMessages();
    }
}

TEST(ScriptNestingTest, CommentsAndStringsDoNotCountAndTheLimitIsExact)
{
    struct SCase
    {
        std::string text;
        int line; // of the refusal, 0 for none
    };
    const std::string deepest = Repeat("(", 256) + Repeat(")", 256);
    // One level more than 256 is refused, and the result is the line where that happens. Lines
    // inside comments and long strings still count as lines: the text with triple quotes spans
    // rows 1 to 3, so its parentheses are in row 4. Brackets need not be closed to be counted. An
    // else-if chain with 254 links just fits, and one more link is too deep.
    for (const SCase& test : {
             SCase{deepest + ";", 0},
             SCase{"\n" + Repeat("(", 257) + Repeat(")", 257) + ";", 2},
             SCase{"// " + Repeat("{", 1000) + "\nx = 1;", 0},
             SCase{"/* " + Repeat("(", 1000) + "\n */ x = 1;", 0},
             SCase{"s = \"" + Repeat("[", 1000) + "\\\"" + Repeat("(", 1000) + "\";", 0},
             SCase{"s = '" + Repeat("{", 1000) + "';", 0},
             SCase{"s = \"\"\"\n" + Repeat("{", 1000) + "\n\"\"\";\nx = " + Repeat("(", 300), 4},
             // Statements after one another, comparisons and a finished
             // chain do not add up.
             SCase{Repeat("if (a) b = c; else d = e;\n", 1000), 0},
             SCase{Repeat("if (a == b && c != d && e <= f && g >= h) {}\n", 1000), 0},
             SCase{Repeat("x = y = z;\n", 1000) + Repeat("f(a = 1, b = 2);", 1000), 0},
             // The chain's links and the last condition's parentheses.
             SCase{"if (a) {}" + Repeat(" else if (b) {}", 254), 0},
             SCase{"if (a) {}" + Repeat(" else if (b) {}", 255), 1},
             SCase{Repeat("x <<= ", 257) + "1;", 1},
         })
    {
        const auto found = FindExcessiveNesting(test.text);
        EXPECT_EQ(found.line, test.line) << test.text.substr(0, 80);
    }
}

TEST_F(ScriptEngineTest, VoidValuesInBitwiseOperationsAreCompileErrorsNotCrashes)
{
    // AngelScript's compiler fails an assertion on these; each is checked in
    // a child process first and refused.
    const char* const bodies[] = {
        "f() & f();",
        "f() | 1;",
        "int x = 1; x | f();",
        "int x = 1; x ^= f();",
        "int x = 1; x <<= f();",
        "bool b = true; (b ? f() : f()) & 1;",
        "array<int> a(8); while (false) { a.sortDesc() & a.sortAsc(); }",
    };
    for (const char* body : bodies)
    {
        SCOPED_TRACE(body);
        // The body is compiled as part of a module first. Since a failed build leaves no f to
        // call, the fragment check further down starts a new module that holds f alone.
        const std::string module = std::string("void f() {}\nvoid main() {\n") + body + "\n}";
        m_log.Clear();
        ASSERT_TRUE(m_engine.StartNewModule("bitwise", nullptr));
        ASSERT_TRUE(m_engine.AddScriptCode("skin", module.c_str(), nullptr));
        EXPECT_FALSE(m_engine.BuildModule(nullptr));
        EXPECT_TRUE(LoggedError("The script compiler fails on the module's scripts")) << AllMessages();

        m_log.Clear();
        ASSERT_TRUE(m_engine.StartNewModule("fragments", nullptr));
        ASSERT_TRUE(m_engine.AddScriptCode("skin", "void f() {}", nullptr));
        ASSERT_TRUE(m_engine.BuildModule(nullptr));
        // The same body as a fragment. The module around it is already built, so the message
        // speaks of this script and not of the module's scripts.
        EXPECT_FALSE(m_engine.ExecuteString(body, nullptr));
        EXPECT_TRUE(LoggedError("The script compiler fails on this script in _LocalScript_")) << AllMessages();
    }

    // The same operators on values still compile, in the module and in a
    // fragment, and run.
    ASSERT_TRUE(m_engine.StartNewModule("bitwise", nullptr));
    ASSERT_TRUE(m_engine.AddScriptCode(
        "skin", "int g = 6 & 3;\nint f(int x) { return (x << 2) | 1; }\nvoid check(const int &in a) {}", nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
    int value = 0;
    // g is 6 & 3 = 2 and f(1) is (1 << 2) | 1 = 5, so the result is 2 ^ 5 = 7. The global's
    // initial value, the function and the fragment each use an operator.
    ASSERT_TRUE(m_engine.EvaluateString("return g ^ f(1);", &value, asTYPEID_INT32, nullptr)) << AllMessages();
    EXPECT_EQ(value, 2 ^ 5);
}

TEST(ScriptCompileGuardTest, OnlyOperatorsOutsideCommentsAndStringsCount)
{
    using Morvo::AngelScriptEngine::UsesBitwiseOperators;
    // The & of a reference parameter is followed by in, out or inout and is no operator.
    EXPECT_FALSE(UsesBitwiseOperators("void f(const string &in a, int &out b, array<int> &inout c) {}"));
    EXPECT_FALSE(UsesBitwiseOperators("bool b = x && y || z ^^ w; // a & b\n/* a | b */ string s = \"a|b\";"));
    // The last text has no operator at all: the two closing brackets of the nested template look
    // like a shift. A yes therefore means that the text may use one.
    for (const char* text : {"a & b", "a|b", "a ^ b", "a << 1", "a >> 1", "x &= 1", "array<array<int>> a;"})
        EXPECT_TRUE(UsesBitwiseOperators(text)) << text;
}

// The child's outcome reaches the engine whatever the host does with its
// children: here SIGCHLD is ignored, so no exit status is left to wait for.
TEST(ScriptCompileGuardTest, TheOutcomeArrivesEvenWhenChildrenAreReapedForTheHost)
{
    using Morvo::AngelScriptEngine::CompileInChildProcess;
    using Morvo::AngelScriptEngine::EChildCompile;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    // Keeps the host's own setting, which applies to the whole process and is put back before the
    // results are checked.
    struct sigaction previous = {};
    ASSERT_EQ(sigaction(SIGCHLD, &ignore, &previous), 0);
    const std::chrono::seconds limit(10);
    // The budget is 64 MiB. The over-budget case asks for 128 MiB in one piece, twice what is
    // allowed.
    const std::size_t memory = std::size_t(64) << 20;
    const EChildCompile completed = CompileInChildProcess([] {}, limit, memory);
    const EChildCompile crashed = CompileInChildProcess([] { std::abort(); }, limit, memory);
    const EChildCompile overBudget = CompileInChildProcess(
        [] {
            // Installed inside the child, so that asAllocMem goes through the script allocator
            // there while the test's own process keeps the one it has.
            Morvo::AngelScriptEngine::InstallScriptAllocator();
            AngelScript::asFreeMem(AngelScript::asAllocMem(std::size_t(128) << 20));
        },
        limit, memory);
    // pause waits for a signal that does not come, so the time limit has to end the child. It is
    // 50 milliseconds here to keep the test short, against 10 seconds for the children that end by
    // themselves.
    const EChildCompile hung =
        CompileInChildProcess([] { pause(); }, std::chrono::milliseconds(50), memory);
    // Nothing between the change and this line may leave the test early, or later tests would run
    // with SIGCHLD ignored. That is why the outcomes are stored first and compared afterwards.
    sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_EQ(completed, EChildCompile::kCompleted);
    EXPECT_EQ(crashed, EChildCompile::kFailed);
    EXPECT_EQ(overBudget, EChildCompile::kOutOfMemory);
    EXPECT_EQ(hung, EChildCompile::kTimedOut);
}
