/*
 * Reads a script string only through a heap copy made by the engine; its text is moved out, and
 * the moved-from string still goes back to the engine to be released.
 */
#include "script/ScriptStrings.h"

#include <angelscript.h>

#include <utility>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

std::string CopyScriptString(asIScriptEngine* engine, const void* scriptString)
{
    asITypeInfo* type = engine && scriptString ? engine->GetTypeInfoByDecl("string") : nullptr;
    void* copy = type ? engine->CreateScriptObjectCopy(const_cast<void*>(scriptString), type) : nullptr;
    if (!copy)
        return {};
    std::string text = std::move(*static_cast<std::string*>(copy));
    engine->ReleaseScriptObject(copy, type);
    return text;
}

} // namespace Morvo::AngelScriptEngine
