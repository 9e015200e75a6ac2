/*
 * Sets up a script engine, feeds it source text, and compiles and runs modules and fragments under
 * time, memory and instance limits. Setup comes first; sections are then added to a module and
 * built, while fragments are wrapped in a function and run on one shared context. Source passes
 * size and nesting checks on its way to the compiler, and risky or long text is tried in a child
 * process before that. The run depth decides when limits start over and when a shutdown or
 * deletion asked for during a run takes place. Shutdown undoes the setup in a fixed order and may
 * be called repeatedly.
 */
#include "script/CASEngine.h"

#include "core/log/IMessageLog.h"
#include "core/strings/TextExcerpt.h"
#include "script/CASScript.h"
#include "script/ScriptCompileGuard.h"
#include "script/ScriptFiles.h"
#include "script/ScriptNesting.h"

#include <angelscript/scriptbuilder.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{
ScriptLibraryRegistrar g_registerOpenGL = nullptr;
ScriptLibraryRegistrar g_registerGraphics = nullptr;

// The library is prepared once per process, however many engines are made, and the matching
// unprepare waits for process exit, when no single engine's shutdown can pull it from under
// another.
void PrepareProcess()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The allocator goes in before the library's first call here, so memory is not taken from
        // one allocator and given back to another.
        InstallScriptAllocator();
        asPrepareMultithread(nullptr);
        std::atexit([] { asUnprepareMultithread(); });
    });
}
} // namespace

// An engine that has already been asked for a library keeps its flag, so a registrar set
// afterwards is not run for it until that engine is shut down and set up again.
void SetScriptLibraryRegistrars(ScriptLibraryRegistrar openGL, ScriptLibraryRegistrar graphics)
{
    g_registerOpenGL = openGL;
    g_registerGraphics = graphics;
}

CASEngine::CASEngine() = default;

CASEngine::~CASEngine()
{
    Shutdown();
}

bool CASEngine::RegisterBaseAPI(Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    Shutdown();
    PrepareProcess();

    m_engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    if (!m_engine)
        return false;
    // Set before the properties and registrations, so that whatever the engine objects to from
    // here on reaches the log through OnMessage.
    if (m_engine->SetMessageCallback(asMETHOD(CASEngine, OnMessage), this, asCALL_THISCALL) < 0)
        return false;
    // Native functions find their wrapper (and its write policy) here.
    m_engine->SetUserData(this);
    m_instances.Attach(m_engine);
    m_memory.SetInstanceLimit(&m_instances);

    // The engine must not start collecting in the middle of a script's allocation. Collections are
    // started by this class through RunHousekeeping instead.
    m_engine->SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, 0);
    // A reference that may outlive what it refers to (an array element whose
    // array the callee empties) is refused at compile time.
    m_engine->SetEngineProperty(asEP_ALLOW_UNSAFE_REFERENCES, 0);
    // Fewer cues make scripts faster, yet the line callback still comes on function entry and
    // inside loops, so endless loops and recursion still reach OnLine and its limits.
    m_engine->SetEngineProperty(asEP_BUILD_WITHOUT_LINE_CUES, 1);
    m_engine->SetEngineProperty(asEP_OPTIMIZE_BYTECODE, 1);
    const int characterLiterals = m_engine->SetEngineProperty(asEP_USE_CHARACTER_LITERALS, 1);
    m_engine->SetEngineProperty(asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
    m_engine->SetEngineProperty(asEP_PROPERTY_ACCESSOR_MODE, 2);
    // Unbounded recursion in a script ends as a script exception at this depth, or at the 4 MiB
    // stack size set next, whichever comes first.
    m_engine->SetEngineProperty(asEP_MAX_CALL_STACK_SIZE, 10000);
    m_engine->SetEngineProperty(asEP_MAX_STACK_SIZE, 4 * 1024 * 1024);
    // No JIT compiler here: scripts behave the same without one.
    if (characterLiterals < 0)
        return false;

    if (!RegisterAddOns())
        return false;
    // Looked up between the two registration steps: the type has to exist before its id can be
    // asked for.
    m_anyTypeId = m_engine->GetTypeIdByDecl("any@");
    if (!RegisterScriptInterface())
        return false;

    m_context = m_engine->CreateContext();
    if (!m_context || !RegisterHousekeeping())
        return false;
    m_context->SetExceptionCallback(asMETHOD(CASEngine, OnException), this, asCALL_THISCALL);
    // This callback is what enforces the run limits on the context. Without it a script could run
    // on past its deadline.
    m_context->SetLineCallback(asMETHOD(CASEngine, OnLine), this, asCALL_THISCALL);

    // Created last, so after a failed setup there is no builder and StartNewModule returns false
    // instead of working with a half-registered engine.
    m_builder = new CScriptBuilder();
    m_builder->SetIncludeCallback(&CASEngine::OnInclude, this);
    return true;
}

