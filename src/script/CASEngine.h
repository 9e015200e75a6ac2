#pragma once

#include "math/random/CRandomGenerator.h"
#include "script/CScriptWritePolicy.h"
#include "script/IASScript.h"
#include "script/ScriptGarbage.h"
#include "script/ScriptInstances.h"
#include "script/ScriptMemory.h"

#include <angelscript.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace AngelScript
{
class CScriptBuilder;
class CScriptAny;
} // namespace AngelScript

namespace Morvo::Core
{
class IMessageLog;
template <class T>
class IRefCountItem;
} // namespace Morvo::Core

namespace Morvo::AngelScriptEngine
{

// Registers a script library ("OpenGL", "Mv::Graphics") into an engine.
using ScriptLibraryRegistrar = void (*)(AngelScript::asIScriptEngine* engine);
// Set while the program loads by the script libraries; until then a library
// asked for is remembered but nothing is registered.
void SetScriptLibraryRegistrars(ScriptLibraryRegistrar openGL, ScriptLibraryRegistrar graphics);

// The script type "bytecode": one compiled fragment in a counted holder.
using IBytecode = Core::IRefCountItem<IASScript&>;

// One AngelScript engine with its context, the module a skin's scripts are
// built into, the script builder and the base script functions (print, rand,
// exec, compile, eval). Compiler messages and script exceptions go to the
// message log in force. Used from one thread, the thread of its owner.
//
// Every operation with a log argument puts a non-null log in place of the
// engine's log for the call only. Runs on this engine nest on its one
// context, at most 64 deep; a run that lasts longer than the time limit
// (5 s from the start of the outermost run) or allocates more than the
// memory limit (256 MiB net, counted from the start of the outermost run,
// through AngelScript's allocator and, checked every millisecond or so, on
// the process heap) or keeps more than CScriptInstanceLimit::kMaxInstances
// objects of one type alive is aborted. Text nested deeper than
// kMaxScriptNesting never reaches the compiler: it is refused with a compile
// error naming its line.
class CASEngine
{
public:
    class CASScript;

    static constexpr int kMaxNesting = 64;
    static constexpr const char* kLocalScriptSection = "_LocalScript_";
    static constexpr std::chrono::milliseconds kRunTimeLimit{5000};
    // The compiler cannot be interrupted, so its work is bounded by its
    // input: a module is built from at most this much text (its sections and
    // included files together), and a fragment (exec, eval, compile, a
    // skin's script attribute) is at most as long; longer text is refused
    // before compiling.
    static constexpr std::size_t kMaxFragmentSize = std::size_t(1) << 20;
    static constexpr std::size_t kMaxModuleSource = kMaxFragmentSize;
    // Text longer than this, or using the operators the compiler fails an
    // assertion on, is compiled in a child process first, which may take
    // the compile time limit and the memory limit; text that does not
    // compile within them is refused. The compiler takes time quadratic in a
    // function's locals: 16 KiB of them take about 150 ms.
    static constexpr std::size_t kCompileCheckedSize = std::size_t(16) << 10;
    static constexpr std::chrono::milliseconds kCompileTimeLimit{1000};

    CASEngine();
    CASEngine(const CASEngine&) = delete;
    CASEngine& operator=(const CASEngine&) = delete;
    // Runs Shutdown.
    virtual ~CASEngine();

    // Garbage chains are taken apart first (see CScriptGarbageBreaker), so a
    // collection takes time linear in what the scripts made.
    virtual void CollectGarbageStep();
    virtual void CollectGarbage();

    // The log of later calls (borrowed; may be null).
    void SetMessageLog(Core::IMessageLog* log) { m_messageLog = log; }
    Core::IMessageLog* GetMessageLog() const { return m_messageLog; }

    // Sets the engine up anew (the previous one is shut down first). False,
    // with an error naming the refused declaration, when a registration
    // fails; what was created stays until the next setup or shutdown.
    bool RegisterBaseAPI(Core::IMessageLog* log);
    // Releases the engine. Scripts compiled by it stay valid objects, but
    // they no longer run.
    void Shutdown();

    // The engine's user data (type 0) is this wrapper.
    AngelScript::asIScriptEngine* GetScriptEngine() const { return m_engine; }
    AngelScript::asIScriptContext* GetContext() const { return m_context; }
    AngelScript::asIScriptModule* GetModule() const { return m_module; }
    int GetAnyTypeId() const { return m_anyTypeId; }
    // Where this engine's scripts may write files.
    CScriptWritePolicy& GetWritePolicy() { return m_writePolicy; }

