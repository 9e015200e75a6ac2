// The base script functions of CASEngine and their registration.
#include "core/containers/RefCountItem.h"
#include "core/log/IMessageLog.h"
#include "script/CASEngine.h"
#include "script/CASFile.h"
#include "script/ScriptArray.h"
#include "script/ScriptStrings.h"

#include <angelscript/scriptany.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scripthandle.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>

#include <cstdio>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{
using Bytecode = Core::RefCountItem<IASScript&, Core::OwnedPtr<IASScript>>;

// The script engine calls these two with the object as the last argument, so scripts' handles
// drive the item's own reference count.
void AddRefBytecode(IBytecode* bytecode)
{
    bytecode->AddRef();
}

void ReleaseBytecode(IBytecode* bytecode)
{
    bytecode->Release();
}

// eval's return statement: a text without "return" anywhere becomes the
// value of an any, one final ';' left out.
std::string MakeReturnStatement(const std::string& text)
{
    if (text.find("return") != std::string::npos)
        return text;
    // The text "2 * 3;" becomes "return any(2 * 3);". The semicolon has to go because it would
    // otherwise end up inside the parentheses.
    std::string expression = text;
    if (!expression.empty() && expression.back() == ';')
        expression.pop_back();
    return "return any(" + expression + ");";
}

// One row of the registration tables: the call that registers an add-on, and a declaration whose
// presence proves that it worked.
struct SAddOn
{
    void (*registerAddOn)(asIScriptEngine*);
    // What must be found afterwards, and the name used when it is not.
    const char* declaration;
    // Chooses the lookup: a global function is found by its full declaration, a type by its type
    // name.
    bool isFunction;
};

// Long sorts ask the engine running them whether the run is over.
bool StopRunPastLimits(asIScriptContext* context)
{
    // The engine's user data holds the CASEngine. Without it there are no limits to ask about, and
    // the sort goes on.
    auto* engine = static_cast<CASEngine*>(context->GetEngine()->GetUserData());
    return engine && engine->StopRunIfPastLimits(context);
}

// Fits the two-argument registration to the one-argument signature the table expects.
void RegisterArrayAsDefault(asIScriptEngine* engine)
{
    // A refused registration reaches the message callback, where the caller
    // counts it.
    static_cast<void>(RegisterBoundedScriptArray(engine, StopRunPastLimits));
}
} // namespace

// Registers in dependency order and stops at the first refusal. It has to run before
// RegisterScriptInterface, whose declarations use string and any.
bool CASEngine::RegisterAddOns()
{
    // The order of rows matters: join names both string and array, so those two types must already
    // exist.
    const SAddOn before[] = {
        {RegisterStdString, "string", false},
        {RegisterArrayAsDefault, "array<int>", false},
        {RegisterStdStringUtils, "string join(const array<string>&in, const string&in)", true},
        {RegisterScriptMath, "float cos(float)", true},
    };
    const SAddOn after[] = {
        {RegisterScriptHandle, "ref", false},
        {RegisterScriptAny, "any", false},
        {RegisterScriptDictionary, "dictionary", false},
    };
    // The add-ons do not report refusals themselves; the engine does, through
    // the message callback.
    auto registerAll = [this](const auto& addOns) {
        for (const SAddOn& addOn : addOns)
        {
            // A count taken before each add-on makes an error show up as a difference, whatever
            // was counted earlier.
            const int errors = m_errorCount;
            addOn.registerAddOn(m_engine);
            // The lookup also catches an add-on that raised no error but left its type or function
            // missing.
            const bool found = addOn.isFunction ? m_engine->GetGlobalFunctionByDecl(addOn.declaration) != nullptr
                                                : m_engine->GetTypeInfoByDecl(addOn.declaration) != nullptr;
            if (errors != m_errorCount || !found)
            {
                ReportRefused(addOn.declaration);
                return false;
            }
        }
        return true;
    };
    if (!registerAll(before))
        return false;
    // Comes after the first table because the file methods take and return string. A non-null
    // result is the declaration that was refused.
    if (const char* refused = RegisterScriptFile(m_engine, m_writePolicy))
    {
        ReportRefused(refused);
        return false;
    }
    return registerAll(after);
}

