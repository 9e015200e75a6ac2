/*
 * Drives the script engine with short script texts and checks the returned success flag, the value
 * written through the result pointer and the logged messages. The fixture supplies an engine
 * already set up, with m_log as its log; a test that passes its own log expects the messages there
 * instead. Module code is added in sections and then built, after which fragments can call its
 * functions. A fragment stays tied to the build it was compiled against, so replacing or
 * rebuilding that module ends it. The last test makes a bare engine to see how calls behave before
 * setup.
 */
#include "ScriptTestSupport.h"

#include <angelscript/scriptany.h>

#include <memory>

using namespace AngelScript;
using Morvo::AngelScriptEngine::CASEngine;
using Morvo::AngelScriptEngine::IASScript;
using Morvo::Core::IMessageLog;
using Morvo::CoreUtilities::CMemMessageLog;

namespace
{
// Releases an any handed out by the engine.
struct SAnyRelease
{
    void operator()(CScriptAny* any) const { any->Release(); }
};
using AnyPtr = std::unique_ptr<CScriptAny, SAnyRelease>;

struct SProbe
{
    int GetX() const { return 7; }
};
} // namespace

TEST_F(ScriptEngineTest, SetupFindsTheBaseDeclarationsAndTheAddOns)
{
    asIScriptEngine* engine = m_engine.GetScriptEngine();
    for (const char* declaration : {"void print(const string &in)", "double rand(double min=0,double max=1)",
                                    "bool exec(const string &in)", "bool exec(const bytecode &in)",
                                    "bytecode@ compile(const string &in)", "any@ eval(const string &in)",
                                    "any@ eval(const bytecode &in)", "bytecode@ compileEval(const string &in)"})
        EXPECT_NE(engine->GetGlobalFunctionByDecl(declaration), nullptr) << declaration;
    asITypeInfo* bytecode = engine->GetTypeInfoByDecl("bytecode");
    ASSERT_NE(bytecode, nullptr);
    EXPECT_EQ(bytecode->GetFactoryCount(), 0u);
    for (const char* type : {"string", "array<int>", "file", "ref", "any", "dictionary"})
        EXPECT_NE(engine->GetTypeInfoByDecl(type), nullptr) << type;
    // The id is that of the handle any@, not of any, because results of this type are received in
    // a CScriptAny pointer.
    EXPECT_EQ(m_engine.GetAnyTypeId(), engine->GetTypeIdByDecl("any@"));
    EXPECT_NE(m_engine.GetContext(), nullptr);
    EXPECT_EQ(Errors(), 0) << AllMessages();
}

TEST_F(ScriptEngineTest, SecondSetupReleasesTheFirstEngine)
{
    asIScriptEngine* first = m_engine.GetScriptEngine();
    // The extra reference keeps the first engine alive past the second setup. Without it the
    // pointer would dangle, and the new engine might even get the same address.
    first->AddRef();
    ASSERT_TRUE(m_engine.RegisterBaseAPI(nullptr));
    EXPECT_NE(m_engine.GetScriptEngine(), first);
    EXPECT_EQ(first->Release(), 0); // only this test's reference was left
}

TEST_F(ScriptEngineTest, ApplicationGettersReadAsProperties)
{
    asIScriptEngine* engine = m_engine.GetScriptEngine();
    SProbe probe;
    ASSERT_GE(engine->RegisterObjectType("Probe", 0, asOBJ_REF | asOBJ_NOCOUNT), 0);
    // The declaration has no property keyword, so o.x below resolves only if the engine accepts
    // the get_ prefix alone as an accessor.
    ASSERT_GE(engine->RegisterObjectMethod("Probe", "int get_x()const", asMETHOD(SProbe, GetX), asCALL_THISCALL), 0);
    ASSERT_TRUE(m_engine.RegisterGlobalProperty("Probe o", &probe, nullptr));
    int x = 0;
    EXPECT_TRUE(m_engine.EvaluateString("return o.x;", &x, asTYPEID_INT32, nullptr)) << AllMessages();
    EXPECT_EQ(x, 7);
}

TEST_F(ScriptEngineTest, EvalWrapsExpressionsIntoAReturnedAny)
{
    struct SCase
    {
        const char* text;
        bool hasValue;
        int errors; // -1: at least one
    };
    // One trailing semicolon is accepted, but a blank after it makes the text an error.
    // returnValue merely begins like the return keyword and is an undeclared name, so it has to
    // fail with exactly one error.
    for (const SCase& test : {SCase{"1+2", true, 0}, SCase{"1+2;", true, 0}, SCase{"returnValue + 1", false, 1},
                              SCase{"1+2; ", false, -1}})
    {
        SCOPED_TRACE(test.text);
        CMemMessageLog log;
        // Starts non-null so that a failed eval must store null itself; if it left the pointer
        // alone, the hasValue check below would fail.
        CScriptAny* raw = reinterpret_cast<CScriptAny*>(1);
        ASSERT_TRUE(m_engine.EvaluateString((std::string("return eval(\"") + test.text + "\");").c_str(), &raw,
                                            m_engine.GetAnyTypeId(), &log));
        const AnyPtr result(raw);
        EXPECT_EQ(result != nullptr, test.hasValue);
        if (test.errors < 0)
            EXPECT_GE(log.GetMessagesCount(IMessageLog::kError), 1);
        else
            EXPECT_EQ(log.GetMessagesCount(IMessageLog::kError), test.errors);
        asINT64 value = 0;
        if (result)
        {
            EXPECT_TRUE(result->Retrieve(value) && value == 3);
        }
    }
}