    // A new module of that name (replacing one of the same name, whose
    // compiled fragments then no longer run); true when the builder started it.
    bool StartNewModule(const char* name, Core::IMessageLog* log);
    // True when a module is set, else starts one with no name.
    bool EnsureModule();
    bool AddScriptFile(const char* fileName, Core::IMessageLog* log);
    bool AddScriptCode(const char* sectionName, const char* code, Core::IMessageLog* log);
    // Building a module again ends the fragments compiled against it.
    bool BuildModule(Core::IMessageLog* log);
    bool RegisterGlobalProperty(const char* declaration, void* address, Core::IMessageLog* log);

    // Compiles a fragment as a function without result in the module. The
    // caller owns the script; null on any failure. The fragment's first line
    // is reported as line lineOffset + 1 of the section ("_LocalScript_"
    // when empty).
    IASScript* CompileFunction(const char* code, Core::IMessageLog* log, const char* sectionName, int lineOffset);
    // The same with a result type, section "_LocalScript_", offset 0.
    IASScript* CompileFunction(const char* code, int resultTypeId, Core::IMessageLog* log);
    // Compiles the code in the module and runs it once; true when it finished.
    bool ExecuteString(const char* code, Core::IMessageLog* log);
    // The same for an expression's value of the given type, copied to result.
    bool EvaluateString(const char* code, void* result, int resultTypeId, Core::IMessageLog* log);

    // Registers "OpenGL" or "Mv::Graphics" the first time it is asked for;
    // true then, false when asked again or for another name.
    bool RequestLibrary(const char* name);

    // Runs a function nested in the run of this engine that is executing on
    // the thread, under its limits; without one nothing runs (false).
    bool RunNested(AngelScript::asIScriptFunction* function);
    // Shutdown, or when a run is executing, Shutdown once the outermost run
    // has returned.
    void ShutdownWhenIdle();
    // The same for deleting a heap engine: a script may lead to the release
    // of the object that owns its engine.
    void DeleteWhenIdle();

    // For tests: a shorter time limit for runs.
    void SetRunTimeLimit(std::chrono::milliseconds limit) { m_runTimeLimit = limit; }
    // How long compiling one module or fragment checked in a child process
    // may take.
    void SetCompileTimeLimit(std::chrono::milliseconds limit) { m_compileTimeLimit = limit; }
    std::chrono::milliseconds GetCompileTimeLimit() const { return m_compileTimeLimit; }
    // What one outermost run (with the runs nested in it) may allocate.
    void SetMemoryLimit(std::size_t bytes) { m_memory.SetLimit(bytes); }
    std::size_t GetMemoryLimit() const { return m_memory.GetLimit(); }
    // For native functions that work long: true inside a run whose time is up.
    bool IsPastDeadline() const;
    // For native functions that work long, with the context calling them:
    // once the run's time or memory is up, ends it as its next line would
    // (logged, every run on the stack aborted); true then, and the function
    // returns at once.
    bool StopRunIfPastLimits(AngelScript::asIScriptContext* context);

private:
    // Puts a log in place for one call and the previous one back on every
    // way out.
    class CLogScope
    {
    public:
        CLogScope(CASEngine& engine, Core::IMessageLog* log) : m_engine(engine), m_previous(engine.m_messageLog)
        {
            if (log)
                engine.m_messageLog = log;
        }
        CLogScope(const CLogScope&) = delete;
        CLogScope& operator=(const CLogScope&) = delete;
        // The outermost call is the last thing its caller does with the
        // engine: a shutdown or deletion asked for during the run happens
        // here.
        ~CLogScope()
        {
            m_engine.m_messageLog = m_previous;
            if (m_engine.m_shutdownWhenIdle || m_engine.m_deleteWhenIdle)
                m_engine.FinishIdleWork();
        }

    private:
        CASEngine& m_engine;
        Core::IMessageLog* m_previous;
    };

    // Runs the shutdown or deletion asked for during a run once no run is
    // left; `this` may be gone afterwards.
    void FinishIdleWork();
    bool RegisterAddOns();
    bool RegisterScriptInterface();
    void ReportRefused(const char* declaration);
    // Detaches the live scripts compiled into the module (all for null).
    void ReleaseScripts(AngelScript::asIScriptModule* module);

    void OnMessage(const AngelScript::asSMessageInfo* message);
    void OnException(AngelScript::asIScriptContext* context);
    void OnLine(AngelScript::asIScriptContext* context);

