#pragma once

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::AngelScriptEngine
{

// One compiled script function that can be run any number of times, from
// native code or from a running script of the same engine (the inner run
// nests). A log that is not null replaces the engine's log for the run.
class IASScript
{
public:
    // True when the run finished; an exception, an abort or a missing engine
    // gives false (the engine logs the cause).
    virtual bool Execute(Core::IMessageLog* log) = 0;
    // Runs once and copies the result to `result` (a handle gains a
    // reference). True only when the run finished and the function's result
    // type is `resultTypeId`; otherwise the location is left untouched.
    virtual bool ExecuteWithResult(void* result, int resultTypeId, Core::IMessageLog* log) = 0;
    virtual ~IASScript() = default;
};

} // namespace Morvo::AngelScriptEngine
