#pragma once

#include "script/CASEngine.h"

namespace Morvo::AngelScriptEngine
{

// A fragment compiled by a CASEngine. The engine keeps track of it: when the
// engine shuts down first, the script's function is released then and the
// script is detached; a detached script's runs give false.
class CASEngine::CASScript final : public IASScript
{
public:
    // Takes over one reference on the function, compiled against the module.
    CASScript(CASEngine& engine, AngelScript::asIScriptFunction* function, AngelScript::asIScriptModule* module);
    CASScript(const CASScript&) = delete;
    CASScript& operator=(const CASScript&) = delete;
    ~CASScript() override;

    bool Execute(Core::IMessageLog* log) override;
    bool ExecuteWithResult(void* result, int resultTypeId, Core::IMessageLog* log) override;

    AngelScript::asIScriptFunction* GetFunction() const { return m_function; }
    bool IsDetached() const { return m_engine == nullptr; }

private:
    friend class CASEngine;
    void Detach();

    AngelScript::asIScriptFunction* m_function;
    AngelScript::asIScriptModule* m_module;
    CASEngine* m_engine;
};

} // namespace Morvo::AngelScriptEngine
