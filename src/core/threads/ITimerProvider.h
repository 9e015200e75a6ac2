#pragma once

#include "core/events/ICommand.h"

namespace Morvo::System
{

// Runs commands periodically on the provider's thread. A command is the key
// of its timer: adding it again changes its period. Commands are borrowed
// unless a removal asks for their deletion.
class ITimerProvider
{
public:
    // Returns the command, which is the registration's handle, or null when
    // nothing was registered (a null command).
    virtual Core::ICommand* AddTimer(int periodMs, Core::ICommand* command) = 0;
    // Stops the command's timer; with `deleteCommand` a non-null command is
    // deleted.
    virtual void RemoveTimer(Core::ICommand* command, bool deleteCommand) = 0;
    virtual ~ITimerProvider() = default;
};

} // namespace Morvo::System
