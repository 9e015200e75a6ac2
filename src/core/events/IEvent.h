#pragma once

namespace Morvo::GUI
{

class INativeEvent;

// Every GUI event. Events live on the stack of the code that dispatches a
// message and are borrowed by the handlers they are passed to.
class IEvent
{
public:
    // The native event this one was built over (a native event answers
    // itself). It outlives the event.
    virtual INativeEvent& GetNativeEvent() = 0;
    virtual ~IEvent() = default;
};

} // namespace Morvo::GUI
