#pragma once

#include "core/events/ICommand.h"

namespace Morvo::Core
{

// Connects listener commands to one event. Listeners are borrowed: the
// provider never deletes one unless a removal asks for it.
class IEventProvider
{
public:
    virtual void AddListener(ICommand* command) = 0;
    virtual void AddListener(ICommand& command) = 0;
    // Removes every entry of `command`.
    virtual void RemoveListener(ICommand* command) = 0;
    // Removes the first entry of `command`; with `deleteCommand` the command
    // is deleted and the caller's pointer set to null, found or not.
    virtual void RemoveListener(ICommand*& command, bool deleteCommand) = 0;
    virtual ~IEventProvider() = default;
};

// Fires an event: runs its listeners synchronously on the calling thread.
class INotify
{
public:
    virtual void Notify() = 0;
    virtual ~INotify() = default;
};

} // namespace Morvo::Core
