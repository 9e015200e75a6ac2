#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IConstCapture.h"
#include "core/events/IValueChangedEventProvider.h"

namespace DataModelTests
{

// True when a listener is left on the event (an object's own events are
// all CEventProviders).
inline bool Listened(Morvo::Core::IEventProvider& event)
{
    return dynamic_cast<Morvo::Core::CEventProvider&>(event).HasListeners();
}

// True when anyone listens to the value-changed or a capture event of the
// object.
template <class Object>
bool EventsListened(const Object& object)
{
    return Listened(*object.GetValueChangedEvent()) || Listened(*object.GetBeginCaptureEvent()) ||
           Listened(*object.GetEndCaptureEvent());
}

} // namespace DataModelTests
