#pragma once

#include "script/ScriptArraySort.h"

#include <angelscript.h>

namespace Morvo::AngelScriptEngine
{

// Registers array<T> as the default array type: the array add-on's script
// interface over its CScriptArray, whose methods do the work, except for the
// sorts. The add-on's take quadratic time with a callback and on primitives
// (there in one native call the deadline cannot stop), and its opCmp sort
// runs off its buffer when opCmp is no strict order or null handles are
// sorted; ours are stable merge sorts in n log n that leave the array a
// permutation of itself whatever opCmp or a callback does, and end when
// stopCheck (may be null) says so. False when a registration failed.
bool RegisterBoundedScriptArray(AngelScript::asIScriptEngine* engine, ScriptRunStopCheck stopCheck);

} // namespace Morvo::AngelScriptEngine
