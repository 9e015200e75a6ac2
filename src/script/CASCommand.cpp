/*
 * Execute forwards to whichever script m_script holds at that moment, so SetScript changes what
 * the next run executes.
 */
#include "script/CASCommand.h"

namespace Morvo::AngelScriptEngine
{

CASCommand::CASCommand(IASScript* script, bool owned, Core::IMessageLog* log) : m_script(script, owned), m_log(log) {}

void CASCommand::Execute()
{
    if (m_script)
        m_script->Execute(m_log);
}

void CASCommand::SetScript(IASScript* script, bool owned)
{
    m_script.Set(script, owned);
}

} // namespace Morvo::AngelScriptEngine