TEST_F(ScriptEngineTest, BytecodeRunsWithExecAndEvalOnlyWhenItHasAResult)
{
    int counter = 0;
    ASSERT_TRUE(m_engine.RegisterGlobalProperty("int counter", &counter, nullptr));
    CScriptAny* raw = reinterpret_cast<CScriptAny*>(1);
    // A compiled statement has no result, so eval gives null, yet the statement does run: counter
    // goes from 0 to 1.
    ASSERT_TRUE(m_engine.EvaluateString("return eval(compile(\"counter += 1;\"));", &raw, m_engine.GetAnyTypeId(), nullptr));
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(counter, 1);

    bool ran = false;
    // The reverse pairing: exec runs an expression's bytecode and reports that it ran instead of
    // its value. counter goes from 1 to 11.
    ASSERT_TRUE(m_engine.EvaluateString("return exec(compileEval(\"counter += 10\"));", &ran, asTYPEID_BOOL, nullptr));
    EXPECT_TRUE(ran);
    EXPECT_EQ(counter, 11);

    ASSERT_TRUE(m_engine.EvaluateString("return eval(compileEval(\"counter * 2\"));", &raw, m_engine.GetAnyTypeId(), nullptr));
    const AnyPtr result(raw);
    asINT64 value = 0;
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Retrieve(value));
    EXPECT_EQ(value, 22);
    EXPECT_EQ(Errors(), 0) << AllMessages();
}

TEST_F(ScriptEngineTest, CompileErrorsNameSectionRowAndColumn)
{
    struct SCase
    {
        int lineOffset;
        const char* where;
    };
    for (const SCase& test : {SCase{41, "Error: "}, SCase{0, "Error: "}})
    {
        CMemMessageLog log;
        EXPECT_EQ(m_engine.CompileFunction("int a = ;", &log, "skin.xml", test.lineOffset), nullptr);
        // The error is in the first line of the text, so its row is the offset plus one: 42 for
        // offset 41, 1 for offset 0. The colon keeps 42 from matching a longer number.
        const std::string row = "in skin.xml(" + std::to_string(test.lineOffset + 1) + ":";
        EXPECT_TRUE(Logged(log, IMessageLog::kError, row)) << row;
        EXPECT_TRUE(Logged(log, IMessageLog::kError, test.where));
    }
    // The engine's own log stayed out of it.
    EXPECT_EQ(m_log.GetEntryCount(), 0);
    // Each log above was destroyed at the end of its pass, so the engine must not be left pointing
    // at one of them.
    EXPECT_EQ(m_engine.GetMessageLog(), &m_log);
}

TEST_F(ScriptEngineTest, ExceptionsAreLoggedWithTheirSection)
{
    EXPECT_FALSE(m_engine.ExecuteString("array<int> a; a[1] = 0;", nullptr));
    EXPECT_TRUE(LoggedError("Exception: Index out of bounds in _LocalScript_(")) << AllMessages();
}