void CASEngine::ReleaseScripts(asIScriptModule* module)
{
    // The scripts may outlive the engine (a model releases its commands after
    // its engine): their functions must go while the engine still exists.
    for (auto script = m_scripts.begin(); script != m_scripts.end();)
    {
        if (module && (*script)->m_module != module)
        {
            ++script;
            continue;
        }
        (*script)->Detach();
        // erase returns the element after the removed one, so the loop goes on without touching an
        // invalid iterator.
        script = m_scripts.erase(script);
    }
}

// The order matters: scripts let go of their functions, modules and garbage go while a context can
// still run destructors, then the contexts are released, then the engine. Each pointer is tested
// and cleared, so a second call, or one after a setup that failed halfway, finds less to do.
void CASEngine::Shutdown()
{
    // The request is met by this call. RegisterBaseAPI calls it inside a log scope, and a flag
    // left set would make the end of that scope tear down the engine just created.
    m_shutdownWhenIdle = false;
    ReleaseScripts(nullptr);
    if (m_engine)
    {
        // The engine collects its garbage as it goes, after the modules have
        // let their variables go: they go here, and the chains that leaves
        // are taken apart first.
        RunHousekeeping([this] {
            // Discarding takes the module out of the engine's list, so the next one moves to index
            // 0 and the loop ends when the list is empty.
            while (m_engine->GetModuleCount() > 0)
                m_engine->GetModuleByIndex(0)->Discard();
            m_garbage.BreakAll(m_engine);
            m_engine->GarbageCollect(asGC_FULL_CYCLE, 1);
        });
        m_shuttingDown = true;
        ReleaseSpareContexts();
    }
    // The member is null before the release starts, so anything reached from it finds no context,
    // and RunFunction refuses to run.
    if (m_context)
        std::exchange(m_context, nullptr)->Release();
    m_housekeeping = nullptr;
    if (m_engine)
    {
        m_instances.Detach();
        std::exchange(m_engine, nullptr)->ShutDownAndRelease();
    }
    m_shuttingDown = false;
    delete std::exchange(m_builder, nullptr);
    m_module = nullptr;
    // Library registrations went with the engine. With the flags cleared, RequestLibrary registers
    // them again in the next one.
    m_openGLRegistered = false;
    m_graphicsRegistered = false;
    m_anyTypeId = 0;
    // Frees the library's data for this thread, so it comes after the engine. AngelScript declines
    // while a context is still active on the thread, such as one of another engine that led here.
    asThreadCleanup();
}

void CASEngine::ReportRefused(const char* declaration)
{
    if (!m_messageLog)
        return;
    std::string text = "Error: the script engine refused \"";
    text += declaration;
    text += "\"";
    m_messageLog->Log(Core::IMessageLog::kError, text.c_str(), 0);
}

