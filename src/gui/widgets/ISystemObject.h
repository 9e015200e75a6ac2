/*
 * Sets out what a window-backed object offers: its end, its client measures, and its timers and
 * thread calls.
 */
#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/events/IEventProvider.h"
#include "core/threads/IThreadInvoker.h"
#include "core/threads/ITimerProvider.h"

namespace Morvo::GUI
{

// An object backed by a native window.
class ISystemObject
{
public:
    virtual void Destroy() = 0;
    virtual Core::IEventProvider& GetDestroyedEvent() = 0;
    virtual bool IsCreated() const = 0;
    virtual Core::C2DSize GetClientSize() const = 0;
    virtual Core::C2DRectangle GetClientArea() const = 0;
    // Returned by reference, as is the invoker, so an implementation must have one to give.
    virtual System::ITimerProvider& GetTimerProvider() = 0;
    virtual System::IThreadInvoker& GetThreadInvoker() = 0;
    virtual ~ISystemObject() = default;
};

} // namespace Morvo::GUI
