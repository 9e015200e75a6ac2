/*
 * Tests whether a name can serve scripts: as a plain identifier, as a new global, or as a new
 * member of a type. The three tests are independent, and the two lookups do not check spelling, so
 * a caller that needs both answers asks for both. The lookups walk the engine's registration lists
 * afresh on each call and cache nothing, so an answer holds only until something else is
 * registered.
 */
#include "script/model/ScriptNames.h"

#include <angelscript.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace Morvo::AppEngineAngelScript
{

namespace
{

// The words the compiler reserves, with those that only some places read
// as words (a member or global named so would not compile everywhere).
constexpr std::array<std::string_view, 64> kReservedWords = {
    "and",      "abstract", "auto",     "bool",     "break",   "case",     "cast",      "catch",
    "class",    "const",    "continue", "default",  "do",      "double",   "else",      "enum",
    "explicit", "external", "false",    "final",    "float",   "for",      "from",      "funcdef",
    "function", "get",      "if",       "import",   "in",      "inout",    "int",       "interface",
    "int8",     "int16",    "int32",    "int64",    "is",      "mixin",    "namespace", "not",
    "null",     "or",       "out",      "override", "private", "property", "protected", "return",
    "set",      "shared",   "super",    "switch",   "this",    "true",     "try",       "typedef",
    "uint",     "uint8",    "uint16",   "uint32",   "uint64",  "void",     "while",     "xor",
};

// Compares contents, not pointers. A null text matches nothing; the test must come first because a
// string_view cannot be built from null.
bool SameName(const char* text, std::string_view name)
{
    return text && name == text;
}

// Null and "" both count as global, so a name inside "Mv::Graphics" does not block the same name
// outside it.
bool InGlobalNamespace(const char* space)
{
    return !space || !*space;
}

} // namespace

bool IsValidScriptName(std::string_view name)
{
    // front() is undefined on an empty view, so emptiness is tested first.
    if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
        return false;
    // Plain ASCII ranges keep the result independent of the locale and of char's signedness; each
    // byte of a UTF-8 accented letter fails.
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    if (name == "Mv")
        return false;
    // Whole words, case-sensitive: "int8" is refused, while "int80" and "Int8" pass.
    return std::find(kReservedWords.begin(), kReservedWords.end(), name) == kReservedWords.end();
}

bool IsFreeGlobalName(const AngelScript::asIScriptEngine& engine, std::string_view name)
{
    for (AngelScript::asUINT i = 0; i < engine.GetGlobalFunctionCount(); ++i)
    {
        const AngelScript::asIScriptFunction* function = engine.GetGlobalFunctionByIndex(i);
        if (SameName(function->GetName(), name) && InGlobalNamespace(function->GetNamespace()))
            return false;
    }
    for (AngelScript::asUINT i = 0; i < engine.GetGlobalPropertyCount(); ++i)
    {
        // Both start as null so that a failed lookup leaves a value SameName treats as no match.
        const char* propertyName = nullptr;
        const char* space = nullptr;
        engine.GetGlobalPropertyByIndex(i, &propertyName, &space);
        if (SameName(propertyName, name) && InGlobalNamespace(space))
            return false;
    }
    // The engine lists object types, funcdefs, enums and typedefs separately, so each list needs
    // its own loop.
    for (AngelScript::asUINT i = 0; i < engine.GetObjectTypeCount(); ++i)
    {
        const AngelScript::asITypeInfo* type = engine.GetObjectTypeByIndex(i);
        if (SameName(type->GetName(), name) && InGlobalNamespace(type->GetNamespace()))
            return false;
    }
    for (AngelScript::asUINT i = 0; i < engine.GetFuncdefCount(); ++i)
    {
        const AngelScript::asITypeInfo* type = engine.GetFuncdefByIndex(i);
        if (SameName(type->GetName(), name) && InGlobalNamespace(type->GetNamespace()))
            return false;
    }
    for (AngelScript::asUINT i = 0; i < engine.GetEnumCount(); ++i)
    {
        const AngelScript::asITypeInfo* type = engine.GetEnumByIndex(i);
        if (SameName(type->GetName(), name) && InGlobalNamespace(type->GetNamespace()))
            return false;
    }
    for (AngelScript::asUINT i = 0; i < engine.GetTypedefCount(); ++i)
    {
        const AngelScript::asITypeInfo* type = engine.GetTypedefByIndex(i);
        if (SameName(type->GetName(), name) && InGlobalNamespace(type->GetNamespace()))
            return false;
    }
    return true;
}

bool IsFreeMemberName(const AngelScript::asITypeInfo* type, std::string_view name)
{
    // Without a type there are no members to clash with.
    if (!type)
        return true;
    for (AngelScript::asUINT i = 0; i < type->GetMethodCount(); ++i)
        if (SameName(type->GetMethodByIndex(i)->GetName(), name))
            return false;
    // Methods and properties are both reached as object.name, so a property blocks the name just
    // as a method does.
    for (AngelScript::asUINT i = 0; i < type->GetPropertyCount(); ++i)
    {
        const char* propertyName = nullptr;
        type->GetProperty(i, &propertyName);
        if (SameName(propertyName, name))
            return false;
    }
    return true;
}

} // namespace Morvo::AppEngineAngelScript
