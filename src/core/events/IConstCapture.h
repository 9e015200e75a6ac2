#pragma once

namespace Morvo::Core
{

class IEventProvider;

// The capture state of an observable value: a capture brackets one user
// gesture (a knob drag: begin, any number of values, end). Captures do not
// nest; the flag changes before the begin or end event fires. The events are
// valid as long as the object.
class IConstCapture
{
public:
    virtual IEventProvider* GetBeginCaptureEvent() const = 0;
    virtual IEventProvider* GetEndCaptureEvent() const = 0;
    virtual bool IsCapturing() const = 0;
    virtual ~IConstCapture() = default;
};

} // namespace Morvo::Core
