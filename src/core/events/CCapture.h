#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/ICapture.h"

namespace Morvo::Core
{

// A gesture state of its own: begin and end fire once per gesture, however
// often either is asked for.
class CCapture : public virtual ICapture
{
public:
    void BeginCapture() override;
    void EndCapture() override;
    IEventProvider* GetBeginCaptureEvent() const override { return &m_beginCapture; }
    IEventProvider* GetEndCaptureEvent() const override { return &m_endCapture; }
    bool IsCapturing() const override { return m_capturing; }

private:
    mutable CEventProvider m_beginCapture;
    mutable CEventProvider m_endCapture;
    bool m_capturing = false;
};

} // namespace Morvo::Core
