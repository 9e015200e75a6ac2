#pragma once

#include "core/events/IConstCapture.h"

namespace Morvo::Core
{

// Capture control. BeginCapture fires only when idle, EndCapture only while
// capturing; neither touches the value.
class ICapture : public virtual IConstCapture
{
public:
    virtual void BeginCapture() = 0;
    virtual void EndCapture() = 0;
};

} // namespace Morvo::Core