// Errors are counted even with no log in place; only the text is dropped then. A logged line looks
// like "Error: text in main.as(12:5)", and a message without a section has no position.
void CASEngine::OnMessage(const asSMessageInfo* message)
{
    if (message->type == asMSGTYPE_ERROR)
        ++m_errorCount;
    if (!m_messageLog)
        return;
    std::string text = message->type == asMSGTYPE_ERROR     ? "Error: "
                       : message->type == asMSGTYPE_WARNING ? "Warning: "
                                                            : "";
    text += message->message ? message->message : "";
    if (message->section && *message->section)
    {
        text += " in ";
        text += message->section;
        text += "(" + std::to_string(message->row) + ":" + std::to_string(message->col) + ")";
    }
    const int type = message->type == asMSGTYPE_ERROR     ? Core::IMessageLog::kError
                     : message->type == asMSGTYPE_WARNING ? Core::IMessageLog::kWarning
                                                          : Core::IMessageLog::kInfo;
    m_messageLog->Log(type, text.c_str(), 0);
}

void CASEngine::OnException(asIScriptContext* context)
{
    if (!m_messageLog)
        return;
    std::string text = "Exception: ";
    const char* exception = context->GetExceptionString();
    text += exception ? exception : "";
    const char* section = nullptr;
    int column = 0;
    const int line = context->GetExceptionLineNumber(&column, &section);
    if (section && *section)
    {
        text += " in ";
        text += section;
        text += "(" + std::to_string(line) + ":" + std::to_string(column) + ")";
    }
    m_messageLog->Log(Core::IMessageLog::kError, text.c_str(), 0);
}

