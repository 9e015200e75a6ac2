#pragma once

#include <angelscript.h>

namespace AngelScript
{
class CScriptArray;
}

namespace Morvo::AngelScriptEngine
{

// Asked now and then while a sort works, with the context calling it: true
// when the run has been stopped (its time or memory is up), and the sort then
// ends at once.
using ScriptRunStopCheck = bool (*)(AngelScript::asIScriptContext* context);

// The engine user-data key under which an engine keeps its stop check.
AngelScript::asPWORD ArrayStopCheckKey();

// Stable merge sorts in n log n over [start, start + count), raising the
// array add-on's script exceptions. Primitives are sorted in place; objects
// through opCmp or the callback, whose order is applied only to a range
// still as it was, so the array stays a permutation of itself whatever the
// script does meanwhile.
void SortArrayRange(AngelScript::CScriptArray& array, AngelScript::asUINT start, AngelScript::asUINT count,
                    bool ascending);
void SortArrayWithCallback(AngelScript::CScriptArray* array, AngelScript::asIScriptFunction* less,
                           AngelScript::asUINT start, AngelScript::asUINT count);

} // namespace Morvo::AngelScriptEngine
