#pragma once

#include "core/events/ICommand.h"

namespace Morvo::System
{

// Runs commands on one particular thread. An owned command is deleted by the
// invoker after it has run, or at once when it cannot run.
class IThreadInvoker
{
public:
    // Runs the command on the invoker's thread and returns once it has run
    // (at once when called on that thread). False when it did not run.
    virtual bool Send(Core::ICommand* command, bool owned) = 0;
    // Queues the command and returns; false when it could not be queued.
    virtual bool Post(Core::ICommand* command, bool owned) = 0;
    virtual bool IsOnThread() const = 0;
    virtual ~IThreadInvoker() = default;
};

} // namespace Morvo::System