// The checks run from cheap to dear: the flag, then the heap and the object counts at intervals.
// When several limits are passed at once, memory is named first, then instances, then time.
void CASEngine::OnLine(asIScriptContext* context)
{
    // Every line: a native call in a loop may take long, and the run ends at
    // the first line past its deadline. Once the limit has passed, every run
    // still on the stack is aborted at its next cue.
    if (m_timedOut)
    {
        context->Abort();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    bool heapExceeded = false;
    if (now >= m_nextHeapCheck)
    {
        // The sizes are unsigned, so the comparison comes before the subtraction: a heap that
        // shrank from 300 to 100 MiB would otherwise wrap to a huge growth. With a start of 100
        // MiB and a limit of 256 MiB, the run ends above 356 MiB.
        const std::size_t heap = GetProcessHeapInUse();
        heapExceeded = heap > m_heapAtStart && heap - m_heapAtStart > m_memory.GetLimit();
        // Reading the heap walks its free lists, milliseconds after many
        // frees: the next reading waits ten times as long as this one took.
        const auto read = std::chrono::steady_clock::now();
        // A reading that took 2 ms puts the next one 20 ms later; one of 0.05 ms would give 0.5 ms
        // and is raised to the 1 ms minimum. Reading thus costs at most about a tenth of the run.
        m_nextHeapCheck = read + std::max<std::chrono::steady_clock::duration>(std::chrono::milliseconds(1),
                                                                               10 * (read - now));
    }
    // This flag is cheap enough for each call, while the counts themselves are read at most once a
    // millisecond.
    bool instancesExceeded = m_memory.IsInstanceLimitExceeded();
    if (now >= m_nextInstanceCheck)
    {
        m_nextInstanceCheck = now + std::chrono::milliseconds(1);
        instancesExceeded = instancesExceeded || m_instances.IsExceeded();
    }
    std::string reason;
    if (m_memory.IsExceeded() || heapExceeded)
        reason = "Script aborted: used more than " + std::to_string(m_memory.GetLimit() >> 20) + " MiB of memory";
    else if (instancesExceeded)
        reason = "Script aborted: out of memory, more than " +
                 std::to_string(CScriptInstanceLimit::kMaxInstances) + " objects of one type";
    else if (now >= m_deadline)
        reason = "Script aborted: ran for more than 5 s";
    else
        return;
    if (m_messageLog)
    {
        const char* section = nullptr;
        context->GetLineNumber(0, nullptr, &section);
        if (section && *section)
        {
            reason += " in ";
            reason += section;
        }
        m_messageLog->Log(Core::IMessageLog::kError, reason.c_str(), 0);
    }
    // Set after the message, so the limit is logged once: the outer runs take the early branch
    // above and abort silently. BeginRunLimits clears it for the next outermost run.
    m_timedOut = true;
    context->Abort();
}

// Between runs the deadline and the flag are left over from the last run, hence the depth test.
// The answer is also true once a run was stopped for memory or instances, since these set the same
// flag.
bool CASEngine::IsPastDeadline() const
{
    return m_runDepth > 0 && (m_timedOut || std::chrono::steady_clock::now() >= m_deadline);
}

// Goes through OnLine so that a long native call obeys the same checks and logs the same message
// as a script line. Outside a run the limits are stale, and nothing is checked.
bool CASEngine::StopRunIfPastLimits(asIScriptContext* context)
{
    if (m_runDepth == 0 || !context)
        return false;
    OnLine(context);
    return m_timedOut;
}

bool CASEngine::RefuseDeepNesting(const char* section, std::string_view code, int lineOffset)
{
    const SScriptPosition deepest = FindExcessiveNesting(code);
    if (!deepest.line || !m_engine)
        return false;
    const std::string message = "Script nests deeper than " + std::to_string(kMaxScriptNesting) + " levels";
    m_engine->WriteMessage(section ? section : "", lineOffset + deepest.line, deepest.column, asMSGTYPE_ERROR,
                           message.c_str());
    return true;
}

// Each refusal sets m_sectionRefused, which makes the later BuildModule fail even if the caller
// ignores the false returned here.
bool CASEngine::AddCheckedSection(const std::string& sectionName, const std::string& code)
{
    // The minimum keeps the unsigned subtraction from wrapping. With 700 KiB already taken, 324
    // KiB are left, and a section of exactly that size still passes.
    if (code.size() > kMaxModuleSource - std::min(m_moduleSource, kMaxModuleSource))
    {
        m_engine->WriteMessage(sectionName.c_str(), 0, 0, asMSGTYPE_ERROR,
                               "Scripts longer than 1 MiB in all are not compiled");
        m_sectionRefused = true;
        return false;
    }
    // Counted before the builder gets the text: it calls OnInclude for include directives, which
    // leads back into this method, and the included files must share the room that is left.
    m_moduleSource += code.size();
    if (RefuseDeepNesting(sectionName.c_str(), code, 0))
    {
        m_sectionRefused = true;
        return false;
    }
    // One section with such operators marks the whole module, because the sections are compiled
    // together.
    m_moduleUsesBitwise = m_moduleUsesBitwise || UsesBitwiseOperators(code);
    // The builder answers 0 for a section name it already holds, as when two files include a
    // third; that counts as success.
    return m_builder->AddSectionFromMemory(sectionName.c_str(), code.c_str(), static_cast<unsigned>(code.size()), 0) >= 0;
}

// A trial run whose outcome is only whether the compiler came through. Ordinary compile errors
// still count as completed: the child's messages are dropped, and the caller compiles again in
// this process, where the errors are logged and the result is kept.
bool CASEngine::CompilerSurvives(const char* section, const std::function<void()>& compile)
{
    const EChildCompile outcome = CompileInChildProcess(
        [this, &compile] {
            // The child only compiles: no initialiser runs, nothing is logged.
            m_engine->ClearMessageCallback();
            m_engine->SetEngineProperty(asEP_INIT_GLOBAL_VARS_AFTER_BUILD, 0);
            compile();
        },
        m_compileTimeLimit, m_memory.GetLimit());
    if (outcome == EChildCompile::kCompleted)
        return true;
    const std::string what = section ? "this script" : "the module's scripts";
    std::string message = "The script compiler fails on " + what;
    if (outcome == EChildCompile::kTimedOut)
        message =
            "Compiling " + what + " takes more than " + std::to_string(m_compileTimeLimit.count()) + " ms";
    else if (outcome == EChildCompile::kOutOfMemory)
        message = "Compiling " + what + " takes more than " + std::to_string(m_memory.GetLimit() >> 20) +
                  " MiB of memory";
    m_engine->WriteMessage(section ? section : "", 0, 0, asMSGTYPE_ERROR, message.c_str());
    return false;
}

// The absolute path becomes the section name, and the builder hands that name back to OnInclude as
// the origin, so includes within this file resolve against its folder.
bool CASEngine::AddCheckedFile(const std::string& fileName)
{
    std::string code;
    const std::string path = AbsolutePath(fileName);
    if (m_writePolicy.CheckReadable(path.c_str()) == CScriptWritePolicy::kOutside)
    {
        const std::string message =
            CoreUtilities::TextExcerpt(fileName) + ": script file refused, " + CScriptWritePolicy::kOutside;
        m_engine->WriteMessage(path.c_str(), 0, 0, asMSGTYPE_ERROR, message.c_str());
        m_sectionRefused = true;
        return false;
    }
    if (!ReadScriptFile(path.c_str(), code))
    {
        const std::string message =
            "Cannot read the script file \"" + CoreUtilities::TextExcerpt(fileName) + "\"";
        m_engine->WriteMessage(path.c_str(), 0, 0, asMSGTYPE_ERROR, message.c_str());
        m_sectionRefused = true;
        return false;
    }
    return AddCheckedSection(path, code);
}

int CASEngine::OnInclude(const char* include, const char* from, CScriptBuilder*, void* engine)
{
    // As the builder resolves an include itself: relative to the including
    // section's folder.
    std::string path = include ? include : "";
    const std::string origin = from ? from : "";
    // A leading slash or a colon, as in a drive letter, marks a path to be left alone. Otherwise
    // "lib/x.as" included from "/skins/a/main.as" becomes "/skins/a/lib/x.as"; an origin without a
    // folder leaves the path as written.
    if (!path.empty() && path[0] != '/' && path[0] != '\\' && path.find(':') == std::string::npos)
    {
        const std::string::size_type slash = origin.find_last_of("/\\");
        if (slash != std::string::npos)
            path = origin.substr(0, slash + 1) + path;
    }
    return static_cast<CASEngine*>(engine)->AddCheckedFile(path) ? 0 : -1;
}

bool CASEngine::StartNewModule(const char* name, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    // Cleared first, so an early return leaves no pointer to a module that is about to be
    // replaced.
    m_module = nullptr;
    if (!m_builder || !m_engine)
        return false;
    // A replaced module takes the code of its functions with it, and a
    // fragment calling one would fail an assertion of the engine: its
    // fragments stop running instead.
    if (asIScriptModule* replaced = m_engine->GetModule(name ? name : "", asGM_ONLY_IF_EXISTS))
    {
        ReleaseScripts(replaced);
        // Discarding destroys the module's global variables, whose script destructors may run, so
        // it happens as a housekeeping run.
        RunHousekeeping([replaced] { replaced->Discard(); });
    }
    // These three describe the sections gathered so far and start over with the module; a refusal
    // or size left from the previous one would count against the new one.
    m_sectionRefused = false;
    m_moduleUsesBitwise = false;
    m_moduleSource = 0;
    const int result = m_builder->StartNewModule(m_engine, name ? name : "");
    m_module = m_builder->GetModule();
    return result >= 0;
}

bool CASEngine::EnsureModule()
{
    return m_module || StartNewModule(nullptr, nullptr);
}

bool CASEngine::AddScriptFile(const char* fileName, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    if (!fileName || !EnsureModule())
        return false;
    return AddCheckedFile(fileName);
}

bool CASEngine::AddScriptCode(const char* sectionName, const char* code, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    if (!code || !EnsureModule())
        return false;
    return AddCheckedSection(sectionName ? sectionName : "", code);
}

bool CASEngine::BuildModule(Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    if (!EnsureModule())
        return false;
    // Building again discards what the module held before.
    const bool rebuilt =
        m_module->GetFunctionCount() > 0 || m_module->GetGlobalVarCount() > 0 || m_module->GetObjectTypeCount() > 0;
    if (rebuilt)
        ReleaseScripts(m_module);
    // A section refused since the module began fails the build as well, so
    // the module never runs without it.
    bool built = false;
    // Judged on all sections together: two of 10 KiB make 20 KiB, which is over the 16 KiB
    // threshold, so the build is tried in a child process.
    const bool large = m_moduleSource > kCompileCheckedSize;
    // The exchange comes first in the condition, so the flag is cleared whichever way the test
    // goes. The child process is started only for a large module or one with bitwise operators.
    const bool checked = (!std::exchange(m_moduleUsesBitwise, false) && !large) ||
                         CompilerSurvives(nullptr, [this] { m_builder->BuildModule(); });
    if (!checked)
        built = false;
    else if (rebuilt)
        RunHousekeeping([this, &built] { built = m_builder->BuildModule() >= 0; });
    else
        built = m_builder->BuildModule() >= 0;
    // The build has been attempted even with a section refused, so errors in the other sections
    // are logged too. Clearing the flag lets the refusal fail one build, not the following ones.
    const bool refused = std::exchange(m_sectionRefused, false);
    return built && !refused;
}

// The engine keeps the address rather than a copy of the value, so the variable must outlive the
// engine.
bool CASEngine::RegisterGlobalProperty(const char* declaration, void* address, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    return m_engine && declaration && m_engine->RegisterGlobalProperty(declaration, address) >= 0;
}

// Wraps the fragment in a function of the wanted result type and compiles that. The caller gets a
// reference it must release, or null after a failure.
asIScriptFunction* CASEngine::CompileLocalScriptFunction(const char* code, int resultTypeId, const char* sectionName,
                                                         int lineOffset)
{
    if (!m_engine || !code)
        return nullptr;
    const char* section = sectionName && *sectionName ? sectionName : kLocalScriptSection;
    const std::size_t length = std::strlen(code);
    if (length > kMaxFragmentSize)
    {
        m_engine->WriteMessage(section, lineOffset + 1, 0, asMSGTYPE_ERROR,
                               "Script text longer than 1 MiB is not compiled");
        return nullptr;
    }
    if (RefuseDeepNesting(section, code, lineOffset))
        return nullptr;
    // Null for void and for primitive types. For others, a reference is held until the compile is
    // over, so the type cannot go away meanwhile.
    asITypeInfo* resultType = resultTypeId ? m_engine->GetTypeInfoById(resultTypeId) : nullptr;
    const char* declaration = resultTypeId ? m_engine->GetTypeDeclaration(resultTypeId, true) : nullptr;
    std::string text = declaration ? declaration : "void";
    text += " _LocalScript_() {\n";
    text += code;
    // The line break ends a trailing "//" comment that would swallow the brace, and the semicolon
    // closes a last statement written without one.
    text += "\n;}";

    if (resultType)
        resultType->AddRef();
    // Without a current module, a new one of this name replaces the one made for the previous
    // fragment.
    asIScriptModule* module = m_module ? m_module : m_engine->GetModule(kLocalScriptSection, asGM_ALWAYS_CREATE);
    asIScriptFunction* function = nullptr;
    // May run twice, in the child process and then here. The wrapper puts the code's first line on
    // row 2, so an offset of lineOffset - 1 reports it as lineOffset + 1. With flags of 0 the
    // function is not added to the module, so repeated fragments do not collide on the name.
    const auto compile = [&] {
        // The wrapper's own first line takes one row.
        if (module->CompileFunction(section, text.c_str(), lineOffset - 1, 0, &function) < 0 && function)
            std::exchange(function, nullptr)->Release();
    };
    const bool quick = length <= kCompileCheckedSize && !UsesBitwiseOperators(code);
    if (module && (quick || CompilerSurvives(section, compile)))
        compile();
    if (resultType)
        resultType->Release();
    return function;
}

// EnsureModule runs first, so the fragment is compiled in m_module, and the script gets that same
// module for ReleaseScripts to find it by.
IASScript* CASEngine::CompileFunction(const char* code, Core::IMessageLog* log, const char* sectionName, int lineOffset)
{
    const CLogScope scope(*this, log);
    if (!EnsureModule() || !m_context)
        return nullptr;
    asIScriptFunction* function = CompileLocalScriptFunction(code, 0, sectionName, lineOffset);
    return function ? new CASScript(*this, function, m_module) : nullptr;
}

IASScript* CASEngine::CompileFunction(const char* code, int resultTypeId, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    if (!EnsureModule() || !m_context)
        return nullptr;
    asIScriptFunction* function = CompileLocalScriptFunction(code, resultTypeId, kLocalScriptSection, 0);
    return function ? new CASScript(*this, function, m_module) : nullptr;
}

bool CASEngine::ExecuteString(const char* code, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    return ExecuteLocalScript(code, nullptr, 0);
}

// No return is added to the code: for an int result it has to read like "return 2 + 3;".
bool CASEngine::EvaluateString(const char* code, void* result, int resultTypeId, Core::IMessageLog* log)
{
    const CLogScope scope(*this, log);
    return ExecuteLocalScript(code, result, resultTypeId);
}

bool CASEngine::ExecuteLocalScript(const char* code, void* result, int resultTypeId)
{
    asIScriptFunction* function = CompileLocalScriptFunction(code, resultTypeId, kLocalScriptSection, 0);
    if (!function)
        return false;
    const bool finished = RunFunction(function, result, resultTypeId, false);
    // Drops the reference from the compile; the function is needed for this one run only.
    function->Release();
    return finished;
}

// Runs on the one context, saving its state first when it is already executing. An exception or
// abort gives false. A finished run with another return type also gives false if typeMustMatch is
// set, and its value is never copied.
bool CASEngine::RunFunction(asIScriptFunction* function, void* result, int resultTypeId, bool typeMustMatch)
{
    if (!function || !m_context)
        return false;
    // Depths 0 to 63 may start a run; at 64 the calling script gets an exception instead.
    if (m_runDepth >= kMaxNesting)
    {
        // A script that keeps running scripts would otherwise nest native
        // frames until the stack overflows.
        if (asIScriptContext* caller = asGetActiveContext())
            caller->SetException("Script nesting deeper than 64 levels");
        return false;
    }
    // Whether the context runs on top of the stack or under a script of
    // another engine, its state is kept aside for the inner run.
    const bool nested = m_context->GetState() == asEXECUTION_ACTIVE;
    if (nested && m_context->PushState() < 0)
        return false;
    // Nested runs keep the limits of the outermost one: if that has used 4 of its 5 seconds, a run
    // nested in it has one second left.
    if (m_runDepth == 0)
    {
        // Garbage counts against the instance limit until it is collected: a
        // run that starts past the limit collects first, or it could not even
        // let go of what it keeps.
        if (!nested && function != m_housekeeping && m_instances.IsExceeded())
            CollectGarbage();
        // Comes after the collection, so the time that took is not charged to this run. The
        // housekeeping function is exempt from the test above, or collecting would lead to
        // collecting again.
        BeginRunLimits();
    }
    // Until the context has let go of what the run made.
    const CMemoryBudgetScope budget(&m_memory);
    // Raised after the last early return, so each increment meets the decrement below.
    ++m_runDepth;

    bool succeeded = false;
    if (m_context->Prepare(function) >= 0 && m_context->Execute() == asEXECUTION_FINISHED)
    {
        const bool sameType = function->GetReturnTypeId() == resultTypeId;
        succeeded = sameType || !typeMustMatch;
        // Copied before PopState or Unprepare, since the context lets go of the return value
        // there.
        if (sameType && result && resultTypeId != 0)
            CopyResult(result, resultTypeId);
    }

    --m_runDepth;
    if (nested)
        m_context->PopState();
    else
        m_context->Unprepare();
    return succeeded;
}

// Reached from the end of a log scope. Scopes inside a run leave at once, and the request waits
// for the outermost one. Deletion goes before shutdown because the destructor shuts down anyway.
void CASEngine::FinishIdleWork()
{
    if (m_runDepth > 0)
        return;
    if (m_deleteWhenIdle)
    {
        // The destructor's own shutdown may end a scope of its own.
        m_deleteWhenIdle = false;
        m_shutdownWhenIdle = false;
        // No member may be touched after this; the log scope that called here ends without using
        // the engine again.
        delete this;
    }
    else if (m_shutdownWhenIdle)
    {
        m_shutdownWhenIdle = false;
        Shutdown();
    }
}

// The active context is required as well as a run depth, so a call from outside a script does not
// start an outermost run with fresh limits.
bool CASEngine::RunNested(asIScriptFunction* function)
{
    if (m_runDepth == 0 || !asGetActiveContext())
        return false;
    return RunFunction(function, nullptr, 0, false);
}

void CASEngine::ShutdownWhenIdle()
{
    if (m_runDepth > 0)
        m_shutdownWhenIdle = true;
    else
        Shutdown();
}

// Without a run the object is gone when this returns, so the caller must drop its pointer either
// way.
void CASEngine::DeleteWhenIdle()
{
    if (m_runDepth > 0)
        m_deleteWhenIdle = true;
    else
        delete this;
}

void CASEngine::BeginRunLimits()
{
    m_deadline = std::chrono::steady_clock::now() + m_runTimeLimit;
    m_timedOut = false;
    m_memory.Reset();
    m_heapAtStart = GetProcessHeapInUse();
    // Both checks are due at once, so the first line callback of the run already reads the heap
    // and the counts.
    m_nextHeapCheck = std::chrono::steady_clock::now();
    m_nextInstanceCheck = m_nextHeapCheck;
}

void CASEngine::CopyResult(void* result, int resultTypeId)
{
    // Tested before the object mask, because a handle's type id carries object bits too.
    if (resultTypeId & asTYPEID_OBJHANDLE)
    {
        // The context keeps its own reference and drops it afterwards, so one is added for the
        // caller, who must release it. What the result held before is overwritten without a
        // release.
        void* object = m_context->GetReturnObject();
        *static_cast<void**>(result) = object;
        if (object)
            m_engine->AddRefScriptObject(object, m_engine->GetTypeInfoById(resultTypeId));
    }
    else if (resultTypeId & asTYPEID_MASK_OBJECT)
    {
        // Assigns by value, so result must already point to a constructed object of that type.
        m_engine->AssignScriptObject(result, m_context->GetReturnObject(), m_engine->GetTypeInfoById(resultTypeId));
    }
    else
    {
        // Copies as many bytes as the type has, 8 for a double and 1 for a bool, so the buffer
        // must be at least that large.
        std::memcpy(result, m_context->GetAddressOfReturnValue(), m_engine->GetSizeOfPrimitiveType(resultTypeId));
    }
}

// The flag is set even when no registrar or engine is there, so the first request for a known name
// gives true either way. A first "OpenGL" sets registered and returns it at the second test; a
// repeated one gives false.
bool CASEngine::RequestLibrary(const char* name)
{
    if (!name)
        return false;
    bool registered = false;
    if (!m_openGLRegistered && std::strcmp(name, "OpenGL") == 0)
    {
        m_openGLRegistered = true;
        if (g_registerOpenGL && m_engine)
            g_registerOpenGL(m_engine);
        registered = true;
    }
    if (m_graphicsRegistered || std::strcmp(name, "Mv::Graphics") != 0)
        return registered;
    m_graphicsRegistered = true;
    if (g_registerGraphics && m_engine)
        g_registerGraphics(m_engine);
    return true;
}

void CASEngine::CollectGarbageStep()
{
    if (!m_engine)
        return;
    RunHousekeeping([this] {
        // Chains are prepared before the step, as one step may already destroy objects.
        m_garbage.BeforeStep(m_engine);
        m_engine->GarbageCollect(asGC_ONE_STEP, 1);
    });
}

// Unlike a step, this goes through a full cycle before returning. RunFunction also calls it before
// an outermost run that would start over the instance limit.
void CASEngine::CollectGarbage()
{
    if (!m_engine)
        return;
    RunHousekeeping([this] {
        m_garbage.BreakAll(m_engine);
        m_engine->GarbageCollect(asGC_FULL_CYCLE, 1);
    });
}

} // namespace Morvo::AngelScriptEngine
