/*
 * Runs a compiled function through its engine, and keeps itself in the engine's set of scripts so
 * that a shutdown can detach it.
 */
#include "script/CASScript.h"

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

CASEngine::CASScript::CASScript(CASEngine& engine, asIScriptFunction* function, asIScriptModule* module)
    : m_function(function), m_module(module), m_engine(&engine)
{
    engine.m_scripts.insert(this);
}

CASEngine::CASScript::~CASScript()
{
    // A detached script has already given up its function and must not touch the engine's set.
    if (!m_engine)
        return;
    m_engine->m_scripts.erase(this);
    Detach();
}

void CASEngine::CASScript::Detach()
{
    if (m_function)
        m_function->Release();
    m_function = nullptr;
    m_module = nullptr;
    // Null here makes later runs return false and the destructor stop early.
    m_engine = nullptr;
}

bool CASEngine::CASScript::Execute(Core::IMessageLog* log)
{
    if (!m_engine)
        return false;
    const CLogScope scope(*m_engine, log);
    return m_engine->RunFunction(m_function, nullptr, 0, false);
}

bool CASEngine::CASScript::ExecuteWithResult(void* result, int resultTypeId, Core::IMessageLog* log)
{
    if (!m_engine)
        return false;
    const CLogScope scope(*m_engine, log);
    return m_engine->RunFunction(m_function, result, resultTypeId, true);
}

} // namespace Morvo::AngelScriptEngine
