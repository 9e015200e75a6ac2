#pragma once

#include <string_view>

namespace AngelScript
{
class asIScriptEngine;
class asITypeInfo;
} // namespace AngelScript

namespace Morvo::AppEngineAngelScript
{

// Letters, digits and "_", not starting with a digit, not a word of the
// language and not "Mv": a name the compiler takes as a plain identifier.
bool IsValidScriptName(std::string_view name);
// Also free in the engine's global namespace: no function, global property,
// type or funcdef already has it.
bool IsFreeGlobalName(const AngelScript::asIScriptEngine& engine, std::string_view name);
// Not the name of a method of the type.
bool IsFreeMemberName(const AngelScript::asITypeInfo* type, std::string_view name);

} // namespace Morvo::AppEngineAngelScript