    // Reports a text nested too deep as a compile error of the section (rows
    // counted from lineOffset + 1); true then.
    bool RefuseDeepNesting(const char* section, std::string_view code, int lineOffset);
    bool AddCheckedSection(const std::string& sectionName, const std::string& code);
    // Runs a compile in a child process first (the text may make the
    // compiler fail an assertion, or take long); false (logged for the
    // section, or for the module when null) when the child did not come
    // through within the compile time and memory limits.
    bool CompilerSurvives(const char* section, const std::function<void()>& compile);
    bool AddCheckedFile(const std::string& fileName);
    // The builder's include directives come here, so included files are read
    // and checked the same way.
    static int OnInclude(const char* include, const char* from, AngelScript::CScriptBuilder* builder, void* engine);

    AngelScript::asIScriptFunction* CompileLocalScriptFunction(const char* code, int resultTypeId,
                                                               const char* sectionName, int lineOffset);
    bool ExecuteLocalScript(const char* code, void* result, int resultTypeId);
    // Runs a function on the engine's context (nested when it is executing)
    // and copies its result when one is asked for and the types agree.
    bool RunFunction(AngelScript::asIScriptFunction* function, void* result, int resultTypeId, bool typeMustMatch);
    // The time, memory and instance limits of an outermost run start over.
    void BeginRunLimits();
    void CopyResult(void* result, int resultTypeId);
    IBytecode* MakeBytecode(IASScript* script);

    // Work that destroys script objects (garbage collections, discarded or
    // rebuilt modules) runs as the native function of a run of its own: the
    // destructors it calls run under the run's limits, and a dictionary value
    // finds the running context it needs to let go of an object.
    bool RegisterHousekeeping();
    void RunHousekeeping(const std::function<void()>& work);
    static void OnHousekeeping(AngelScript::asIScriptGeneric* generic);
    // Contexts the engine asks for itself (a destructor or a global
    // initialiser running outside our runs) stop at the same limits.
    static AngelScript::asIScriptContext* OnRequestContext(AngelScript::asIScriptEngine* engine, void* self);
    static void OnReturnContext(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context,
                                void* self);
    void ReleaseSpareContexts();
    // The fragment a script hands over, or nullopt (with a script exception
    // when it is too long) when it is not compiled.
    std::optional<std::string> TakeFragment(const void* scriptString);

    // The base script functions. Their string arguments are script strings,
    // read through CopyScriptString.
    void Print(const void* text);
    double Rand(double min, double max);
    bool Exec(const void* code);
    bool ExecBytecode(const IBytecode& bytecode);
    IBytecode* Compile(const void* code);
    AngelScript::CScriptAny* Eval(const void* code);
    AngelScript::CScriptAny* EvalBytecode(const IBytecode& bytecode);
    IBytecode* CompileEval(const void* code);

    AngelScript::asIScriptEngine* m_engine = nullptr;
    AngelScript::asIScriptContext* m_context = nullptr;
    AngelScript::asIScriptModule* m_module = nullptr;
    AngelScript::CScriptBuilder* m_builder = nullptr;
    Core::IMessageLog* m_messageLog = nullptr;
    bool m_openGLRegistered = false;
    bool m_graphicsRegistered = false;
    int m_anyTypeId = 0;
    Math::CRandomGenerator m_random;
    CScriptWritePolicy m_writePolicy;

    // Scripts compiled here and still alive; their functions are released
    // before the engine goes.
    std::unordered_set<CASScript*> m_scripts;
    int m_errorCount = 0;

    int m_runDepth = 0;
    std::chrono::milliseconds m_runTimeLimit = kRunTimeLimit;
    std::chrono::milliseconds m_compileTimeLimit = kCompileTimeLimit;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_timedOut = false;
    CScriptMemoryBudget m_memory;
    // The process heap when the outermost run began, read again every
    // millisecond or so of the run.
    std::size_t m_heapAtStart = 0;
    std::chrono::steady_clock::time_point m_nextHeapCheck;
    // Read every millisecond of a run, and by array allocations.
    CScriptInstanceLimit m_instances;
    std::chrono::steady_clock::time_point m_nextInstanceCheck;
    // A section of the module being built was refused.
    bool m_sectionRefused = false;
    // A section of the module being built uses bitwise or shift operators.
    bool m_moduleUsesBitwise = false;
    // The text of the module's sections so far.
    std::size_t m_moduleSource = 0;
    CScriptGarbageBreaker m_garbage;

    AngelScript::asIScriptFunction* m_housekeeping = nullptr;
    const std::function<void()>* m_pendingHousekeeping = nullptr;
    std::vector<AngelScript::asIScriptContext*> m_spareContexts;
    // The budget in force before each context the engine asked for, put
    // back as it returns them (in the reverse order).
    std::vector<CScriptMemoryBudget*> m_budgetsBeforeRequests;
    bool m_shuttingDown = false;
    bool m_shutdownWhenIdle = false;
    bool m_deleteWhenIdle = false;
};

} // namespace Morvo::AngelScriptEngine
