#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/ICommand.h"
#include "script/IASScript.h"

namespace Morvo::AngelScriptEngine
{

// Runs a script wherever the framework runs commands (script actions,
// triggers, value-changed handlers). A command may hold no script yet: a
// fragment is declared first and compiled later; until then, and after a
// failed compile, Execute does nothing and logs nothing.
class CASCommand : public Core::ICommand
{
public:
    // `log` (borrowed, may be null) is handed to every run; null uses the
    // engine's log.
    CASCommand(IASScript* script, bool owned, Core::IMessageLog* log);
    ~CASCommand() override = default;

    void Execute() override;
    // Holds a new script; the current one is deleted first when it is owned
    // and not the new one.
    void SetScript(IASScript* script, bool owned);
    IASScript* GetScript() const { return m_script.Get(); }

private:
    Core::TOwnership<IASScript> m_script;
    Core::IMessageLog* m_log;
};

} // namespace Morvo::AngelScriptEngine
