#pragma once

namespace Morvo::GUI
{

// The native window message behind a GUI event. The foundation only passes
// it along; the GUI toolkit adds the message queries and implements it.
class INativeEvent
{
public:
    virtual ~INativeEvent() = default;
};

} // namespace Morvo::GUI
