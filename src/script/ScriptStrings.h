#pragma once

#include <string>

namespace AngelScript
{
class asIScriptEngine;
}

namespace Morvo::AngelScriptEngine
{

// The text of a script string handed to a native function. The script stack
// keeps only 4-byte alignment, so a string argument may lie where C++ code
// must not touch it as a std::string: the engine copies it (with the string
// type's own behaviours) to the heap first. Empty without an engine or a
// string type.
std::string CopyScriptString(AngelScript::asIScriptEngine* engine, const void* scriptString);

} // namespace Morvo::AngelScriptEngine