TEST_F(ScriptEngineTest, ModuleSectionsAreBuiltAndSeenByFragments)
{
    ASSERT_TRUE(m_engine.AddScriptCode("main", "int twice(int v) { return 2 * v; }", nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
    int value = 0;
    EXPECT_TRUE(m_engine.EvaluateString("return twice(21);", &value, asTYPEID_INT32, nullptr));
    EXPECT_EQ(value, 42);

    // Replacing the module ends its fragments, which would call into code
    // that is gone; fragments of other modules go on.
    const std::unique_ptr<IASScript> fragment(m_engine.CompileFunction("return twice(4);", asTYPEID_INT32, nullptr));
    ASSERT_NE(fragment, nullptr);
    EXPECT_TRUE(m_engine.StartNewModule("other", nullptr));
    EXPECT_TRUE(fragment->ExecuteWithResult(&value, asTYPEID_INT32, nullptr));
    EXPECT_EQ(value, 8);
    // Compiled while the module named other is current, so it belongs to that one and outlives the
    // replacement in the next line.
    const std::unique_ptr<IASScript> other(m_engine.CompileFunction("return 5;", asTYPEID_INT32, nullptr));
    EXPECT_TRUE(m_engine.StartNewModule("", nullptr));
    EXPECT_FALSE(fragment->ExecuteWithResult(&value, asTYPEID_INT32, nullptr));
    EXPECT_TRUE(other->ExecuteWithResult(&value, asTYPEID_INT32, nullptr));
    EXPECT_EQ(value, 5);

    // So does building the module again.
    ASSERT_TRUE(m_engine.AddScriptCode("main", "int twice(int v) { return 2 * v; }", nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr));
    // Bound to the build just made. The second BuildModule below replaces that code although twice
    // itself does not change, so this fragment must then refuse to run.
    const std::unique_ptr<IASScript> built(m_engine.CompileFunction("return twice(3);", asTYPEID_INT32, nullptr));
    ASSERT_TRUE(m_engine.AddScriptCode("more", "int thrice(int v) { return 3 * v; }", nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr));
    EXPECT_FALSE(built->ExecuteWithResult(&value, asTYPEID_INT32, nullptr));

    EXPECT_TRUE(m_engine.StartNewModule("broken", nullptr));
    EXPECT_TRUE(m_engine.AddScriptCode("bad", "void f() { g(); }", nullptr));
    EXPECT_FALSE(m_engine.BuildModule(nullptr));
    EXPECT_TRUE(LoggedError(" in bad(1:")) << AllMessages();
}

TEST_F(ScriptEngineTest, PrintLogsInformationOrWritesStandardOutput)
{
    ASSERT_TRUE(m_engine.ExecuteString("print(\"to the \" + \"log\" + 1);", nullptr));
    EXPECT_TRUE(Logged(m_log, IMessageLog::kInfo, "to the log1"));

    // Without a log, print goes to standard output. It adds no line break and empty texts add
    // nothing, so the three calls leave just "out".
    m_engine.SetMessageLog(nullptr);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(m_engine.ExecuteString("print(\"\"); print(\"out\"); print(\"\");", nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "out");
}

TEST_F(ScriptEngineTest, RandStaysInItsRange)
{
    bool inRange = false;
    // The check runs inside the script, up to 200 draws in one evaluation. Both ends count as in
    // range, and rand() without arguments uses the declared defaults 0 and 1.
    ASSERT_TRUE(m_engine.EvaluateString("for (int i = 0; i < 100; ++i) { double r = rand(2, 3); if (r < 2 || r > 3) "
                                        "return false; double u = rand(); if (u < 0 || u > 1) return false; } return true;",
                                        &inRange, asTYPEID_BOOL, nullptr));
    EXPECT_TRUE(inRange);
}

namespace
{
int g_openGLCalls = 0;
int g_graphicsCalls = 0;
void CountOpenGL(asIScriptEngine*)
{
    ++g_openGLCalls;
}
void CountGraphics(asIScriptEngine*)
{
    ++g_graphicsCalls;
}
} // namespace

TEST_F(ScriptEngineTest, LibrariesRegisterOnceAndOnlyUnderTheirNames)
{
    // The registrars are set through a free function, not on m_engine, so they would outlast this
    // test if they were not cleared below.
    Morvo::AngelScriptEngine::SetScriptLibraryRegistrars(CountOpenGL, CountGraphics);
    g_openGLCalls = g_graphicsCalls = 0;
    EXPECT_FALSE(m_engine.RequestLibrary(nullptr));
    EXPECT_TRUE(m_engine.RequestLibrary("OpenGL"));
    EXPECT_FALSE(m_engine.RequestLibrary("OpenGL"));
    EXPECT_FALSE(m_engine.RequestLibrary("Graphics"));
    EXPECT_TRUE(m_engine.RequestLibrary("Mv::Graphics"));
    EXPECT_FALSE(m_engine.RequestLibrary("Mv::Graphics"));
    EXPECT_EQ(g_openGLCalls, 1);
    EXPECT_EQ(g_graphicsCalls, 1);

    // A new setup forgets them; without registrars the name is still taken.
    Morvo::AngelScriptEngine::SetScriptLibraryRegistrars(nullptr, nullptr);
    ASSERT_TRUE(m_engine.RegisterBaseAPI(nullptr));
    // The first request after the new setup succeeds with no registrar to call, so the counter
    // stays at 1; the second finds the name taken.
    EXPECT_TRUE(m_engine.RequestLibrary("OpenGL"));
    EXPECT_FALSE(m_engine.RequestLibrary("OpenGL"));
    EXPECT_EQ(g_openGLCalls, 1);
}

// Uses a bare engine instead of the fixture, so no setup has run. Calls that report success must
// report failure here, and the two garbage collection calls, which return nothing, must simply
// come back.
TEST(CASEngineTest, OperationsWithoutSetupFail)
{
    CASEngine engine;
    CMemMessageLog log;
    EXPECT_FALSE(engine.EnsureModule());
    EXPECT_FALSE(engine.AddScriptCode("a", "void f() {}", &log));
    EXPECT_FALSE(engine.BuildModule(&log));
    EXPECT_EQ(engine.CompileFunction("int a;", &log, "", 0), nullptr);
    EXPECT_FALSE(engine.ExecuteString("int a;", &log));
    EXPECT_FALSE(engine.RegisterGlobalProperty("int a", nullptr, &log));
    engine.CollectGarbage();
    engine.CollectGarbageStep();
    EXPECT_EQ(engine.GetMessageLog(), nullptr);
}
