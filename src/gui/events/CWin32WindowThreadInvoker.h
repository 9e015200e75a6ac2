#pragma once

#include "core/threads/CWin32ThreadInvokerBase.h"

namespace Morvo::GUI
{

// The thread invoker of one native widget or top-level window: its target
// is that object's own window, set at attach and cleared at destroy, and its
// pending commands are cleared when the window goes. The owner's procedure
// answers message 0x8001 with AnswerFor(ExecuteMessage(p1, p2)) when
// IsInvokerMessage(p1, p2).
class CWin32WindowThreadInvoker : public CWin32ThreadInvokerBase
{
};

} // namespace Morvo::GUI
