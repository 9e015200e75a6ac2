#pragma once

#include <angelscript.h>

#include <vector>

namespace Morvo::AngelScriptEngine
{

// Caps the instances of each script class and array type of an engine, alive
// or awaiting collection. Every script object and array holds a reference to
// its type, and AngelScript aborts the process when a reference count passes
// a million: a script keeping a million objects of one class alive (some
// 50 MB, well inside a run's memory budget) would take the host down. The
// counts read are the types' own, so they cannot drift from what exists.
class CScriptInstanceLimit
{
public:
    // Well below a million: a run is stopped within a millisecond of passing
    // it, or within a few hundred arrays made in one native call.
    static constexpr int kMaxInstances = 500000;

    CScriptInstanceLimit() = default;
    CScriptInstanceLimit(const CScriptInstanceLimit&) = delete;
    CScriptInstanceLimit& operator=(const CScriptInstanceLimit&) = delete;

    // Watches the engine's types from now on; before the arrays are
    // registered, so every array type made is seen.
    void Attach(AngelScript::asIScriptEngine* engine);
    // Before the engine shuts down: the types it destroys then are not told.
    void Detach();

    // The array type's template callback tells of each new array type here.
    static void NoteArrayType(AngelScript::asITypeInfo* arrayType);

    // True when some script class of the engine's modules, or some array
    // type, has more than kMaxInstances references.
    bool IsExceeded() const;

private:
    // The engine tells of each array type it destroys.
    static void ForgetArrayType(AngelScript::asITypeInfo* arrayType);

    AngelScript::asIScriptEngine* m_engine = nullptr;
    // Held without references, so they go with what uses them.
    std::vector<AngelScript::asITypeInfo*> m_arrayTypes;
};

} // namespace Morvo::AngelScriptEngine
