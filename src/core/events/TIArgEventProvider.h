#pragma once

#include "core/events/ICommand.h"

namespace Morvo::Core
{

// The listening face of an event that passes one argument to its listeners.
// Listeners are borrowed unless a removal asks for their release.
template <class A>
class TIArgEventProvider
{
public:
    // Forwards a non-null command to the reference form.
    virtual void AddListener(TIArgCommand<A>* command) = 0;
    // Appends an entry; the same command may be added more than once.
    virtual void AddListener(TIArgCommand<A>& command) = 0;
    // Removes every entry of `command`.
    virtual void RemoveListener(TIArgCommand<A>* command) = 0;
    // With a non-null `command`: removes its entries, then with `release`
    // deletes it and sets the caller's pointer to null.
    virtual void RemoveListener(TIArgCommand<A>*& command, bool release) = 0;
    virtual ~TIArgEventProvider() = default;
};

// The firing face: runs the listeners with the argument.
template <class A>
class TIArgNotify
{
public:
    virtual void Notify(A argument) = 0;
    virtual ~TIArgNotify() = default;
};

} // namespace Morvo::Core
