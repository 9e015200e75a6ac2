#pragma once

#include <angelscript.h>

#include <cstddef>

namespace Morvo::AngelScriptEngine
{

// Takes garbage apart ahead of AngelScript's collector. The collector
// destroys an object only once nothing but itself holds it, and looks for
// cycles only among objects that something else holds too, so a chain headed
// by an object nobody holds loses one link per pass over all its objects: a
// list of n nodes takes n passes, a minute for a hundred thousand. Here an
// object only the collector holds lets go of what it refers to (handles,
// array elements, dictionary, any and ref values), and what that leaves held
// by the collector alone follows at once, so any chain falls apart in time
// linear in its length and the collector frees what is left in a pass or two.
//
// An object the collector tracks whose count is one is garbage for certain:
// the collector holds one reference to each, and one more to each object in
// its cycle detection. Nothing live refers to garbage, so the destructors
// run here (of objects let go) cannot reach it either. What an object owns
// outright (a member object, a delegate's object) stays, and is followed
// when the owner is its one other holder.
class CScriptGarbageBreaker
{
public:
    // Every object the collector holds, newest first.
    void BreakAll(AngelScript::asIScriptEngine* engine);
    // Before one step of a collection done step by step. A cycle detection
    // spread over steps takes an object looked at here (a script object's
    // count is read by adding a reference) for a live one, so the whole pass
    // comes seldom enough for detections to finish in between: once in as
    // many steps as kStepsPerObject times the objects the collector held.
    void BeforeStep(AngelScript::asIScriptEngine* engine);

private:
    // A detection takes some seven steps per object.
    static constexpr std::size_t kStepsPerObject = 16;

    std::size_t m_stepsToBreak = 0;
};

} // namespace Morvo::AngelScriptEngine