// Works in two groups around the type bytecode: the functions in the second group name it in their
// declarations, so it must be registered between them.
bool CASEngine::RegisterScriptInterface()
{
    struct SFunction
    {
        const char* declaration;
        asSFuncPtr function;
    };
    const SFunction first[] = {
        {"void print(const string &in)", asMETHOD(CASEngine, Print)},
        {"double rand(double min=0,double max=1)", asMETHOD(CASEngine, Rand)},
    };
    const SFunction second[] = {
        {"bool exec(const string &in)", asMETHOD(CASEngine, Exec)},
        {"bool exec(const bytecode &in)", asMETHOD(CASEngine, ExecBytecode)},
        {"bytecode@ compile(const string &in)", asMETHOD(CASEngine, Compile)},
        {"any@ eval(const string &in)", asMETHOD(CASEngine, Eval)},
        {"any@ eval(const bytecode &in)", asMETHOD(CASEngine, EvalBytecode)},
        {"bytecode@ compileEval(const string &in)", asMETHOD(CASEngine, CompileEval)},
    };
    auto registerAll = [this](const auto& functions) {
        for (const SFunction& function : functions)
        {
            // The engine keeps this pointer and passes it as the object of each call, so the
            // CASEngine must stay at its address while scripts can run.
            if (m_engine->RegisterGlobalFunction(function.declaration, function.function, asCALL_THISCALL_ASGLOBAL, this) < 0)
            {
                ReportRefused(function.declaration);
                return false;
            }
        }
        return true;
    };
    if (!registerAll(first))
        return false;
    // Scripts hold compiled fragments but cannot make one themselves.
    if (m_engine->RegisterObjectType("bytecode", 0, asOBJ_REF) < 0)
    {
        ReportRefused("bytecode");
        return false;
    }
    // A reference type needs both behaviours; the engine calls them as script handles are copied
    // and dropped.
    if (m_engine->RegisterObjectBehaviour("bytecode", asBEHAVE_ADDREF, "void f()", asFUNCTION(AddRefBytecode),
                                          asCALL_CDECL_OBJLAST) < 0 ||
        m_engine->RegisterObjectBehaviour("bytecode", asBEHAVE_RELEASE, "void f()", asFUNCTION(ReleaseBytecode),
                                          asCALL_CDECL_OBJLAST) < 0)
    {
        ReportRefused("void f()");
        return false;
    }
    return registerAll(second);
}

// Null passes through, so a fragment that did not compile reaches the script as a null handle.
IBytecode* CASEngine::MakeBytecode(IASScript* script)
{
    return script ? new Bytecode(script) : nullptr;
}

void CASEngine::Print(const void* scriptText)
{
    const std::string text = CopyScriptString(m_engine, scriptText);
    // The log receives even an empty text. Standard output gets the text as it is, with no line
    // end added; the "%s" keeps percent signs in it from being read as formats.
    if (m_messageLog)
        m_messageLog->Log(Core::IMessageLog::kInfo, text.c_str(), 0);
    else if (!text.empty())
        std::printf("%s", text.c_str());
}

double CASEngine::Rand(double min, double max)
{
    // A script's rand() arrives here as GetDouble(0, 1), its defaults coming from the registered
    // declaration.
    return m_random.GetDouble(min, max);
}

// Common entry for source text from scripts: an empty optional means it was too long, and callers
// must then compile nothing.
std::optional<std::string> CASEngine::TakeFragment(const void* scriptString)
{
    std::string code = CopyScriptString(m_engine, scriptString);
    if (code.size() <= kMaxFragmentSize)
        return code;
    // SetException does not unwind C++ code. It marks the calling script, which stops once the
    // registered function has returned, so callers still need a result to give back.
    if (asIScriptContext* caller = asGetActiveContext())
        caller->SetException("Script text longer than 1 MiB");
    return std::nullopt;
}

bool CASEngine::Exec(const void* scriptCode)
{
    const std::optional<std::string> code = TakeFragment(scriptCode);
    return code && ExecuteString(code->c_str(), nullptr);
}

bool CASEngine::ExecBytecode(const IBytecode& bytecode)
{
    return bytecode.GetValue().Execute(nullptr);
}

// Only compiles; the script runs the result later with exec, as often as it likes.
IBytecode* CASEngine::Compile(const void* scriptCode)
{
    const std::optional<std::string> code = TakeFragment(scriptCode);
    return code ? MakeBytecode(CompileFunction(code->c_str(), nullptr, kLocalScriptSection, 0)) : nullptr;
}

CScriptAny* CASEngine::Eval(const void* scriptCode)
{
    // Starts null, so a refused fragment gives the script a null handle. The run receives the
    // address of this handle, with m_anyTypeId naming its type.
    CScriptAny* result = nullptr;
    if (const std::optional<std::string> code = TakeFragment(scriptCode))
        EvaluateString(MakeReturnStatement(*code).c_str(), &result, m_anyTypeId, nullptr);
    return result;
}

CScriptAny* CASEngine::EvalBytecode(const IBytecode& bytecode)
{
    CScriptAny* result = nullptr;
    // The handle is passed on only when the run reports success.
    return bytecode.GetValue().ExecuteWithResult(&result, m_anyTypeId, nullptr) ? result : nullptr;
}

IBytecode* CASEngine::CompileEval(const void* scriptCode)
{
    const std::optional<std::string> code = TakeFragment(scriptCode);
    // Wraps the text just as Eval does, so eval on this bytecode returns what eval on the text
    // would.
    return code ? MakeBytecode(CompileFunction(MakeReturnStatement(*code).c_str(), m_anyTypeId, nullptr)) : nullptr;
}

} // namespace Morvo::AngelScriptEngine
